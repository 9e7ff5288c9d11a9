#pragma once
// Loads `scriptableTarget` from its file (IScriptableStorable).
#include "datastore/actions/data_action.hpp"
#include "engine/core/asset.hpp"
#include "engine/core/object.hpp"

namespace ck::datastore {

class LoadScriptable : public DataActionBase {
  public:
    Ref<Asset> scriptableTarget;

  protected:
    // An unset field throws ck::MissingReferenceError; an asset that is not storable in
    // kind throws ck::InvalidCastError and nothing is loaded.
    void Action() override;
};

}  // namespace ck::datastore
