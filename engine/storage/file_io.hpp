#pragma once
// Whole-file text reads and crash-safe whole-file writes.
//
// Text is read and written byte for byte: no newline or encoding translation.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ck {

// Files larger than this are refused instead of being pulled into memory.
inline constexpr std::size_t kDefaultMaxTextFileSize = std::size_t{64} << 20;  // 64 MiB

// The whole content of a regular file. Throws ck::IoError naming the path and the reason when
// the file is missing, is not a regular file (e.g. a directory), cannot be read, or holds more
// than `maxBytes` bytes.
std::string ReadTextFile(const std::filesystem::path& path,
                         std::size_t maxBytes = kDefaultMaxTextFileSize);

// Like ReadTextFile, but an absent file gives std::nullopt. A file that exists and cannot be
// read still throws: treating it as absent would invite the caller to overwrite it.
std::optional<std::string> TryReadTextFile(const std::filesystem::path& path,
                                           std::size_t maxBytes = kDefaultMaxTextFileSize);

// Hears the path of every file ReadTextFile and TryReadTextFile read (export-playable
// learns so which asset files a scene needs); an empty function stops it.
using ReadObserver = std::function<void(const std::filesystem::path& path)>;
void SetReadObserver(ReadObserver observer);

// Replaces `path` with `text` so that a crash or power loss at any moment leaves either the
// old file or the new one: the text goes to a unique temporary file in the same folder, which
// is flushed to disk, renamed over the target, and then the folder itself is flushed. The
// live file is never truncated in place. An existing target keeps its permission bits.
// On failure the temporary file is removed, the target is left untouched, and ck::IoError is
// thrown. Temporary files of this target left behind by processes that died are removed.
void WriteTextFileAtomic(const std::filesystem::path& path, std::string_view text);

}  // namespace ck
