#pragma once
// What the type registry knows, for people and for code editors: `casualkit types` lists
// registered types with their fields, events and operations; `casualkit schema` writes a
// JSON Schema of the authored file formats, so an editor completes type and field names
// and marks typos before the program is run.
#include <string>
#include <string_view>

#include "engine/core/json.hpp"

namespace ck::app {

// Types whose qualified or short name contains `pattern` (case-blind; '*' and '?' are
// wildcards); an empty pattern lists them all. One block per type, sorted by name.
std::string DescribeTypes(std::string_view pattern);
// The same as JSON: [{"name", "role", "base", "abstract", "fields": [...], "events": [...],
// "operations": [...]}, ...].
Json DescribeTypesJson(std::string_view pattern);
// How many registered types match.
int CountTypes(std::string_view pattern);

// Which file format a schema describes.
enum class SchemaKind { All, Scene, Template, DataAsset, BuildList, InputActions };
bool ParseSchemaKind(std::string_view text, SchemaKind& kind);

// A JSON Schema (draft-07) of one kind of authored file, or of all of them (the file's
// shape picks the kind), from the registered types.
Json FileSchema(SchemaKind kind = SchemaKind::All);

}  // namespace ck::app
