#include "datastore/storage/json_storage_service.hpp"

#include <fmt/format.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "datastore/models/json_text.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/log.hpp"
#include "engine/storage/data_folder.hpp"
#include "engine/storage/file_io.hpp"

namespace ck::datastore::storage_detail {

namespace fs = std::filesystem;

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

std::string BackupPath(const std::string& path) {
    return path + ".bak";
}

void WriteDocument(const std::string& path, const std::string& text) {
    // What could not be read back must not replace a file that can.
    if (text.size() > kDefaultMaxTextFileSize)
        throw FormatError(fmt::format(
            "Cannot save {}: {} bytes is more than the {} bytes a data file may hold; the old "
            "file is kept",
            DocumentName(path), text.size(), kDefaultMaxTextFileSize));
    // The file being replaced becomes the one backup: linked under a temporary name and
    // renamed over the old backup, so the live file is never missing.
    std::error_code ec;
    bool backupFailed = false;
    if (fs::is_regular_file(path, ec)) {
        const std::string backup = BackupPath(path);
        const std::string staging = backup + ".new";
        fs::remove(staging, ec);
        fs::create_hard_link(path, staging, ec);
        if (ec) {
            ec.clear();
            fs::copy_file(path, staging, fs::copy_options::overwrite_existing, ec);
        }
        if (!ec)
            fs::rename(staging, backup, ec);
        backupFailed = static_cast<bool>(ec);
        // rename() leaves both names when they are links to one file already (a save killed
        // after taking its backup): the staging name goes either way.
        std::error_code ignored;
        fs::remove(staging, ignored);
    }
    WriteTextFileAtomic(path, text);
    // Said only when the save itself went through: a failing save has its own error.
    if (backupFailed)
        Log::Warning("Saved " + DocumentName(path) + " without keeping a backup of the old one");
}

std::string SetAsideUnreadable(const std::string& path) {
    std::string note;
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) {
        // Kept beside it, so the next save cannot replace what the player may still want.
        const auto now = std::chrono::system_clock::now();
        const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
        std::tm utc{};
        gmtime_r(&seconds, &utc);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
        std::string aside = path + ".unreadable-" + stamp;
        for (int n = 2; fs::exists(aside, ec) && n < 1000; ++n)
            aside = path + ".unreadable-" + stamp + "-" + std::to_string(n);
        fs::rename(path, aside, ec);
        if (!ec) {
            Log::Warning("Kept the unreadable " + DocumentName(path) + " as '" + aside + "'");
            note += "; it is kept as '" + aside + "'";
        }
    }
    const std::string backup = BackupPath(path);
    if (fs::is_regular_file(backup, ec))
        note += "; the previous save is in '" + backup + "'";
    return note;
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
