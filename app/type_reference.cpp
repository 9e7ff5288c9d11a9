/*
 * Turns the registered types into three outputs: a text reference, the same reference as JSON, and
 * a JSON Schema for authored files. The two references filter and sort the registry by a name
 * pattern, then create sample objects to read default values and event arguments from. The schema
 * is built from field kinds alone, without samples: each type's fields become a named definition,
 * and the scene, template and other file shapes point to those definitions by key. All three use
 * the same helpers for naming types, so a type reads alike everywhere.
 */
#include "app/type_reference.hpp"

#include <cxxabi.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <set>
#include <unordered_map>

#include "engine/core/engine.hpp"
#include "engine/core/event.hpp"
#include "engine/core/field_context.hpp"
#include "engine/core/type_registry.hpp"

namespace ck::app {
namespace {

// std::tolower is undefined for negative values other than EOF, so the char goes through unsigned
// char first.
char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Matches the whole text, ignoring case; '?' takes exactly one character and '*' any run, even an
// empty one. On a mismatch it goes back to the latest '*' and lets it take one character more. For
// "*ab" on "aab", 'a' matches, then 'b' fails against the second 'a', so the star takes the first
// 'a' and "ab" matches the rest.
bool GlobMatch(std::string_view pattern, std::string_view text) {
    // Iterative '*' backtracking: linear in practice for type names.
    std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(text[t]))) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // The star first stands for nothing: mark is where its run ends in the text, and each
            // retry moves it on by one.
            star = p++;
            mark = t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    // Text is used up, so what is left of the pattern may only be stars.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// An empty pattern matches every type. A pattern without wildcards is a substring search: "cam"
// becomes "*cam*". With a wildcard it must cover a whole name, so "cam*" fails on "Engine.Camera"
// but would match a short name "Camera". Either name is enough.
bool Matches(const TypeInfo& type, std::string_view pattern) {
    if (pattern.empty())
        return true;
    const bool wild = pattern.find_first_of("*?") != std::string_view::npos;
    for (const std::string& name : {type.Name(), type.ShortName()}) {
        if (wild ? GlobMatch(pattern, name)
                 : GlobMatch(std::string("*") + std::string(pattern) + "*", name))
            return true;
    }
    return false;
}

// Ordering by full name keeps the output the same from run to run, whatever order the registry
// lists its types in.
std::vector<const TypeInfo*> Sorted(std::string_view pattern) {
    std::vector<const TypeInfo*> out;
    for (const TypeInfo* t : TypeRegistry::Instance().All()) {
        if (Matches(*t, pattern))
            out.push_back(t);
    }
    std::sort(out.begin(), out.end(),
              [](const TypeInfo* a, const TypeInfo* b) { return a->Name() < b->Name(); });
    return out;
}

// __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter. If demangling fails
// the raw name is used. A leading "ck::" is dropped so that the result compares equal to the inner
// names PrettyType looks up.
std::string Demangled(std::type_index type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string out = (status == 0 && name) ? name.get() : type.name();
    return out.rfind("ck::", 0) == 0 ? out.substr(4) : out;
}

// Type names as files call them: registered names, enums by their registered name, and
// Ref<T> as the registered name of T (the compiler's spelling helps nobody writing JSON).
std::string PrettyType(std::type_index type) {
    if (const EnumInfo* e = FindEnum(type))
        return e->name;
    std::string name = TypeNameOf(type);
    if (name.rfind("Ref<", 0) != 0 || name.back() != '>')
        return name;
    // Cuts off "Ref<" (4) and ">" (1): "Ref<ck::Foo>" has 12 characters, so 7 are taken from
    // position 4, giving "ck::Foo", and then "Foo".
    std::string inner = name.substr(4, name.size() - 5);
    if (inner.rfind("ck::", 0) == 0)
        inner = inner.substr(4);
    // Built on the first call that meets a Ref and kept from then on, so types registered after
    // that are not found and keep their Ref<...> spelling.
    static const std::unordered_map<std::string, std::string> byCpp = [] {
        std::unordered_map<std::string, std::string> map;
        for (const TypeInfo* t : TypeRegistry::Instance().All())
            map.emplace(Demangled(t->CppType()), t->Name());
        return map;
    }();
    auto it = byCpp.find(inner);
    return it == byCpp.end() ? name : it->second;
}

// No default label, so a compiler can warn when a new role is not handled; Other falls through to
// the plain "type".
const char* RoleName(TypeRole role) {
    switch (role) {
        case TypeRole::Component:
            return "component";
        case TypeRole::Asset:
            return "data asset";
        case TypeRole::Record:
            return "record";
        case TypeRole::Entity:
            return "entity";
        case TypeRole::Other:
            break;
    }
    return "type";
}

// "float", "enum Engine.ForceMode", "list of Engine.InputBinding", "reference to Engine.Entity".
std::string KindText(const FieldInfo& f) {
    // For a list, the target of its references is in refTarget, while other elements are named by
    // elementType. Kinds that need no type name beside them go to the default.
    switch (f.kind) {
        case FieldKind::Enum:
            return "enum " + PrettyType(f.valueType);
        case FieldKind::Reference:
            return "reference to " + TypeNameOf(f.refTarget);
        case FieldKind::Record:
            return "record " + TypeNameOf(f.valueType);
        case FieldKind::Event:
            return "event " + TypeNameOf(f.valueType);
        case FieldKind::List:
            if (f.elementKind == FieldKind::Reference)
                return "list of references to " + TypeNameOf(f.refTarget);
            return "list of " + TypeNameOf(f.elementType);
        default:
            return FieldKindName(f.kind);
    }
}

// A fresh object of the type to read defaults and event signatures from; the engine it
// needs lives for the whole description.
class Samples {
  public:
    // An engine is made only when none is current, so a description can also run inside a live
    // engine without replacing it.
    Samples() {
        if (!Engine::HasCurrent())
            engine_ = std::make_unique<Engine>();
    }
    // Null for abstract types, for roles other than component and data asset, and for types whose
    // creation throws; callers then describe the type without defaults. The object belongs to
    // Samples, and the pointer stays valid as the vector grows because the vector holds
    // unique_ptrs.
    Object* Of(const TypeInfo& type) {
        if (type.IsAbstract() ||
            (type.Role() != TypeRole::Component && type.Role() != TypeRole::Asset))
            return nullptr;
        try {
            objects_.push_back(type.Create());
            return objects_.back().get();
        } catch (const std::exception&) {
            return nullptr;
        }
    }

  private:
    // Keep this above objects_: members are destroyed in reverse order, so the sample objects go
    // before the engine they were created under.
    std::unique_ptr<Engine> engine_;
    std::vector<std::unique_ptr<Object>> objects_;
};

// What both references print for one field. arguments stays empty when there was no sample to ask,
// while an event without arguments gives "()".
struct FieldView {
    const FieldInfo* field;
    Json defaultValue;      // null when unknown
    std::string arguments;  // events: "(float)"
};

// Lists inherited fields too. With a null sample, each view carries just the field's own
// description.
std::vector<FieldView> FieldsOf(const TypeInfo& type, Object* sample) {
    std::vector<FieldView> out;
    void* self = sample ? type.FromObject(sample) : nullptr;
    WriteContext ctx;
    for (const FieldInfo* f : type.AllFields()) {
        FieldView view{f, Json(), {}};
        if (self) {
            // A field's accessors expect the class that declared it, and a base part can lie at
            // another address than the whole object, so the pointer is converted for each field.
            void* owner = type.Upcast(self, f->owner);
            if (f->kind == FieldKind::Event) {
                // Event fields are Event<...>, whose one base is EventBase.
                const auto* event = static_cast<const EventBase*>(f->address(owner));
                view.arguments = "(";
                for (int i = 0; i < event->ArgumentCount(); ++i)
                    view.arguments += (i ? ", " : "") + PrettyType(event->ArgumentType(i));
                view.arguments += ")";
            } else {
                // One field that cannot be written leaves its default null instead of losing the
                // whole description.
                try {
                    view.defaultValue = f->write(owner, ctx);
                } catch (const std::exception&) {
                }
            }
        }
        out.push_back(std::move(view));
    }
    return out;
}

// Walks from the type up through its bases, so its own operations come first. The first one with a
// name wins: an operation redeclared in a derived type hides the base's entry.
std::vector<const OperationInfo*> OperationsOf(const TypeInfo& type) {
    std::vector<const OperationInfo*> out;
    std::set<std::string> seen;
    for (const TypeInfo* t = &type; t; t = t->Base()) {
        for (const OperationInfo& op : t->OwnOperations()) {
            if (seen.insert(op.name).second)
                out.push_back(&op);
        }
    }
    return out;
}

// "Name(type)" for an operation with a parameter, "Name()" for one without.
std::string Signature(const OperationInfo& op) {
    return op.name + "(" + (op.hasParam ? PrettyType(op.paramType) : std::string()) + ")";
}

// Gives "A=0, B=1" in registered order, or an empty string when the enum is not registered.
std::string EnumValues(const FieldInfo& f) {
    const EnumInfo* info = FindEnum(f.valueType);
    if (!info)
        return {};
    std::string out;
    for (const auto& [name, value] : info->values)
        out += fmt::format("{}{}={}", out.empty() ? "" : ", ", name, value);
    return out;
}

}  // namespace

// Uses the same filter as the descriptions, so it equals the number of types they list, but
// creates no samples.
int CountTypes(std::string_view pattern) {
    return static_cast<int>(Sorted(pattern).size());
}

// One block per type: a header line, then fields, events and operations, each with a heading that
// appears only when it has entries. A pattern that matches nothing gives an empty string.
std::string DescribeTypes(std::string_view pattern) {
    // Kept outside the loop so that all types share one engine and their samples live until the
    // text is complete.
    Samples samples;
    std::string out;
    for (const TypeInfo* type : Sorted(pattern)) {
        out += type->Name();
        // Entities are made by scenes, not by type: "abstract" would only puzzle.
        const bool abstract = type->IsAbstract() && type->Role() != TypeRole::Entity;
        out += fmt::format("  ({}{}", abstract ? "abstract " : "", RoleName(type->Role()));
        if (const TypeInfo* base = type->Base())
            out += ", base " + base->Name();
        out += ")\n";
        Object* sample = samples.Of(*type);
        std::vector<FieldView> fields = FieldsOf(*type, sample);
        bool anyField = false, anyEvent = false;
        // The conditional picks which of the two flags to set, so one pass settles both headings.
        for (const FieldView& v : fields)
            (v.field->kind == FieldKind::Event ? anyEvent : anyField) = true;
        if (anyField) {
            out += "  fields:\n";
            for (const FieldView& v : fields) {
                if (v.field->kind == FieldKind::Event)
                    continue;
                out += fmt::format("    {}: {}", v.field->name, KindText(*v.field));
                // A null default covers both an unknown value and one written as null, so neither
                // is printed.
                if (!v.defaultValue.is_null())
                    out += " = " + v.defaultValue.dump();
                if (v.field->kind == FieldKind::Enum)
                    out += "  [" + EnumValues(*v.field) + "]";
                out += "\n";
            }
        }
        if (anyEvent) {
            out += "  events:\n";
            for (const FieldView& v : fields) {
                if (v.field->kind == FieldKind::Event)
                    out += fmt::format("    {}{}\n", v.field->name,
                                       v.arguments.empty() ? "" : v.arguments);
            }
        }
        std::vector<const OperationInfo*> ops = OperationsOf(*type);
        if (!ops.empty()) {
            out += "  operations:\n";
            for (const OperationInfo* op : ops)
                out += fmt::format("    {}{}\n", op->isStatic ? "static " : "", Signature(*op));
        }
    }
    return out;
}

// Carries the same facts as the text, with null where the text leaves something out: no base, no
// known default, no operation parameter. Unlike the text, "abstract" is the type's plain flag
// here, for entities too.
Json DescribeTypesJson(std::string_view pattern) {
    Samples samples;
    Json out = Json::array();
    for (const TypeInfo* type : Sorted(pattern)) {
        Json t = Json::object();
        t["name"] = type->Name();
        t["role"] = RoleName(type->Role());
        t["base"] = type->Base() ? Json(type->Base()->Name()) : Json();
        t["abstract"] = type->IsAbstract();
        Json fields = Json::array();
        Json events = Json::array();
        for (const FieldView& v : FieldsOf(*type, samples.Of(*type))) {
            Json f = Json::object();
            f["name"] = v.field->name;
            // Events go to an array of their own and have no kind or default, so the rest of the
            // loop body is for value fields only.
            if (v.field->kind == FieldKind::Event) {
                f["type"] = TypeNameOf(v.field->valueType);
                f["arguments"] = v.arguments;
                events.push_back(std::move(f));
                continue;
            }
            f["kind"] = FieldKindName(v.field->kind);
            f["type"] = KindText(*v.field);
            f["default"] = v.defaultValue;
            // "values" is present only for registered enums and maps each name to its number.
            if (const EnumInfo* e =
                    v.field->kind == FieldKind::Enum ? FindEnum(v.field->valueType) : nullptr) {
                Json values = Json::object();
                for (const auto& [name, value] : e->values)
                    values[name] = value;
                f["values"] = std::move(values);
            }
            fields.push_back(std::move(f));
        }
        t["fields"] = std::move(fields);
        t["events"] = std::move(events);
        Json ops = Json::array();
        for (const OperationInfo* op : OperationsOf(*type)) {
            Json o = Json::object();
            o["name"] = op->name;
            o["parameter"] = op->hasParam ? Json(PrettyType(op->paramType)) : Json();
            o["static"] = op->isStatic;
            ops.push_back(std::move(o));
        }
        t["operations"] = std::move(ops);
        out.push_back(std::move(t));
    }
    return out;
}

// --- Schema ---

bool ParseSchemaKind(std::string_view text, SchemaKind& kind) {
    static const std::pair<const char*, SchemaKind> kKinds[] = {
        {"all", SchemaKind::All},           {"scene", SchemaKind::Scene},
        {"template", SchemaKind::Template}, {"data", SchemaKind::DataAsset},
        {"build", SchemaKind::BuildList},   {"input", SchemaKind::InputActions}};
    for (const auto& [name, k] : kKinds) {
        if (text == name) {
            kind = k;
            return true;
        }
    }
    return false;
}

namespace {

// Definition keys stay plain so every editor resolves "#/definitions/..." the same way.
std::string DefKey(std::string_view prefix, const std::string& name) {
    std::string out(prefix);
    for (char c : name)
        out += (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_') ? c : '_';
    return out;
}

// Only builds the pointer; the key has to be added to the definitions separately.
Json Ref(const std::string& key) {
    return Json{{"$ref", "#/definitions/" + key}};
}

// Equal bounds fix the length: (3, 3) takes exactly three numbers, while (3, 4) makes the fourth
// optional.
Json NumberArray(int min, int max, const char* item = "number") {
    return Json{
        {"type", "array"}, {"items", {{"type", item}}}, {"minItems", min}, {"maxItems", max}};
}

// The schema for one field value. Types with structure of their own are referenced rather than
// written out, so a record that contains itself does not recurse here. Whatever cannot be
// described becomes an empty schema, which accepts any value.
Json ValueSchema(FieldKind kind, std::type_index valueType, std::type_index elementType,
                 FieldKind elementKind) {
    switch (kind) {
        case FieldKind::Bool:
            return Json{{"type", "boolean"}};
        case FieldKind::Int:
            return Json{{"type", "integer"}};
        case FieldKind::Float:
            return Json{{"type", "number"}};
        case FieldKind::String:
            return Json{{"type", "string"}};
        case FieldKind::Enum: {
            const EnumInfo* info = FindEnum(valueType);
            if (!info)
                return Json{{"type", {"string", "integer"}}};
            Json names = Json::array();
            for (const auto& [name, value] : info->values)
                names.push_back(name);
            // A file may give the enumerator's name or a number; the number is not checked against
            // the registered values.
            return Json{{"anyOf", {Json{{"enum", names}}, Json{{"type", "integer"}}}}};
        }
        case FieldKind::Vector2:
            return NumberArray(2, 2);
        case FieldKind::Vector3:
            return NumberArray(3, 3);
        case FieldKind::Vector4:
            return NumberArray(4, 4);
        case FieldKind::Vector2Int:
            return NumberArray(2, 2, "integer");
        case FieldKind::Vector3Int:
            return NumberArray(3, 3, "integer");
        case FieldKind::Quaternion:
            return NumberArray(3, 4);  // Euler degrees or x, y, z, w
        case FieldKind::Color:
            // Either three or four numbers, or '#' followed by exactly six or eight hex digits.
            return Json{
                {"anyOf",
                 {NumberArray(3, 4),
                  Json{{"type", "string"}, {"pattern", "^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"}}}}};
        case FieldKind::Curve:
            return Ref("curve");
        case FieldKind::Reference:
            return Ref("reference");
        case FieldKind::Event:
            return Ref("listeners");
        case FieldKind::Record:
            if (const TypeInfo* record = FindRecordType(valueType))
                return Ref(DefKey("record.", record->Name()));
            return Json::object();
        case FieldKind::List:
            // The element takes the place of the value and has no element type to pass on. A list
            // inside a list is therefore checked as an array, but its items may be anything.
            return Json{
                {"type", "array"},
                {"items", ValueSchema(elementKind, elementType, typeid(void), FieldKind::Custom)}};
        case FieldKind::Custom:
            break;
    }
    return Json::object();
}

// The object of a type's fields: every registered name, nothing else.
Json FieldsSchema(const TypeInfo& type) {
    Json props = Json::object();
    for (const FieldInfo* f : type.AllFields()) {
        Json value = ValueSchema(f->kind, f->valueType, f->elementType, f->elementKind);
        // Draft-07 validators ignore keys beside "$ref", so this does not alter the check; editors
        // can still show it as a hint.
        value["description"] = KindText(*f);
        props[f->name] = std::move(value);
    }
    return Json{{"type", "object"}, {"properties", props}, {"additionalProperties", false}};
}

// Names a file may use for a type: the qualified one, and the short one where it is unique.
Json TypeNames(const std::vector<const TypeInfo*>& types) {
    Json names = Json::array();
    for (const TypeInfo* t : types) {
        names.push_back(t->Name());
        // An ambiguous short name is left out, so a file has to use the qualified name for such a
        // type.
        if (t->ShortName() != t->Name() && !TypeRegistry::Instance().IsAmbiguous(t->ShortName()))
            names.push_back(t->ShortName());
    }
    return names;
}

// {"type": one of `types`, "fields": that type's fields} for components and data assets.
Json TypedObject(const std::vector<const TypeInfo*>& types, Json properties, const char* fieldsKey,
                 Json& defs) {
    properties["type"] = Json{{"enum", TypeNames(types)}};
    Json rules = Json::array();
    for (const TypeInfo* t : types) {
        const std::string key = DefKey("fields.", t->Name());
        defs[key] = FieldsSchema(*t);
        Json names = TypeNames({t});
        // For a type T the rule reads: if "type" is one of T's names, "fields" must fit T's
        // definition. An "if" on an absent property also holds, so without "type" every rule would
        // apply; "required" rejects such an object anyway.
        rules.push_back(Json{{"if", {{"properties", {{"type", {{"enum", names}}}}}}},
                             {"then", {{"properties", {{fieldsKey, Ref(key)}}}}}});
    }
    return Json{{"type", "object"},
                {"required", {"type"}},
                {"properties", std::move(properties)},
                {"additionalProperties", false},
                {"allOf", std::move(rules)}};
}

// An empty pattern lets every type through, so this filters the whole registry and keeps its name
// order.
std::vector<const TypeInfo*> Concrete(TypeRole role) {
    std::vector<const TypeInfo*> out;
    for (const TypeInfo* t : Sorted({})) {
        if (t->Role() == role && !t->IsAbstract())
            out.push_back(t);
    }
    return out;
}

// Every definition any file kind may need, built afresh on each call. References are by key, so
// entries may point to ones added later or to themselves, as "entity" does through "children".
Json Definitions() {
    Json defs = Json::object();
    Json name = Json{{"type", "string"}};
    // "oneOf" demands exactly one of the four ways to name a target, so giving both "ref" and
    // "asset" fails. "path" and "component" are extras and cannot stand alone.
    defs["reference"] =
        Json{{"description",
              "null, or {\"ref\": id in this file}, {\"template\": name}, {\"asset\": name}, "
              "{\"primitive\": \"Cube\"} (a built-in mesh); any "
              "may add \"path\" (a descendant by names) and \"component\" (a type)"},
             {"anyOf",
              {Json{{"type", "null"}},
               Json{{"type", "object"},
                    {"properties",
                     {{"ref", name},
                      {"template", name},
                      {"asset", name},
                      {"primitive", name},
                      {"path", name},
                      {"component", name}}},
                    {"additionalProperties", false},
                    {"oneOf",
                     {Json{{"required", {"ref"}}}, Json{{"required", {"template"}}},
                      Json{{"required", {"asset"}}}, Json{{"required", {"primitive"}}}}}}}}};
    // Each key is an array of two to four numbers.
    defs["curve"] =
        Json{{"type", "object"},
             {"properties", {{"keys", {{"type", "array"}, {"items", NumberArray(2, 4)}}}}},
             {"additionalProperties", false}};
    // "constant" accepts any value because the schema does not know the operation's parameter
    // type; "argument" has "event" as its one allowed value.
    defs["listener"] = Json{{"type", "object"},
                            {"required", {"target", "operation"}},
                            {"properties",
                             {{"target", Ref("reference")},
                              {"operation", name},
                              {"constant", Json::object()},
                              {"argument", {{"enum", {"event"}}}}}},
                            {"additionalProperties", false}};
    Json list = Json{{"type", "array"}, {"items", Ref("listener")}};
    // Either a bare array of listeners, or an object that holds the array under "listeners" with
    // an optional "type".
    defs["listeners"] = Json{{"anyOf",
                              {list, Json{{"type", "object"},
                                          {"required", {"listeners"}},
                                          {"properties", {{"type", name}, {"listeners", list}}},
                                          {"additionalProperties", false}}}}};
    // ValueSchema refers to records by these same keys, so every registered record needs an entry,
    // abstract ones included.
    for (const TypeInfo* t : Sorted({})) {
        if (t->Role() == TypeRole::Record)
            defs[DefKey("record.", t->Name())] = FieldsSchema(*t);
    }
    // Built first: TypedObject adds definitions, which would move a reference into defs.
    Json component = TypedObject(
        Concrete(TypeRole::Component),
        Json{{"id", name}, {"enabled", {{"type", "boolean"}}}, {"fields", {{"type", "object"}}}},
        "fields", defs);
    defs["component"] = std::move(component);
    Json pose = NumberArray(3, 3);
    // No key is required, so an empty object is a valid entity. "overrides" is checked only for
    // being an object.
    defs["entity"] = Json{{"type", "object"},
                          {"properties",
                           {{"id", name},
                            {"name", name},
                            {"tag", name},
                            {"layer", {{"type", {"string", "integer"}}}},
                            {"active", {{"type", "boolean"}}},
                            {"position", pose},
                            {"rotation", NumberArray(3, 4)},
                            {"scale", pose},
                            {"components", {{"type", "array"}, {"items", Ref("component")}}},
                            {"children", {{"type", "array"}, {"items", Ref("entity")}}},
                            {"template", name},
                            {"overrides", {{"type", "object"}}}}},
                          {"additionalProperties", false}};
    // "screen" is optional, but when present needs both sides, each within the 1..8192 that
    // ParseSize accepts.
    defs["scene"] =
        Json{{"type", "object"},
             {"required", {"entities"}},
             {"properties",
              {{"entities", {{"type", "array"}, {"items", Ref("entity")}}},
               {"screen",
                {{"type", "object"},
                 {"required", {"width", "height"}},
                 {"properties",
                  {{"width", {{"type", "integer"}, {"minimum", 1}, {"maximum", 8192}}},
                   {"height", {{"type", "integer"}, {"minimum", 1}, {"maximum", 8192}}}}},
                 {"additionalProperties", false}}}}},
             {"additionalProperties", false}};
    // Like a scene but without "screen", and with exactly one top-level entity; more entities can
    // hang below it as children.
    defs["template"] =
        Json{{"type", "object"},
             {"required", {"entities"}},
             {"properties",
              {{"entities",
                {{"type", "array"}, {"items", Ref("entity")}, {"minItems", 1}, {"maxItems", 1}}}}},
             {"additionalProperties", false}};
    Json asset = TypedObject(Concrete(TypeRole::Asset), Json{{"fields", {{"type", "object"}}}},
                             "fields", defs);
    defs["dataAsset"] = std::move(asset);
    // The keys under "cards" are free; each value may hold only a title and a description.
    defs["buildList"] =
        Json{{"type", "object"},
             {"required", {"scenes"}},
             {"properties",
              {{"scenes", {{"type", "array"}, {"items", name}}},
               {"modules", {{"type", "array"}, {"items", name}}},
               {"cards",
                {{"type", "object"},
                 {"additionalProperties",
                  {{"type", "object"},
                   {"properties",
                    {{"title", {{"type", "string"}}}, {"description", {{"type", "string"}}}}},
                   {"additionalProperties", false}}}}}}},
             {"additionalProperties", false}};
    // If this type is not registered, the definition is still added and accepts any object, so
    // references to it resolve.
    if (const TypeInfo* input = TypeRegistry::Instance().Find("Engine.InputActionAsset"))
        defs["inputActions"] = FieldsSchema(*input);
    else
        defs["inputActions"] = Json{{"type", "object"}};
    return defs;
}

}  // namespace

// A schema for one kind points its root at that kind's definition; the one for all kinds chooses
// by the keys it finds. Both carry the full set of definitions.
Json FileSchema(SchemaKind kind) {
    Json schema = Json::object();
    schema["$schema"] = "http://json-schema.org/draft-07/schema#";
    // Both arrays are indexed by the number of the SchemaKind, so they must follow the enum's
    // order and grow with it: index 2 pairs "template" with "casualkit template". The null slot
    // belongs to All, which returns without reading kRoots.
    static const char* kRoots[] = {nullptr,     "scene",     "template",
                                   "dataAsset", "buildList", "inputActions"};
    static const char* kTitles[] = {"casualkit authored file", "casualkit scene",
                                    "casualkit template",      "casualkit data asset",
                                    "casualkit build list",    "casualkit input actions"};
    const auto index = static_cast<std::size_t>(kind);
    schema["title"] = kTitles[index];
    schema["definitions"] = Definitions();
    if (kind != SchemaKind::All) {
        schema["$ref"] = "#/definitions/" + std::string(kRoots[index]);
        return schema;
    }
    // One schema for every kind: the keys a file starts with say which it is.
    auto when = [](const char* key, const char* def) {
        return Json{{"if", {{"type", "object"}, {"required", {key}}}}, {"then", Ref(def)}};
    };
    schema["type"] = "object";
    // Without this, a file with none of the four keys would skip every rule below and pass.
    schema["anyOf"] = Json::array({Json{{"required", {"entities"}}}, Json{{"required", {"type"}}},
                                   Json{{"required", {"scenes"}}}, Json{{"required", {"maps"}}}});
    // Scenes and templates both start with "entities", so a template is checked as a scene here;
    // the limit of one top-level entity applies only with the template kind. A file with two of
    // these keys has to satisfy both rules.
    schema["allOf"] = Json::array({when("entities", "scene"), when("type", "dataAsset"),
                                   when("scenes", "buildList"), when("maps", "inputActions")});
    return schema;
}

}  // namespace ck::app
