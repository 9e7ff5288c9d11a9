#pragma once
// Attributes hold a piece of an entity's state and raise wired events when it changes.
// Abstract: only subclasses are placed on entities.
#include "engine/core/component.hpp"
#include "framework/bases/hierarchy_icon.hpp"

namespace ck::framework {

class BaseAttribute : public Component, public IHierarchyIcon {
  public:
    std::string_view EditorIconPath() const override { return "Attribute icon"; }

  protected:
    BaseAttribute() = default;
};

}  // namespace ck::framework
