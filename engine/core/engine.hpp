#pragma once
// The engine: owns the scenes, runs the frame, destroys and clones, answers queries.
//
// One engine exists at a time (tests make one per test). Game code reaches it through
// the free functions below and Time / SceneManager, which act on Engine::Current().
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/engine_module.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/routine_scheduler.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"

namespace ck {

class TypeInfo;

// Builds a scene by name: from code (tests, demos) or from a file (the asset loader).
// Returns false with `error` set when it cannot; the running scene then stays.
using SceneBuilder = std::function<bool(Scene& scene, std::string& error)>;
using SceneResolver = std::function<SceneBuilder(const std::string& nameOrPath)>;

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();  // InvalidOperationError when none exists
    static bool HasCurrent();

    // --- The frame. ---
    // Runs one frame whose real duration was `realDelta` seconds.
    void Step(float realDelta);
    // Runs `frames` frames of `delta` seconds each (the manual clock).
    void RunFrames(int frames, float delta = 1.0f / 60.0f);
    TimeState& GetTime() { return time_; }
    const TimeState& GetTime() const { return time_; }
    // Calls every component's OnApplicationQuit, once.
    void Quit();
    bool QuitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }
    // What is taking objects away wholesale right now, for messages ("the scene unloads",
    // "the program quits"); empty otherwise.
    std::string_view Teardown() const { return teardown_ ? teardown_ : ""; }
    // Whether a scene of this name is made by code (RegisterScene).
    bool HasSceneBuilder(const std::string& name) const { return builders_.count(name) > 0; }

    // --- Scenes. ---
    Scene& ActiveScene() { return *active_; }
    // False only while the active scene is being replaced or torn down.
    bool HasActiveScene() const { return active_ != nullptr; }
    // The scene that keeps entities marked to survive loads.
    Scene& PersistentScene() { return *persistent_; }
    bool HasPersistentScene() const { return persistent_ != nullptr; }
    // A dormant scene for templates and other data (never runs callbacks).
    Scene& TemplateScene() { return *templates_; }
    bool HasTemplateScene() const { return templates_ != nullptr; }
    void DontDestroyOnLoad(Entity& entity);

    void SetBuildList(std::vector<std::string> scenes) { buildList_ = std::move(scenes); }
    const std::vector<std::string>& BuildList() const { return buildList_; }
    // Scenes made by code, found by name before the resolver is asked.
    void RegisterScene(const std::string& name, SceneBuilder builder);
    // Finds scenes that are not registered by name (the asset database sets this).
    void SetSceneResolver(SceneResolver resolver) { resolver_ = std::move(resolver); }
    // Requests a load at the end of this frame. ArgumentError for an unknown build index.
    void LoadScene(const std::string& nameOrPath);
    void LoadScene(int buildIndex);
    // Loads now (outside frames: start-up and tests). Returns false with the reason logged.
    bool LoadSceneNow(const std::string& nameOrPath);
    bool HasPendingLoad() const { return pendingLoad_.has_value(); }

    // --- Objects. ---
    // Deferred: takes effect at the end of the frame (or after `delay` scaled seconds).
    void Destroy(Object* object, float delay = 0.0f);
    void DestroyImmediate(Object* object);

    // Clones an entity hierarchy (a template or a live entity) into the active scene
    // or under `parent`. Every registered field is copied; references into the cloned
    // hierarchy point at the clones, others are kept.
    Entity* Instantiate(const Entity& original);
    Entity* Instantiate(const Entity& original, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent = nullptr);
    // Under `parent`: keeps the original's local placement unless worldPositionStays.
    Entity* Instantiate(const Entity& original, Transform* parent, bool worldPositionStays = false);
    // Clones into `scene` (running or dormant) as a root, or under `parent` in that scene,
    // keeping the original's name and local pose. Loaders build template instances with
    // it; game code uses Instantiate.
    Entity* CloneInto(const Entity& original, Scene& scene, Transform* parent = nullptr);

    // --- Queries over running scenes, active entities, creation order. ---
    template <class T>
    T* FindObjectOfType() const;
    template <class T>
    std::vector<T*> FindObjectsOfType() const;
    Component* FindObjectOfType(const TypeInfo& type) const;
    std::vector<Component*> FindObjectsOfType(const TypeInfo& type) const;
    Entity* FindWithTag(std::string_view tag) const;
    std::vector<Entity*> FindEntitiesWithTag(std::string_view tag) const;
    Entity* Find(std::string_view nameOrPath) const;

    // --- Modules. ---
    template <class M>
    M& GetModule();
    template <class M>
    M* FindModule() const;

    RoutineScheduler& Routines() { return routines_; }

    // --- Used by entities and components. ---
    void RegisterComponent(Component& component);
    void UnregisterComponent(Component& component);
    void QueueStart(Component& component);
    // Copies the component's CanTick into its tick entries (see Component::SyncTickEntries).
    void SyncTickEntries(Component& component);
    // Runs `fn` as an engine callback: an exception is logged with the context and the
    // loop goes on.
    template <class Fn>
    static void Guard(const Object* context, Fn&& fn);

  private:
    void RunStarts();
    void RunTick(int phase);
    void RunPhysics();
    void EndOfFrame();
    void ProcessDestroyQueue();
    void DestroyNow(Object* object);
    void DestroyEntityTree(Entity* entity);
    void DestroyComponent(Component* component);
    // The shared steps of destroying a component alone or with its entity tree: marked and
    // quiet (routines stopped, OnDisable), then OnDestroy, then out of the engine's lists.
    void QuietForDestruction(Component& component);
    void CallOnDestroy(Component& component);
    void UnlistComponent(Component& component);
    bool PerformLoad(const std::string& nameOrPath);
    // One address per module type.
    template <class M>
    static const void* ModuleKey() {
        static const char key = 0;
        return &key;
    }
    void AddModule(const void* key, std::unique_ptr<EngineModule> module);
    void CompactLists();

    static Engine* current_;

    TimeState time_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> templates_;
    std::unique_ptr<Scene> active_;
    std::vector<std::string> buildList_;
    std::unordered_map<std::string, SceneBuilder> builders_;
    SceneResolver resolver_;
    std::optional<std::string> pendingLoad_;
    bool quitRequested_ = false;
    bool quitCalled_ = false;
    const char* teardown_ = nullptr;

    std::vector<Component*> all_;              // creation order, null after removal
    std::vector<detail::TickEntry> ticks_[3];  // per TickPhase, creation order
    std::vector<Component*> starts_;
    bool listsDirty_ = false;

    struct PendingDestroy {
        RefBase target;
        double atTime;
    };
    std::vector<PendingDestroy> destroyQueue_;

    std::vector<std::pair<const void*, std::unique_ptr<EngineModule>>> modules_;
    std::vector<EngineModule*> moduleOrder_;
    RoutineScheduler routines_;
};

// --- Free functions for game code. ---
inline void Destroy(Object* object, float delay = 0.0f) {
    Engine::Current().Destroy(object, delay);
}
inline void Destroy(const RefBase& ref, float delay = 0.0f) {
    Engine::Current().Destroy(ref.GetObject(), delay);
}
inline void DestroyImmediate(Object* object) {
    Engine::Current().DestroyImmediate(object);
}
inline Entity* Instantiate(const Entity& original) {
    return Engine::Current().Instantiate(original);
}
inline Entity* Instantiate(const Entity& original, const glm::vec3& position,
                           const glm::quat& rotation, Transform* parent = nullptr) {
    return Engine::Current().Instantiate(original, position, rotation, parent);
}
inline Entity* Instantiate(const Entity& original, Transform* parent,
                           bool worldPositionStays = false) {
    return Engine::Current().Instantiate(original, parent, worldPositionStays);
}
template <class T>
T* FindObjectOfType() {
    return Engine::Current().FindObjectOfType<T>();
}
template <class T>
std::vector<T*> FindObjectsOfType() {
    return Engine::Current().FindObjectsOfType<T>();
}

class SceneManager {
  public:
    static void LoadScene(const std::string& nameOrPath) {
        Engine::Current().LoadScene(nameOrPath);
    }
    static void LoadScene(int buildIndex) { Engine::Current().LoadScene(buildIndex); }
    static Scene& ActiveScene() { return Engine::Current().ActiveScene(); }
    static int SceneCountInBuildSettings() {
        return static_cast<int>(Engine::Current().BuildList().size());
    }
};

// --- Templates. ---
template <class T>
T* Engine::FindObjectOfType() const {
    for (Component* c : all_) {
        if (!c || !c->GetEntity().ActiveInHierarchy() || c->IsDestroyPending())
            continue;
        if (auto* t = ComponentCast<T>(c))
            return t;
    }
    return nullptr;
}
template <class T>
std::vector<T*> Engine::FindObjectsOfType() const {
    std::vector<T*> out;
    for (Component* c : all_) {
        if (!c || !c->GetEntity().ActiveInHierarchy() || c->IsDestroyPending())
            continue;
        if (auto* t = ComponentCast<T>(c))
            out.push_back(t);
    }
    return out;
}
template <class M>
M& Engine::GetModule() {
    if (M* m = FindModule<M>())
        return *m;
    auto module = std::make_unique<M>();
    M& ref = *module;
    AddModule(ModuleKey<M>(), std::move(module));
    return ref;
}
template <class M>
M* Engine::FindModule() const {
    // Compared by address: comparing type_info may compare names, and this runs often.
    const void* key = ModuleKey<M>();
    for (const auto& [k, module] : modules_) {
        if (k == key)
            return static_cast<M*>(module.get());
    }
    return nullptr;
}

void LogCallbackError(const std::exception& error, const Object* context);
void LogCallbackUnknownError(const Object* context);

template <class Fn>
void Engine::Guard(const Object* context, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        LogCallbackError(e, context);
    } catch (...) {
        LogCallbackUnknownError(context);
    }
}

}  // namespace ck
