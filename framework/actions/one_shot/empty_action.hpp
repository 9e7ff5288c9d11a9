#pragma once
// Does nothing: relays a chain through its onAction (a junction where several branches meet,
// or a named step a designer can wire to and from).
#include "framework/bases/base_action.hpp"

namespace ck::framework {

class EmptyAction : public BaseAction<> {
  protected:
    void Action() override {}
};

}  // namespace ck::framework
