#pragma once
// Fills `target` with a copy of `source`'s data (IScriptableCloneable on both).
#include "datastore/actions/data_action.hpp"
#include "engine/core/asset.hpp"
#include "engine/core/object.hpp"

namespace ck::datastore {

class CloneScriptableData : public DataActionBase {
  public:
    Ref<Asset> source;
    Ref<Asset> target;

  protected:
    // An unset field throws ck::MissingReferenceError; an asset that cannot be cloned or
    // filled throws ck::InvalidCastError, and nothing is filled.
    void Action() override;
};

}  // namespace ck::datastore
