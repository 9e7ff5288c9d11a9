#pragma once
// Data assets: authored data objects that live outside scenes, are loaded once per run
// by the asset database, shared by reference and outlive scene loads. Subclasses are
// registered types whose fields the asset file fills.
#include <string>
#include <string_view>

#include "engine/core/object.hpp"

namespace ck {

class Asset : public Object {
  public:
    std::string_view Name() const override { return name_; }
    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Called once after the asset's authored values are in place (and again never).
    virtual void OnLoaded() {}
    // Whether the asset keeps a save file named by its name: two such assets of one name
    // (from different modules' folders) would overwrite each other's file.
    virtual bool HasSaveFile() const { return false; }

  private:
    std::string name_;
};

}  // namespace ck
