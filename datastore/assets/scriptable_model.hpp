#pragma once
// ScriptableModel<TModel>: a data asset holding one model.
//
//   class ProgressData : public ck::datastore::ScriptableModel<ProgressModel> {};
//   CK_REGISTER_TYPE(ProgressData, "Game.Data.ProgressData") {
//       type.Base<ck::datastore::ScriptableModel<ProgressModel>>();
//   }
//
// The generic base registers itself as "Brovik.ScriptableData.ScriptableModel<model name>"
// with the fields storable, immutable, dataProtected and data, so an asset file fills the
// flags and the authored model like any other fields.
#include <any>
#include <memory>
#include <string>

#include "datastore/assets/scriptable_interfaces.hpp"
#include "datastore/assets/scriptable_support.hpp"
#include "datastore/models/generic_registration.hpp"
#include "datastore/models/model.hpp"
#include "datastore/storage/json_storage_service.hpp"
#include "engine/core/asset.hpp"
#include "engine/core/event.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::datastore {

template <ModelType TModel>
class ScriptableModel : public Asset, public IScriptableStorable, public IScriptableCloneable {
  public:
    using ModelPtr = std::shared_ptr<TModel>;

    // Editor-set.
    bool storable = true;        // whether Save and Load may touch the file
    bool immutable = false;      // whether Data hands out and takes in copies only
    bool dataProtected = false;  // whether replacing the data through SetData is refused

    bool HasSaveFile() const override { return storable; }

    // Listeners are added by code at run time.
    framework::WiredEvent<> onLoad;
    framework::WiredEvent<> onSave;
    framework::WiredEvent<> onSetData;

    // Immutable: a fresh copy on every call; otherwise the stored model itself.
    ModelPtr Data() const {
        if (immutable)
            return data->template Clone<TModel>();
        return data;
    }

    // Protected: logs "Try to set data when data protected <name>" and keeps the old data.
    // Otherwise stores the value (a copy of it when immutable) and raises onSetData.
    void SetData(ModelPtr value) {
        if (dataProtected) {
            asset_detail::LogDataProtected(*this);
            return;
        }
        if (!value)
            asset_detail::ThrowNoData(*this);
        if (immutable)
            value = value->template Clone<TModel>();
        data = std::move(value);
        onSetData.Invoke();
    }

    bool Storable() const override { return storable; }

    // Writes the stored model (not a copy) to <data folder>/<name>.json, then logs
    // "Save Model Success: <name>" and raises onSave. File errors propagate.
    bool Save() override {
        if (!storable) {
            asset_detail::LogNotStorable(*this);
            return false;
        }
        JsonStorageService<TModel>::Save(GetName(), *data);
        asset_detail::LogSuccess("Save Model Success: ", *this);
        onSave.Invoke();
        return true;
    }

    // Replaces the data with the file's, bypassing protection, copying and onSetData, then
    // logs "Load Model Success: <name>" and raises onLoad. False, silently, without a file;
    // bad files throw and leave the data as it was.
    bool Load() override {
        if (!storable) {
            asset_detail::LogNotStorable(*this);
            return false;
        }
        ModelPtr loaded;
        if (!JsonStorageService<TModel>::Load(GetName(), loaded))
            return false;
        data = std::move(loaded);
        asset_detail::LogSuccess("Load Model Success: ", *this);
        onLoad.Invoke();
        return true;
    }

    // A copy of the stored model (std::shared_ptr<TModel>), immutable or not.
    std::any Clone() const override { return data->template Clone<TModel>(); }

    // Stores the given std::shared_ptr<TModel> itself: no protection check, no copy, no event.
    void Fill(const std::any& dataToFill) override {
        const ModelPtr* model = std::any_cast<ModelPtr>(&dataToFill);
        if (!model)
            asset_detail::ThrowFillMismatch(*this, dataToFill, typeid(ModelPtr));
        if (!*model)
            asset_detail::ThrowNoData(*this);
        data = *model;
    }

    static void Describe(TypeBuilder<ScriptableModel>& type) {
        type.template Base<Asset>()
            .Field("storable", &ScriptableModel::storable)
            .Field("immutable", &ScriptableModel::immutable)
            .Field("dataProtected", &ScriptableModel::dataProtected)
            .Field("data", &ScriptableModel::data);
    }

  protected:
    ScriptableModel() : data(std::make_shared<TModel>()) { (void)kType; }

  private:
    static inline const TypeInfo* const kType = &RegisterOnce<ScriptableModel>(
        GenericTypeName<TModel>("Brovik.ScriptableData.ScriptableModel"),
        &ScriptableModel::Describe);

    HeldModel<TModel> data;  // editor-set; never none
};

}  // namespace ck::datastore
