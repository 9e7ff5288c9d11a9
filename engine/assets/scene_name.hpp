#pragma once
// A scene name held by scene data (a field of type SceneName): a plain name ("menu") or a
// module's ("match3/match3_battle"), never a path. Reading refuses anything path-like, so
// a scene file cannot send the game to a file outside the asset root's scenes; the
// command line, which may take paths, goes through Engine::LoadScene directly.
#include <string>
#include <string_view>

#include "engine/core/field_context.hpp"
#include "engine/core/json.hpp"

namespace ck {

// Whether `name` is a scene name as scene data may give it.
bool IsSceneName(std::string_view name);

struct SceneName {
    std::string value;

    SceneName() = default;
    SceneName(std::string name) : value(std::move(name)) {}  // NOLINT: reads as a string
    SceneName(const char* name) : value(name) {}             // NOLINT
    operator const std::string&() const { return value; }    // NOLINT
    bool empty() const { return value.empty(); }
    bool operator==(const SceneName&) const = default;

    bool ReadField(const Json& j, ReadContext& ctx);
    Json WriteField(WriteContext&) const { return value; }
    void VisitRefs(RefVisitor&) {}
};

}  // namespace ck
