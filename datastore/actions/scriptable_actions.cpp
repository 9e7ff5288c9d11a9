// The data store's three actions: clone one asset into another, load and save an asset.
#include <fmt/format.h>

#include "datastore/actions/clone_scriptable_data.hpp"
#include "datastore/actions/load_scriptable.hpp"
#include "datastore/actions/save_scriptable.hpp"
#include "datastore/assets/scriptable_interfaces.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/type_registry.hpp"

namespace ck::datastore {
namespace {

// Casts across from Asset to an interface it may also implement, checked at run time. The error
// text dereferences the asset, so this relies on Get not returning null.
template <class Interface>
Interface& As(const Ref<Asset>& field, const char* interfaceName) {
    Asset* asset = field.Get();
    auto* typed = dynamic_cast<Interface*>(asset);
    if (!typed) {
        throw InvalidCastError(
            fmt::format("{} '{}' is not {}", asset->TypeName(), asset->GetName(), interfaceName));
    }
    return *typed;
}

}  // namespace

// Both casts run before Clone and Fill, so a wrong asset on either side leaves the target
// untouched; the target's error comes first if both are wrong. Fill applies the target's own
// rules: a protected list logs and keeps its data.
void CloneScriptableData::Action() {
    auto& to = As<IScriptableCloneable>(target, "IScriptableCloneable");
    auto& from = As<IScriptableCloneable>(source, "IScriptableCloneable");
    to.Fill(from.Clone());
}

// Load's result is dropped: a false return, as for an asset with storable off, does not make the
// action fail.
void LoadScriptable::Action() {
    As<IScriptableStorable>(scriptableTarget, "IScriptableStorable").Load();
}

void SaveScriptable::Action() {
    As<IScriptableStorable>(scriptableTarget, "IScriptableStorable").Save();
}

CK_REGISTER_TYPE(CloneScriptableData, "Brovik.ScriptableData.Actions.CloneScriptableData") {
    type.Base<DataActionBase>()
        .Field("source", &CloneScriptableData::source)
        .Field("target", &CloneScriptableData::target);
}

CK_REGISTER_TYPE(LoadScriptable, "Brovik.ScriptableData.Actions.LoadScriptable") {
    type.Base<DataActionBase>().Field("scriptableTarget", &LoadScriptable::scriptableTarget);
}

CK_REGISTER_TYPE(SaveScriptable, "Brovik.ScriptableData.Actions.SaveScriptable") {
    type.Base<DataActionBase>().Field("scriptableTarget", &SaveScriptable::scriptableTarget);
}

}  // namespace ck::datastore
