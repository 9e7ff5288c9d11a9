#pragma once
// Services carry stateless operations, mostly static ones: they work without an instance
// in the scene, and an instance may still be placed for scene data to wire.
#include "engine/core/component.hpp"
#include "framework/bases/hierarchy_icon.hpp"

namespace ck::framework {

class BaseService : public Component, public IHierarchyIcon {
  public:
    std::string_view EditorIconPath() const override { return "Service icon"; }
};

}  // namespace ck::framework
