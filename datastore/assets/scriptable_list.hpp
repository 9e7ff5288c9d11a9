#pragma once
// ScriptableList<TModel>: a data asset holding a list of models.
//
//   class ShapeList : public ck::datastore::ScriptableList<ShapeModel> {};
//   CK_REGISTER_TYPE(ShapeList, "Game.Data.ShapeList") {
//       type.Base<ck::datastore::ScriptableList<ShapeModel>>();
//   }
//
// The generic base registers itself as "Brovik.ScriptableData.ScriptableList<model name>"
// with the fields storable, immutable, dataProtected and data. Its file is
// {"Data": [ ...models... ]}.
#include <any>
#include <memory>
#include <string>

#include "datastore/assets/scriptable_interfaces.hpp"
#include "datastore/assets/scriptable_support.hpp"
#include "datastore/extensions/list_extensions.hpp"
#include "datastore/models/collection.hpp"
#include "datastore/models/generic_registration.hpp"
#include "datastore/models/model.hpp"
#include "datastore/storage/json_storage_service.hpp"
#include "engine/core/asset.hpp"
#include "engine/core/event.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::datastore {

template <ModelType TModel>
class ScriptableList : public Asset, public IScriptableStorable, public IScriptableCloneable {
  public:
    using ListPtr = ModelListPtr<TModel>;

    // Editor-set.
    bool storable = true;        // whether Save and Load may touch the file
    bool immutable = false;      // whether Data hands out and takes in copies only
    bool dataProtected = false;  // whether replacing the data through SetData is refused

    bool HasSaveFile() const override { return storable; }

    // Listeners are added by code at run time.
    framework::WiredEvent<> onLoad;
    framework::WiredEvent<> onSave;
    framework::WiredEvent<> onSetData;

    // Immutable: a fresh list of copies on every call; otherwise the stored list itself.
    ListPtr Data() const { return immutable ? ListExtensions::Clone(*data) : data; }

    // Protected: logs "Try to set data when data protected <name>" and keeps the old list.
    // Otherwise stores the list (a list of copies when immutable) and raises onSetData.
    void SetData(ListPtr value) {
        if (dataProtected) {
            asset_detail::LogDataProtected(*this);
            return;
        }
        if (!value)
            asset_detail::ThrowNoData(*this);
        if (immutable)
            value = ListExtensions::Clone(*value);
        data = std::move(value);
        onSetData.Invoke();
    }

    bool Storable() const override { return storable; }

    // Writes the stored list (not a copy) to <data folder>/<name>.json, then logs
    // "Save List Success: <name>" and raises onSave. File errors propagate.
    bool Save() override {
        if (!storable) {
            asset_detail::LogNotStorable(*this);
            return false;
        }
        JsonStorageService<TModel>::Save(GetName(), *data);
        asset_detail::LogSuccess("Save List Success: ", *this);
        onSave.Invoke();
        return true;
    }

    // Replaces the list with the file's, bypassing protection, copying and onSetData, then
    // logs "Load List Success: <name>" and raises onLoad. Without a file: logs
    // "No Stored data to Load: <name>" and returns false; bad files throw and leave the list
    // as it was.
    bool Load() override {
        if (!storable) {
            asset_detail::LogNotStorable(*this);
            return false;
        }
        ListPtr loaded;
        if (!JsonStorageService<TModel>::Load(GetName(), loaded))
            return false;
        data = std::move(loaded);
        asset_detail::LogSuccess("Load List Success: ", *this);
        onLoad.Invoke();
        return true;
    }

    // A list of copies of the stored models (ModelListPtr<TModel>), immutable or not.
    std::any Clone() const override { return ListExtensions::Clone(*data); }

    // Assigns the given ModelListPtr<TModel> through SetData: protection, copying and
    // onSetData apply.
    void Fill(const std::any& dataToFill) override {
        const ListPtr* list = std::any_cast<ListPtr>(&dataToFill);
        if (!list)
            asset_detail::ThrowFillMismatch(*this, dataToFill, typeid(ListPtr));
        SetData(*list);
    }

    static void Describe(TypeBuilder<ScriptableList>& type) {
        type.template Base<Asset>()
            .Field("storable", &ScriptableList::storable)
            .Field("immutable", &ScriptableList::immutable)
            .Field("dataProtected", &ScriptableList::dataProtected)
            .Field("data", &ScriptableList::data);
    }

  protected:
    ScriptableList() : data(std::make_shared<ModelList<TModel>>()) { (void)kType; }

  private:
    // The list's file form is registered alongside, for tools that list the registry.
    static inline const TypeInfo* const kType =
        (Collection<TModel>::Registered(),
         &RegisterOnce<ScriptableList>(
             GenericTypeName<TModel>("Brovik.ScriptableData.ScriptableList"),
             &ScriptableList::Describe));

    ListPtr data;  // editor-set; never none
};

}  // namespace ck::datastore
