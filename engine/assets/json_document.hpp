#pragma once
// A JSON document read from an asset file, remembering where every value starts so that
// problems found later (by path inside the document) can name their line.
//
// Parsing is strict JSON (UTF-8) and refuses, with the line: malformed text, duplicate keys,
// numbers that do not fit a double, nesting deeper than a limit, and files over a size limit.
//
// Notes for people: a member named "//" or "_comment", in any object, is taken out of the
// tree (so no reader sees it) and kept aside with the object it was in (CommentsAt).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/problem.hpp"
#include "engine/core/json.hpp"

namespace ck {

struct JsonLimits {
    std::size_t maxBytes = std::size_t{8} << 20;  // asset files are small; 8 MiB is plenty
    int maxDepth = 128;                           // objects and arrays inside each other
};

class JsonDocument {
  public:
    JsonDocument() = default;
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;
    ~JsonDocument() { Release(root_); }

    // Parses `text`; `file` names it in problems. Returns false (with problems added and
    // an empty document) when the text is not acceptable JSON.
    bool Parse(std::string_view text, std::string file, Problems& problems,
               const JsonLimits& limits = {});
    // Reads and parses a file (missing, unreadable or too large files are problems too).
    bool Load(const std::filesystem::path& path, Problems& problems, const JsonLimits& limits = {});

    const Json& Root() const { return root_; }
    const std::string& File() const { return file_; }

    // The line of the value at `path` (object keys and array indices from the root); for
    // a path that leads nowhere, the line of the deepest value it reaches.
    int LineOf(const std::vector<std::string>& path) const;
    // The line of a value of this document, found by walking it: for problems only.
    int LineOfValue(const Json& value) const;
    // The 1-based line of a byte offset.
    int LineAt(std::size_t offset) const;

    // Whether a member name is a note for people ("//" or "_comment").
    static bool IsCommentKey(std::string_view key) { return key == "//" || key == "_comment"; }
    // The notes of the object at `path`, as an object of them in file order; nullptr when
    // it has none (or the path leads to no object).
    const Json* CommentsAt(const std::vector<std::string>& path) const;
    bool HasComments() const { return !comments_.empty(); }

  private:
    friend class JsonParser;

    // Empties containers leaves first. The JSON library's own destructor moves every value
    // of a tree onto a stack before freeing it, which costs a big scene's load a third more
    // than this (nesting is capped by the parser, so the recursion is bounded).
    static void Release(Json& value);

    Json root_;
    // Every value in document order (pre-order): where it is in the text, and how many
    // values its subtree holds (itself included), so that lookups can skip siblings.
    std::vector<std::uint32_t> offsets_;
    std::vector<std::uint32_t> sizes_;
    std::string file_;
    std::vector<std::uint32_t> newlines_;  // byte offsets of '\n'
    // Notes by the position-table index of the object that held them.
    std::unordered_map<std::size_t, Json> comments_;

    // The position-table index of the value at `path`, or npos when the path leads nowhere.
    std::size_t NodeOf(const std::vector<std::string>& path) const;
    // The deepest value `path` reaches; `complete` says whether every part of it was found.
    std::size_t DeepestNodeOf(const std::vector<std::string>& path, bool& complete) const;
};

}  // namespace ck
