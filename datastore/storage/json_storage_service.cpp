/*
 * Supplies the non-template half of the JSON file storage: it builds file paths, turns models into
 * text and reads files back as text or parsed JSON. A missing file is passed on as nullopt, while
 * malformed content throws, so callers can tell the two apart. Format errors are rethrown with the
 * file or the failed action named in front.
 */
#include "datastore/storage/json_storage_service.hpp"

#include "datastore/models/json_text.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/log.hpp"
#include "engine/storage/data_folder.hpp"
#include "engine/storage/file_io.hpp"

namespace ck::datastore::storage_detail {

std::string StoragePath(std::string_view name, std::string_view extension) {
    // Two unnamed assets would share one file and overwrite each other.
    if (name.empty())
        throw ArgumentError("A data asset without a name cannot be stored");
    // The dot is added here, so the extension comes without one: "save1" and "json" give
    // "save1.json".
    std::string fileName(name);
    fileName += '.';
    fileName += extension;
    return DataFolder::PathFor(fileName).string();
}

std::string ModelText(const Model& model) {
    ModelWriteContext ctx;
    std::string text;
    WriteRecordTextChecked(RequireRegistered(typeid(model)), dynamic_cast<const void*>(&model), ctx,
                           text);
    return text;
}

void WriteRecordTextChecked(const TypeInfo& type, const void* record, WriteContext& ctx,
                            std::string& out) {
    try {
        WriteRecordText(type, record, ctx, out);
    } catch (const FormatError& e) {
        // A failure may leave part of a record in `out`; ModelText and ListText pass a local
        // string, which the exception discards.
        throw FormatError(std::string("Cannot write data as JSON: ") + e.what());
    }
}

void WriteDocument(const std::string& path, const std::string& text) {
    WriteTextFileAtomic(path, text);
}

std::optional<Json> ReadDocument(const std::string& path) {
    std::optional<std::string> text = TryReadTextFile(path);
    if (!text)
        return std::nullopt;
    return ParseJson(*text, DocumentName(path));
}

std::optional<std::string> ReadText(const std::string& path) {
    return TryReadTextFile(path);
}

Json ParseStreaming(const std::string& text, const std::string& path, std::string_view member,
                    const JsonArrayStream& stream) {
    try {
        return ParseJsonText(text, member, stream);
    } catch (const FormatError& e) {
        throw FormatError("Cannot read " + DocumentName(path) + ": " + e.what());
    }
}

std::string DocumentName(const std::string& path) {
    return "data file '" + path + "'";
}

void LogNoStoredData(std::string_view name) {
    Log::Error("No Stored data to Load: " + std::string(name));
}

}  // namespace ck::datastore::storage_detail
