#pragma once
// Systems manage many attributes at once. A system initialises itself when it is created
// (its Awake, after its authored values are in place) unless `initOnAwake` is off; then
// nothing happens until something calls Init, wired or from code.
//
// A subclass that overrides Awake calls BaseSystem::Awake() to keep this behaviour.
#include "engine/core/component.hpp"
#include "framework/bases/hierarchy_icon.hpp"

namespace ck::framework {

class BaseSystem : public Component, public IHierarchyIcon {
  public:
    bool initOnAwake = true;

    // Builds the system's working state; wired from scene data or called by code.
    virtual void Init() = 0;

    void Awake() override {
        if (initOnAwake)
            Init();
    }

    std::string_view EditorIconPath() const override { return "System icon"; }
};

}  // namespace ck::framework
