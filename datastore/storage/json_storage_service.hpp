#pragma once
// JsonStorageService<TModel>: a model or a list of models as a JSON file in the persistent
// data folder, one file per name: <data folder>/<name>.json.
//
// Files are replaced whole and atomically (a crash leaves the old file or the new one).
// Bad input never half-fills anything: Load reads into new objects and throws
// ck::FormatError (malformed JSON, wrong member types) or ck::IoError (unreadable, a
// directory, too large) for the caller to report.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "datastore/models/collection.hpp"
#include "datastore/models/json_text.hpp"
#include "datastore/models/model.hpp"
#include "engine/core/json.hpp"

namespace ck::datastore {

namespace storage_detail {
// <data folder>/<name>.<extension>; ck::ArgumentError for an empty name or one that is not a
// plain file name (asset names must not lead outside the folder).
std::string StoragePath(std::string_view name, std::string_view extension);
// WriteRecordText, its FormatError saying what could not be written.
void WriteRecordTextChecked(const TypeInfo& type, const void* record, WriteContext& ctx,
                            std::string& out);
// The text of one model by its dynamic registered type.
std::string ModelText(const Model& model);
// {"Data":[...]} of a list of records of `type` (none elements are null), written as the
// registered Collection is but without building the list as a Json value first.
template <class TModel>
std::string ListText(const ModelList<TModel>& list) {
    const TypeInfo& type = RequireRegistered(typeid(TModel));
    ModelWriteContext ctx;
    std::string text = "{\"Data\":[";
    text.reserve(64 * list.size() + 16);
    bool first = true;
    for (const std::shared_ptr<TModel>& item : list) {
        if (!first)
            text += ',';
        first = false;
        if (item)
            WriteRecordTextChecked(type, item.get(), ctx, text);
        else
            text += "null";
    }
    text += "]}";
    return text;
}
// The text is complete before the file is touched, so a failure leaves the old file.
void WriteDocument(const std::string& path, const std::string& text);
// The parsed file, or nullopt when no file exists at the path.
std::optional<Json> ReadDocument(const std::string& path);
// The file's text, or nullopt when no file exists at the path.
std::optional<std::string> ReadText(const std::string& path);
// ParseJsonText streaming the top-level member `member`, its errors naming the file.
Json ParseStreaming(const std::string& text, const std::string& path, std::string_view member,
                    const JsonArrayStream& stream);
std::string DocumentName(const std::string& path);
void LogNoStoredData(std::string_view name);
}  // namespace storage_detail

template <ModelType TModel>
class JsonStorageService {
  public:
    static constexpr const char* FileExtension = "json";

    static std::string GetStoragePath(const std::string& name) {
        return storage_detail::StoragePath(name, FileExtension);
    }

    static bool Save(const std::string& name, const TModel& model) {
        const std::string path = GetStoragePath(name);
        storage_detail::WriteDocument(path, storage_detail::ModelText(model));
        return true;
    }

    // Written as a Collection: {"Data":[...]}.
    static bool Save(const std::string& name, const ModelList<TModel>& list) {
        const std::string path = GetStoragePath(name);
        storage_detail::WriteDocument(path, storage_detail::ListText(list));
        return true;
    }

    // `model` becomes a new TModel; false (no message) when there is no file.
    static bool Load(const std::string& name, std::shared_ptr<TModel>& model) {
        model = std::make_shared<TModel>();
        const std::string path = GetStoragePath(name);
        std::optional<Json> json = storage_detail::ReadDocument(path);
        if (!json)
            return false;
        auto loaded = std::make_shared<TModel>();
        ReadModelJson(*json, *loaded, storage_detail::DocumentName(path));
        model = std::move(loaded);
        return true;
    }

    // `list` becomes a new empty list; false with an error line when there is no file.
    // The elements of `Data` are read as they are parsed, so the whole file is never held
    // as one document.
    static bool Load(const std::string& name, ModelListPtr<TModel>& list) {
        list = std::make_shared<ModelList<TModel>>();
        const std::string path = GetStoragePath(name);
        std::optional<std::string> text = storage_detail::ReadText(path);
        if (!text) {
            storage_detail::LogNoStoredData(name);
            return false;
        }
        ModelReadContext ctx;
        ModelList<TModel> items;
        JsonArrayStream stream{[&] {
                                   items.clear();  // a repeated member: the last one counts
                                   ctx.ClearErrors();
                               },
                               [&](Json&& element) {
                                   PathScope data(ctx, "Data");
                                   PathScope at(ctx, std::to_string(items.size()));
                                   std::shared_ptr<TModel> item;
                                   FieldTraits<std::shared_ptr<TModel>>::Read(element, item, ctx);
                                   items.push_back(std::move(item));
                               }};
        const Json rest = storage_detail::ParseStreaming(*text, path, "Data", stream);
        const std::string what = storage_detail::DocumentName(path);
        if (auto data = rest.is_object() ? rest.find("Data") : rest.end();
            data != rest.end() && data->is_array()) {
            ctx.ThrowIfFailed(what);
            list = std::make_shared<ModelList<TModel>>(std::move(items));
            return true;
        }
        // No list to stream: read the document as a Collection (absent Data: an empty list).
        Collection<TModel> collection;
        ModelReadContext whole;
        const TypeInfo* type = Collection<TModel>::Registered();
        if (!type)  // refused at registration, and reported there
            throw InvalidOperationError(what + ": its collection type is not registered");
        if (!detail::ReadRecord(*type, &collection, rest, whole) || whole.ErrorCount())
            whole.ThrowIfFailed(what);
        list = std::move(collection.Data);
        return true;
    }
};

}  // namespace ck::datastore
