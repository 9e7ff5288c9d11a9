#pragma once
// The icon the scene editor shows beside a component, one per framework role. Only editor
// tooling reads it.
#include <string_view>

namespace ck::framework {

class IHierarchyIcon {
  public:
    virtual ~IHierarchyIcon() = default;
    virtual std::string_view EditorIconPath() const = 0;
};

}  // namespace ck::framework
