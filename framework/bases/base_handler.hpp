#pragma once
// Handlers turn one engine callback on their entity into a wired event. Abstract.
#include "engine/core/component.hpp"
#include "framework/bases/hierarchy_icon.hpp"

namespace ck::framework {

class BaseHandler : public Component, public IHierarchyIcon {
  public:
    std::string_view EditorIconPath() const override { return "Event icon"; }

  protected:
    BaseHandler() = default;
};

}  // namespace ck::framework
