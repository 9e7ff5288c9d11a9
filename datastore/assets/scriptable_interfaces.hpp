#pragma once
// What the data store's actions need of a data asset, whatever its model type.
#include <any>

namespace ck::datastore {

class IScriptableStorable {
  public:
    virtual ~IScriptableStorable() = default;
    // Writes the asset's data to its file; false when the asset is not storable.
    virtual bool Save() = 0;
    // Replaces the asset's data with its file's; false when there is nothing to load.
    virtual bool Load() = 0;
    virtual bool Storable() const = 0;
};

class IScriptableCloneable {
  public:
    virtual ~IScriptableCloneable() = default;
    // A copy of the stored data: a model asset gives std::shared_ptr<TModel>, a list asset
    // std::shared_ptr<ModelList<TModel>>.
    virtual std::any Clone() const = 0;
    // Takes data of the kind Clone gives. Throws ck::InvalidCastError for any other kind.
    virtual void Fill(const std::any& dataToFill) = 0;
};

}  // namespace ck::datastore
