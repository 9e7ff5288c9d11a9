#pragma once
// Saves `scriptableTarget` to its file (IScriptableStorable).
#include "datastore/actions/data_action.hpp"
#include "engine/core/asset.hpp"
#include "engine/core/object.hpp"

namespace ck::datastore {

class SaveScriptable : public DataActionBase {
  public:
    Ref<Asset> scriptableTarget;

  protected:
    // An unset field throws ck::MissingReferenceError; an asset that is not storable in
    // kind throws ck::InvalidCastError and nothing is saved.
    void Action() override;
};

}  // namespace ck::datastore
