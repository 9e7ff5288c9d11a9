/*
 * Drives the program frame by frame: the single Engine owns the scenes and modules, and Step takes
 * components, routines and modules through the phases in a fixed order. Queued destroys and a
 * requested scene load wait for the end of the frame. Components sit in flat lists and remember
 * their own index in each; leaving a list only blanks the slot, so loops already walking it stay
 * valid, and CompactLists closes the gaps at the end of the frame. Callbacks may destroy nearly
 * anything, so the destruction code holds weak references and asks them again after each round of
 * callbacks.
 */
#include "engine/core/engine.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "engine/core/errors.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_registry.hpp"

namespace ck {

Engine* Engine::current_ = nullptr;

Engine::Engine() {
    // Throwing before current_ is assigned leaves the engine that already exists in place.
    if (current_)
        throw InvalidOperationError("only one Engine may exist at a time");
    current_ = this;
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", true);
    templates_ = std::make_unique<Scene>("Templates", false);
    active_ = std::make_unique<Scene>("Untitled", true);
    // Registration never throws (it runs before main); what went wrong is told here.
    for (const std::string& problem : TypeRegistry::Instance().Problems())
        Log::Error("type registry: " + problem);
}

Engine::~Engine() {
    // Routines first: their frames may hold references into scenes.
    routines_.Clear();
    teardown_ = "the scenes unload at shutdown";
    auto teardown = [this](std::unique_ptr<Scene>& scene) {
        if (!scene)
            return;
        // Modules hear of the unload while the scene's entities still exist; only then are the
        // entities destroyed, with their callbacks.
        for (EngineModule* m : moduleOrder_)
            m->OnSceneUnloading(*scene);
        for (Entity* e : scene->RootEntities())
            DestroyNow(e);
        scene.reset();
    };
    teardown(active_);
    teardown(persistent_);
    teardown(templates_);
    // Callbacks run by the teardown may have started routines again, so they are cleared a second
    // time.
    routines_.Clear();
    // These are raw pointers into modules_, so they go before the modules they point at.
    moduleOrder_.clear();
    // Modules go in reverse order of creation: later ones may use earlier ones.
    while (!modules_.empty())
        modules_.pop_back();
    // Reset last, so that callbacks and module destructors above can still call Current.
    current_ = nullptr;
}

Engine& Engine::Current() {
    if (!current_)
        throw InvalidOperationError("no Engine exists");
    return *current_;
}

bool Engine::HasCurrent() {
    return current_ != nullptr;
}

void LogCallbackError(const std::exception& error, const Object* context) {
    Log::Exception(error, context);
}
void LogCallbackUnknownError(const Object* context) {
    Log::Error("Exception: unknown error", context);
}

// Module callbacks may create modules (a component woken inside one asks for its
// system): phases walk a copy so the list can grow safely; a new module joins at the
// next phase. The copy keeps its storage and is written again only when the modules
// differ from it, so a frame allocates nothing for it.
template <class F>
static void ForEachModule(const std::vector<EngineModule*>& modules, F&& call) {
    // As statics of a template, these exist once per lambda type, which means once per calling
    // phase: a different phase run inside this one has its own copy and counter.
    thread_local std::vector<EngineModule*> copy;
    thread_local int walking = 0;
    if (walking > 0 && copy != modules) {
        // A phase inside a phase after a module joined: the outer one walks the copy.
        const std::vector<EngineModule*> fresh = modules;
        // Assigning to copy here would invalidate the iterators of the outer loop that is still
        // walking it.
        for (EngineModule* m : fresh)
            call(m);
        return;
    }
    if (copy != modules)
        copy = modules;
    // The counter is lowered by a destructor so that an exception leaving the loop cannot leave it
    // above zero, which would send later phases down the nested path.
    struct Walk {
        Walk() { ++walking; }
        ~Walk() { --walking; }
    } walk;
    for (EngineModule* m : copy)
        call(m);
}

// --- Frame ---

void Engine::Step(float realDelta) {
    // A NaN, infinite or negative delta counts as no time passed, so a bad clock reading cannot
    // spoil the running totals.
    if (!std::isfinite(realDelta) || realDelta < 0)
        realDelta = 0;
    time_.frameCount += 1;
    // The cap applies to unscaled time as well. With a maximum of 0.1 and a timeScale of 0.5, a 2
    // s stall moves unscaledTime by 0.1 and time by 0.05.
    time_.unscaledDeltaTime = std::min(realDelta, time_.maximumDeltaTime);
    time_.deltaTime = time_.unscaledDeltaTime * time_.timeScale;
    time_.unscaledTime += time_.unscaledDeltaTime;
    time_.time += time_.deltaTime;

    ForEachModule(moduleOrder_,
                  [&](EngineModule* m) { Guard(nullptr, [&] { m->OnFrameStart(); }); });
    // Starts come before physics and Update, so a component started in this frame also gets its
    // first ticks in it.
    RunStarts();
    RunPhysics();
    // Runs after the physics steps, so what a module changes here reaches Update in this frame but
    // FixedUpdate only in the next.
    ForEachModule(moduleOrder_, [&](EngineModule* m) { Guard(nullptr, [&] { m->OnInput(); }); });
    RunTick(kPhaseUpdate);
    // Routines resume between the two ticks, which lets LateUpdate see the results of both Update
    // and the routines.
    routines_.ResumeFrame();
    RunTick(kPhaseLateUpdate);
    ForEachModule(moduleOrder_, [&](EngineModule* m) { Guard(nullptr, [&] { m->OnAnimate(); }); });
    ForEachModule(moduleOrder_, [&](EngineModule* m) { Guard(nullptr, [&] { m->OnRender(); }); });
    EndOfFrame();
}

void Engine::RunFrames(int frames, float delta) {
    // The quit flag is read between frames only: a frame in which Quit is called still runs to its
    // end.
    for (int i = 0; i < frames && !quitRequested_; ++i)
        Step(delta);
}

void Engine::RunStarts() {
    // Walk the queue in place: a Start may destroy a queued component (its slot is
    // nulled) or queue new ones, which wait for the next frame.
    const std::size_t count = starts_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = starts_[i];
        if (!c)
            continue;
        // The slot and index are given up before Start runs. If Start destroys its own component,
        // UnregisterComponent then finds no index and leaves the queue alone.
        starts_[i] = nullptr;
        c->startQueued_ = false;
        c->startIndex_ = -1;
        // A component disabled since it was queued loses its place without a Start; SetEnabled
        // queues it again when it is next enabled.
        if (c->started_ || !c->callbacksEnabled_)
            continue;
        // Marked first, so that disabling and enabling the component inside its own Start cannot
        // queue a second one.
        c->MarkStarted();
        Guard(c, [&] { c->Start(); });
    }
    // The first count slots are all used up. Anything queued meanwhile moves to the front, so its
    // stored index must follow: with a count of 3, the entry at index 3 becomes index 0.
    starts_.erase(starts_.begin(), starts_.begin() + static_cast<std::ptrdiff_t>(count));
    for (std::size_t i = 0; i < starts_.size(); ++i) {
        if (starts_[i])
            starts_[i]->startIndex_ = static_cast<std::int32_t>(i);
    }
}

void Engine::RunTick(int phase) {
    auto& list = ticks_[phase];
    // Index loop: the list may grow while we walk it (new components wait for Start).
    // Stretches of one type run through that type's own loop (see detail::TickRunner).
    std::size_t i = 0;
    while (i < list.size()) {
        // Copied rather than referenced, because a tick that adds components may reallocate the
        // list.
        const detail::TickEntry entry = list[i];
        if (!entry.component) {
            ++i;
            continue;
        }
        // The key without its low bit is the type slot. For keys 5, 4, 0, 7 the runner of slot 2
        // ticks the first entry, passes over the waiting and the removed one, and returns index 3,
        // where slot 3 begins. The entry at i is of the runner's own type, so each call moves at
        // least one entry on.
        if (detail::TickRunner run = detail::TickRunnerFor(phase, entry.key >> 1)) {
            i = run(list, i);
            continue;
        }
        if (entry.key & 1u) {
            Component* c = entry.component;
            Guard(c, [c, phase] {
                if (phase == kPhaseUpdate)
                    c->Update();
                else if (phase == kPhaseFixedUpdate)
                    c->FixedUpdate();
                else
                    c->LateUpdate();
            });
        }
        ++i;
    }
}

void Engine::RunPhysics() {
    time_.accumulator += time_.deltaTime;
    // A step of zero or less runs no physics, where the loop would otherwise never end. With a
    // step of 0.02, a frame of 0.05 runs two steps and carries about 0.01 over to the next frame.
    const double step = time_.fixedDeltaTime;
    // A small tolerance keeps 0.06 s from counting as two steps plus a remainder.
    while (step > 0 && time_.accumulator + 1e-7 >= step) {
        time_.accumulator -= step;
        // The tolerance can let a step through slightly early and leave a tiny negative rest,
        // which is cut to zero.
        if (time_.accumulator < 0)
            time_.accumulator = 0;
        time_.fixedTime += step;
        time_.inPhysicsStep = true;
        RunTick(kPhaseFixedUpdate);
        ForEachModule(moduleOrder_, [&](EngineModule* m) {
            Guard(nullptr, [&] { m->OnPhysicsStep(time_.fixedDeltaTime); });
        });
        routines_.ResumePhysicsStep();
        time_.inPhysicsStep = false;
    }
}

void Engine::EndOfFrame() {
    // Goes first, so that modules see the destroyed objects gone in OnFrameEnd.
    ProcessDestroyQueue();
    ForEachModule(moduleOrder_, [&](EngineModule* m) { Guard(nullptr, [&] { m->OnFrameEnd(); }); });
    if (pendingLoad_) {
        // The request is taken out before loading, so a LoadScene called while the new scene wakes
        // is kept for the next frame instead of being wiped.
        std::string name = *pendingLoad_;
        pendingLoad_.reset();
        PerformLoad(name);
    }
    // Moves entries and rewrites indices, so it has to wait until this frame's loops over the
    // lists are done.
    CompactLists();
}

void Engine::Quit() {
    if (quitCalled_)
        return;
    quitCalled_ = true;
    quitRequested_ = true;
    const char* was = std::exchange(teardown_, "the program quits");
    // Weak references are gathered first because a handler may destroy other components, which are
    // then skipped. Components added by a handler are not told.
    std::vector<RefBase> everyone(all_.size());
    for (std::size_t i = 0; i < all_.size(); ++i)
        everyone[i] = RefBase(all_[i]);
    for (RefBase& r : everyone) {
        if (auto* c = static_cast<Component*>(r.GetObject())) {
            Guard(c, [&] { c->OnApplicationQuit(); });
        }
    }
    teardown_ = was;
}

// --- Component lists ---

void Engine::RegisterComponent(Component& c) {
    c.registryIndex_ = static_cast<std::int32_t>(all_.size());
    all_.push_back(&c);
    for (int p = 0; p < 3; ++p) {
        // Bit p of the mask stands for phase p: a mask of 5 (1 + 4) puts the component in the
        // Update and LateUpdate lists only.
        if (c.tickMask_ & (1u << p)) {
            c.tickIndex_[p] = static_cast<std::int32_t>(ticks_[p].size());
            ticks_[p].push_back({&c, detail::TickKey(c.typeSlot_, c.CanTick())});
        }
    }
}

// Blanks slots instead of erasing them: erasing would shift the entries behind, breaking their
// stored indices and any loop in progress. An emptied tick entry has key 0, which the runners pass
// over.
void Engine::UnregisterComponent(Component& c) {
    if (c.registryIndex_ >= 0)
        all_[static_cast<std::size_t>(c.registryIndex_)] = nullptr;
    c.registryIndex_ = -1;
    for (int p = 0; p < 3; ++p) {
        if (c.tickIndex_[p] >= 0)
            ticks_[p][static_cast<std::size_t>(c.tickIndex_[p])] = {};
        c.tickIndex_[p] = -1;
    }
    if (c.startIndex_ >= 0)
        starts_[static_cast<std::size_t>(c.startIndex_)] = nullptr;
    c.startIndex_ = -1;
    c.startQueued_ = false;
    listsDirty_ = true;
}

void Engine::SyncTickEntries(Component& c) {
    // Slot 3 gives key 6 while the component cannot tick and 7 once it can.
    const std::uint32_t key = detail::TickKey(c.typeSlot_, c.CanTick());
    for (int p = 0; p < 3; ++p) {
        if (c.tickIndex_[p] >= 0)
            ticks_[p][static_cast<std::size_t>(c.tickIndex_[p])].key = key;
    }
}

void Engine::QueueStart(Component& c) {
    // A component that is disabled and enabled again while still queued keeps its first place and
    // is not queued twice.
    if (c.started_ || c.startQueued_)
        return;
    c.startQueued_ = true;
    c.startIndex_ = static_cast<std::int32_t>(starts_.size());
    starts_.push_back(&c);
}

void Engine::CompactLists() {
    if (!listsDirty_)
        return;
    listsDirty_ = false;
    // Closes gaps without changing the order, so ticks keep running in creation order: A, empty,
    // B, empty, C becomes A, B, C with indices 0, 1, 2. The start queue is left out because
    // RunStarts trims it itself.
    auto compact = [](auto& list, auto&& componentOf, auto&& setIndex) {
        std::size_t out = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            Component* c = componentOf(list[i]);
            if (!c)
                continue;
            list[out] = list[i];
            setIndex(c, static_cast<std::int32_t>(out));
            ++out;
        }
        list.resize(out);
    };
    compact(
        all_, [](Component* c) { return c; },
        [](Component* c, std::int32_t i) { c->registryIndex_ = i; });
    for (int p = 0; p < 3; ++p) {
        compact(
            ticks_[p], [](const detail::TickEntry& e) { return e.component; },
            [p](Component* c, std::int32_t i) { c->tickIndex_[p] = i; });
    }
    active_->Compact();
    persistent_->Compact();
    templates_->Compact();
}

// --- Destruction ---

void Engine::Destroy(Object* object, float delay) {
    if (!object)
        return;
    // The delay counts in scaled time: a delay of 2.5 at time 10 falls due at 12.5. Without a
    // delay the time is -1, which is due at the next processing, and the object is flagged at once
    // so that the Find queries by type and tag skip it from now on.
    double at = delay > 0 ? time_.time + delay : -1.0;
    if (delay <= 0)
        object->destroyPending_ = true;
    destroyQueue_.push_back(PendingDestroy{RefBase(object), at});
}

void Engine::DestroyImmediate(Object* object) {
    if (object)
        DestroyNow(object);
}

void Engine::ProcessDestroyQueue() {
    // Destroying may queue more (OnDestroy calling Destroy): loop until settled. What is
    // due moves to a list that keeps its storage from frame to frame (one of its own for a
    // destroy inside a destroy); what waits stays queued, in order.
    thread_local std::vector<PendingDestroy> spare;
    thread_local bool busy = false;
    std::vector<PendingDestroy> nested;
    std::vector<PendingDestroy>& due = busy ? nested : spare;
    const bool outer = !busy;
    busy = true;
    // The limit of 16 rounds stops a chain of OnDestroy calls that keep queueing more from holding
    // the frame forever; the rest waits for the next one.
    for (int round = 0; round < 16 && !destroyQueue_.empty(); ++round) {
        due.clear();
        std::size_t kept = 0;
        // Splits the queue in place. With five entries of which 1 and 3 are due, entries 0, 2 and
        // 4 end up at 0, 1 and 2; the test against i avoids moving an entry onto itself.
        for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
            PendingDestroy& p = destroyQueue_[i];
            if (p.atTime <= time_.time)
                due.push_back(std::move(p));
            else if (kept++ != i)
                destroyQueue_[kept - 1] = std::move(p);
        }
        destroyQueue_.resize(kept);
        if (due.empty())
            break;
        for (auto& p : due) {
            // An object queued twice, or already destroyed along with its parent, is gone by now
            // and gives null.
            if (Object* o = p.target.GetObject())
                DestroyNow(o);
        }
    }
    due.clear();
    if (outer)
        busy = false;
    for (auto& p : destroyQueue_) {
        if (Object* o = p.target.GetObject(); o && p.atTime < 0)
            o->destroyPending_ = true;
    }
}

void Engine::DestroyNow(Object* object) {
    if (auto* e = dynamic_cast<Entity*>(object)) {
        DestroyEntityTree(e);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        // Must be asked inside the component case, since a Transform is a component too; the
        // entity's tree code reaches parents and children through it.
        if (dynamic_cast<Transform*>(c)) {
            Log::Error(
                "Can't destroy Transform component of an entity; destroy the entity instead.", c);
            return;
        }
        DestroyComponent(c);
    } else {
        for (EngineModule* m : moduleOrder_)
            m->OnObjectDestroyed(*object);
        // Assets and scenes are owned elsewhere; their owners delete them.
        object->destroyPending_ = true;
    }
}

// The steps a component goes through when destroyed, on its own or with its entity tree.
void Engine::QuietForDestruction(Component& c) {
    c.destroyPending_ = true;
    // Stopped before OnDisable, so no routine resumes on a component that is being taken down.
    routines_.StopAll(c);
    if (c.callbacksEnabled_) {
        // Clearing the state first takes the component out of ticking and keeps OnDisable from
        // running twice if the callback destroys the component again.
        c.SetCallbacksEnabled(false);
        Guard(&c, [&] { c.OnDisable(); });
    }
}

void Engine::CallOnDestroy(Component& c) {
    // OnDestroy pairs with Awake. This is what lets PerformLoad drop a half-built scene without
    // running callbacks.
    if (c.awoken_)
        Guard(&c, [&] { c.OnDestroy(); });
}

void Engine::UnlistComponent(Component& c) {
    if (c.registryIndex_ >= 0 || c.tickIndex_[0] >= 0 || c.tickIndex_[1] >= 0 ||
        c.tickIndex_[2] >= 0) {
        UnregisterComponent(c);
    }
}

void Engine::DestroyComponent(Component* c) {
    // OnDisable or OnDestroy may destroy this very component, so the pointer is used again only
    // after the reference says it is alive.
    RefBase ref(c);
    QuietForDestruction(*c);
    if (!ref.Alive())
        return;
    CallOnDestroy(*c);
    if (!ref.Alive())
        return;
    for (EngineModule* m : moduleOrder_)
        m->OnObjectDestroyed(*c);
    // The engine's lists hold raw pointers, so the component leaves them before its entity lets go
    // of it.
    UnlistComponent(*c);
    c->GetEntity().RemoveComponent(c);
}

void Engine::DestroyEntityTree(Entity* root) {
    // Pre-order: parents before children, as the hierarchy reads. A lone entity (the
    // common case: a merged item, a spent effect) needs no lists.
    RefBase lone;
    std::vector<RefBase> tree;
    if (root->GetTransform().Children().empty()) {
        lone.Assign(root);
    } else {
        std::vector<Entity*> stack{root};
        while (!stack.empty()) {
            Entity* e = stack.back();
            stack.pop_back();
            tree.emplace_back(e);
            const auto& kids = e->GetTransform().Children();
            // Pushed in reverse so that the first child is popped first: A with children B and C,
            // where B has child D, comes out as A, B, D, C.
            for (auto it = kids.rbegin(); it != kids.rend(); ++it)
                stack.push_back(&(*it)->GetEntity());
        }
    }
    const std::span<RefBase> refs =
        tree.empty() ? std::span<RefBase>(&lone, 1) : std::span<RefBase>(tree);
    // The whole tree is flagged before any callback runs, so queries made from those callbacks
    // skip all of it.
    for (RefBase& r : refs)
        static_cast<Entity*>(r.GetObject())->destroyPending_ = true;
    // Disable everything first, then destroy: OnDestroy sees a quiet hierarchy.
    for (RefBase& r : refs) {
        auto* e = static_cast<Entity*>(r.GetObject());
        if (!e)
            continue;
        // Walked by index because OnDisable may change the entity's component list, which would
        // invalidate iterators.
        for (std::size_t i = 0; i < e->components_.size(); ++i)
            QuietForDestruction(*e->components_[i]);
    }
    for (RefBase& r : refs) {
        auto* e = static_cast<Entity*>(r.GetObject());
        if (!e)
            continue;
        for (std::size_t i = 0; i < e->components_.size(); ++i)
            CallOnDestroy(*e->components_[i]);
    }
    // Delete children before parents so no transform points at a dead parent.
    for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
        auto* e = static_cast<Entity*>(it->GetObject());
        if (!e)
            continue;
        for (EngineModule* m : moduleOrder_) {
            for (auto& c : e->components_)
                m->OnObjectDestroyed(*c);
            m->OnObjectDestroyed(*e);
        }
        for (auto& c : e->components_)
            UnlistComponent(*c);
        Transform& t = e->GetTransform();
        // Children from the tree have already detached themselves, so any left here were attached
        // after it was gathered; they lose their parent instead of pointing at a dead one.
        for (Transform* child : t.children_)
            child->parent_ = nullptr;
        t.children_.clear();
        if (t.parent_)
            t.parent_->DetachChild(&t);
        t.parent_ = nullptr;
        Scene* scene = e->scene_;
        // A batch still waiting to wake this entity must not touch it after this.
        std::erase(scene->pendingWake_, e);
        // Held here so that the entity outlives its components, whose destructors run in the loop
        // below.
        std::unique_ptr<Entity> owned = scene->Release(e);
        Transform::BumpHierarchyVersion();
        // Components go in reverse order so later ones can rely on earlier ones.
        while (!e->components_.empty())
            e->components_.pop_back();
        owned.reset();
    }
    listsDirty_ = true;
}

// --- Scenes ---

void Engine::DontDestroyOnLoad(Entity& entity) {
    // The root is moved rather than the entity given, so a child is not parted from its parents.
    Transform& root = *entity.GetTransform().Root();
    root.GetEntity().MoveToScene(*persistent_);
}

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
    builders_[name] = std::move(builder);
}

void Engine::LoadScene(const std::string& nameOrPath) {
    // Only notes the request; a later call in the same frame replaces it.
    pendingLoad_ = nameOrPath;
}

void Engine::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        throw ArgumentError(fmt::format(
            "Cannot load scene: Invalid scene index ({}). The build list has {} scenes.",
            buildIndex, buildList_.size()));
    }
    pendingLoad_ = buildList_[static_cast<std::size_t>(buildIndex)];
}

bool Engine::LoadSceneNow(const std::string& nameOrPath) {
    return PerformLoad(nameOrPath);
}

bool Engine::PerformLoad(const std::string& nameOrPath) {
    SceneBuilder builder;
    // A registered builder wins over the resolver, which is asked only when there is none by that
    // name.
    if (auto it = builders_.find(nameOrPath); it != builders_.end())
        builder = it->second;
    if (!builder && resolver_)
        builder = resolver_(nameOrPath);
    if (!builder) {
        Log::Error(
            fmt::format("Scene '{}' couldn't be loaded because it is not in the build list "
                        "or cannot be found.",
                        nameOrPath));
        return false;
    }
    auto scene = std::make_unique<Scene>(nameOrPath, true);
    for (std::size_t i = 0; i < buildList_.size(); ++i) {
        if (buildList_[i] == nameOrPath)
            scene->SetBuildIndex(static_cast<int>(i));
    }
    // Waking is held back until EndBatch, so no callback sees a half-built scene and a failed
    // build can be dropped quietly.
    scene->BeginBatch();
    std::string error;
    bool ok = false;
    try {
        // A builder that throws counts as one that returns false. Either way the current scene has
        // not been touched yet.
        ok = builder(*scene, error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!ok) {
        Log::Error(fmt::format("Scene '{}' failed to load: {}", nameOrPath, error));
        // Nothing in it has woken: dropping it runs no callbacks.
        for (Entity* e : scene->RootEntities())
            DestroyNow(e);
        return false;
    }
    // Unload the old scene, then wake the new one.
    std::unique_ptr<Scene> old = std::move(active_);
    const char* was = std::exchange(teardown_, "the scene unloads");
    for (EngineModule* m : moduleOrder_)
        m->OnSceneUnloading(*old);
    for (Entity* e : old->RootEntities())
        DestroyNow(e);
    active_ = std::move(scene);
    old.reset();
    teardown_ = was;
    // The new scene wakes last, when it is already the active one and the old one is gone, so its
    // callbacks look things up in the right place.
    active_->EndBatch();
    return true;
}

// --- Modules ---

void Engine::AddModule(const void* key, std::unique_ptr<EngineModule> module) {
    EngineModule* raw = module.get();
    // Two orders are kept: modules_ stays in creation order for the destructor, while moduleOrder_
    // is sorted for the phases. The sort is stable, so modules created with orders 10, 0, 10 run
    // as second, first, third.
    modules_.emplace_back(key, std::move(module));
    moduleOrder_.push_back(raw);
    std::stable_sort(moduleOrder_.begin(), moduleOrder_.end(),
                     [](EngineModule* a, EngineModule* b) { return a->Order() < b->Order(); });
}

// --- Queries ---

Component* Engine::FindObjectOfType(const TypeInfo& type) const {
    for (Component* c : all_) {
        // Slots of components removed since the last compaction are null and must be passed over.
        if (!c || !c->GetEntity().ActiveInHierarchy() || c->IsDestroyPending())
            continue;
        if (c->Type() && c->Type()->IsA(&type))
            return c;
    }
    return nullptr;
}

std::vector<Component*> Engine::FindObjectsOfType(const TypeInfo& type) const {
    std::vector<Component*> out;
    for (Component* c : all_) {
        if (!c || !c->GetEntity().ActiveInHierarchy() || c->IsDestroyPending())
            continue;
        if (c->Type() && c->Type()->IsA(&type))
            out.push_back(c);
    }
    return out;
}

Entity* Engine::FindWithTag(std::string_view tag) const {
    // The active scene is searched before the persistent one, so its match wins; templates are
    // left out.
    for (Scene* s : {active_.get(), persistent_.get()}) {
        for (Entity* e : s->Entities()) {
            if (e->ActiveInHierarchy() && !e->IsDestroyPending() && e->CompareTag(tag))
                return e;
        }
    }
    return nullptr;
}

std::vector<Entity*> Engine::FindEntitiesWithTag(std::string_view tag) const {
    std::vector<Entity*> out;
    for (Scene* s : {active_.get(), persistent_.get()}) {
        for (Entity* e : s->Entities()) {
            if (e->ActiveInHierarchy() && !e->IsDestroyPending() && e->CompareTag(tag)) {
                out.push_back(e);
            }
        }
    }
    return out;
}

Entity* Engine::Find(std::string_view nameOrPath) const {
    for (Scene* s : {active_.get(), persistent_.get()}) {
        if (Entity* e = s->Find(nameOrPath); e && e->ActiveInHierarchy())
            return e;
    }
    return nullptr;
}

}  // namespace ck
