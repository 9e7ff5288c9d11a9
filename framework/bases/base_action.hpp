#pragma once
// Actions do one thing when told to and then announce it through `onAction`.
//
// `DoAction` is the operation scene data wires; it runs the concrete `Action` to its end and
// then invokes `onAction`, whatever `Action` did. Chains are plain nested calls: a listener
// of `onAction` runs completely, its own listeners included, before the next one. An
// exception from `Action` or a listener ends the chain there and reaches the engine's
// callback boundary, which logs it. An action whose Action destroyed its own component at
// once (DestroyImmediate of its entity) has no `onAction` left to announce: DoAction returns.
//
//   class Jump : public BaseAction<> { protected: void Action() override { ... } };
//   class Hit : public BaseAction<Collision> { protected: void Action(const Collision&) override;
//   };
//
// `BaseAction<T>` is registered for the argument types the framework and the modules use
// (collision record, collider, entity, bool, int, Vector2); a module that needs another T
// registers it with CK_REGISTER_BASE_ACTION (framework/bases/base_action_registration.hpp).
#include "engine/core/component.hpp"
#include "framework/bases/hierarchy_icon.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::framework {

template <class... T>
class BaseAction;

template <>
class BaseAction<> : public Component, public IHierarchyIcon {
  public:
    // Invoked after every run of the action.
    WiredEvent<> onAction;

    void DoAction() {
        const RefBase self(this);  // Action may destroy this component's entity at once
        Action();
        if (self.Alive())
            onAction.Invoke();
    }

    std::string_view EditorIconPath() const override { return "Action icon"; }

  protected:
    virtual void Action() = 0;
};

template <class T>
class BaseAction<T> : public Component, public IHierarchyIcon {
  public:
    using Argument = T;

    // Invoked after every run of the action; the data is not passed on.
    WiredEvent<> onAction;

    void DoAction(const T& data) {
        const RefBase self(this);  // Action may destroy this component's entity at once
        Action(data);
        if (self.Alive())
            onAction.Invoke();
    }

    std::string_view EditorIconPath() const override { return "Action icon"; }

  protected:
    virtual void Action(const T& data) = 0;
};

}  // namespace ck::framework
