#pragma once
// The base of the data store's actions: the shape of the framework's BaseAction (a public
// DoAction that runs the protected Action and then raises onAction), kept here because the
// data store does not build on the framework. To move the actions onto BaseAction, point
// DataActionBase at it (and let the data store's layer depend on the framework).
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

namespace ck::datastore {

class DataAction : public Component {
  public:
    // Raised after every run of the action that did not throw.
    Event<> onAction;

    void DoAction() {
        Action();
        onAction.Invoke();
    }

  protected:
    virtual void Action() = 0;
};

using DataActionBase = DataAction;

}  // namespace ck::datastore
