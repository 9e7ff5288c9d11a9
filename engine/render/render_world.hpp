#pragma once
// The scene-side state of rendering, one per engine: the screen, the enabled cameras,
// renderers, lights and volumes (in creation order), the render settings, the shared
// primitive meshes and default materials, and the assets made at run time (material
// instances). Each frame it advances particle systems and trails, just before drawing.
//
// Nothing here draws: the GPU renderer reads these lists.
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/engine_module.hpp"
#include "engine/math/color.hpp"
#include "engine/render/primitives.hpp"

namespace ck {

class Camera;
class Renderer;
class Light;
class Volume;
class ParticleSystem;
class TrailRenderer;
class Material;
class Mesh;

// Enabled components of one kind in creation order.
template <class T>
class ComponentList {
  public:
    void Add(T* item) {
        auto it = std::lower_bound(items_.begin(), items_.end(), item,
                                   [](T* a, T* b) { return a->InstanceId() < b->InstanceId(); });
        if (it == items_.end() || *it != item)
            items_.insert(it, item);
    }
    void Remove(T* item) {
        auto it = std::find(items_.begin(), items_.end(), item);
        if (it != items_.end())
            items_.erase(it);
    }
    const std::vector<T*>& Items() const { return items_; }

  private:
    std::vector<T*> items_;
};

struct RenderSettingsState {
    // Not owned; a material asset or one made at run time.
    RefBase skybox;
    Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
    float ambientIntensity = 1.0f;
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogDensity = 0.01f;
    // Shadows of the main directional light: how far from the camera they reach and the
    // side of the square shadow map. `shadowsEnabled` is the machine's switch: off, no
    // light casts (blob shadows still draw).
    float shadowDistance = 40.0f;
    int shadowResolution = 1024;
    bool shadowsEnabled = true;
};

class RenderWorld final : public EngineModule {
  public:
    RenderWorld();
    ~RenderWorld() override;

    // The current engine's render world (made on first use).
    static RenderWorld& Get() { return Engine::Current().GetModule<RenderWorld>(); }

    // Runs before the GPU renderer in the render phase.
    int Order() const override { return -100; }
    void OnRender() override;
    void OnFrameEnd() override;
    void OnObjectDestroyed(Object& object) override;
    void OnSceneUnloading(Scene& scene) override;

    // --- Screen. ---
    int screenWidth;
    int screenHeight;
    float screenDpi;
    // Left, bottom, right, top pixels outside the safe area.
    Vector4 safeAreaInsets{0.0f};

    // --- Enabled components, creation order. ---
    ComponentList<Camera> cameras;
    ComponentList<Renderer> renderers;
    ComponentList<Light> lights;
    ComponentList<Volume> volumes;
    ComponentList<ParticleSystem> particleSystems;
    ComponentList<TrailRenderer> trails;

    RenderSettingsState settings;

    // --- Shared assets. ---
    // The primitive mesh of that type (at a level of detail), made once per engine.
    Mesh* Primitive(PrimitiveType type, int level = 0);
    // Which primitive `mesh` is: a shared one (at level 0), or a mesh that took a built-in
    // shape from a file and is unchanged since; -1 otherwise.
    int PrimitiveTypeOf(const Mesh* mesh) const;
    // What a renderer without a material of its own draws with.
    Material* DefaultMaterial();
    Material* DefaultSpriteMaterial();
    Material* DefaultParticleMaterial();
    Material* DefaultLineMaterial();

    // Takes ownership of an asset made at run time. It lives until it is destroyed
    // (freed at the end of that frame), until `owner` unloads, or until the engine goes.
    template <class T>
    T* Adopt(std::unique_ptr<T> asset, const Scene* owner) {
        T* raw = asset.get();
        owned_.emplace(raw, Owned{std::unique_ptr<Object>(asset.release()), owner});
        return raw;
    }
    int OwnedAssetCount() const { return static_cast<int>(owned_.size()); }

  private:
    struct Owned {
        std::unique_ptr<Object> object;
        const Scene* owner;
    };
    Material* MakeDefault(std::unique_ptr<Material>& slot, const char* name, const char* shader);

    std::unordered_map<const Object*, Owned> owned_;
    std::vector<const Object*> doomed_;
    std::unique_ptr<Mesh> primitives_[kPrimitiveTypeCount][kPrimitiveDetailLevels];
    std::unique_ptr<Material> defaultMaterial_;
    std::unique_ptr<Material> defaultSpriteMaterial_;
    std::unique_ptr<Material> defaultParticleMaterial_;
    std::unique_ptr<Material> defaultLineMaterial_;
};

}  // namespace ck
