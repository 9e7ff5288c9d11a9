#pragma once
// A scene: the entities of one level. A running scene drives the life cycle; a scene
// that is not running (templates held by the asset database) keeps entities dormant.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/entity.hpp"

namespace ck {

class Scene final : public Object {
  public:
    Scene(std::string name, bool running);
    ~Scene() override;

    std::string_view Name() const override { return name_; }
    const std::string& GetName() const { return name_; }
    // Loaders name a scene after its file (it is created under the requested name or path).
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Path() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }
    int BuildIndex() const { return buildIndex_; }
    void SetBuildIndex(int index) { buildIndex_ = index; }
    bool IsRunning() const { return running_; }
    // The screen the scene was laid out for, in pixels (0 x 0 when it does not say).
    int DesignWidth() const { return designWidth_; }
    int DesignHeight() const { return designHeight_; }
    void SetDesignScreen(int width, int height) {
        designWidth_ = width;
        designHeight_ = height;
    }

    // A new active root entity (or a child of `parent`, which must be in this scene).
    Entity* CreateEntity(std::string name = "Entity", Transform* parent = nullptr);
    std::vector<Entity*> RootEntities() const;
    // Every live entity, in creation order.
    std::vector<Entity*> Entities() const;
    int EntityCount() const;
    // The first entity with that name, or a path "Root/Child/Leaf".
    Entity* Find(std::string_view nameOrPath) const;

    // While batching (loading, cloning) components wait to wake until the batch ends,
    // so every authored value is in place before any Awake.
    void BeginBatch();
    void EndBatch();
    bool Batching() const { return batchDepth_ > 0; }

  private:
    friend class Entity;
    friend class Engine;
    void Adopt(std::unique_ptr<Entity> entity);
    std::unique_ptr<Entity> Release(Entity* entity);
    void Compact();

    std::string name_;
    std::string path_;
    int buildIndex_ = -1;
    int designWidth_ = 0;
    int designHeight_ = 0;
    bool running_;
    int batchDepth_ = 0;
    std::vector<Entity*> pendingWake_;
    std::vector<std::unique_ptr<Entity>> entities_;  // creation order; null after removal
    bool needsCompact_ = false;
};

}  // namespace ck
