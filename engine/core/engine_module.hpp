#pragma once
// Engine modules are the platform systems (physics, input, animation, rendering)
// that the frame loop calls at fixed points. Each is created on first use, once per
// engine, and torn down with it.
namespace ck {

class Scene;
class Object;

class EngineModule {
  public:
    virtual ~EngineModule() = default;
    // Lower runs first within a phase.
    virtual int Order() const { return 0; }

    virtual void OnFrameStart() {}
    // Inside each physics step, after the physics ticks: simulate and report contacts.
    virtual void OnPhysicsStep(float /*step*/) {}
    virtual void OnInput() {}    // before frame ticks: devices, pointer dispatch
    virtual void OnAnimate() {}  // after late ticks: animators, IK
    virtual void OnRender() {}
    virtual void OnFrameEnd() {}
    // An object is about to be destroyed (its callbacks already ran).
    virtual void OnObjectDestroyed(Object& /*object*/) {}
    virtual void OnSceneUnloading(Scene& /*scene*/) {}
};

}  // namespace ck
