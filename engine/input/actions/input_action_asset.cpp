/*
 * Turns an input action definition, JSON text or registered fields, into the action maps that
 * lookups and Enable work on. ReadDefinition copies the JSON into the plain fields name, maps and
 * controlSchemes; BuildMaps then resolves those fields into InputActionMap objects with parsed
 * control paths and processors. Both report to a Reader, which collects problems by path so that
 * one run can name several. FromJson adds line numbers and throws them together, while Validate
 * hands them to a ReadContext. Build is what fills actionMaps_, so a change to the plain fields
 * reaches the maps only after another Build.
 */
#include "engine/input/actions/input_action_asset.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

#include "engine/assets/json_document.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/field_context.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/input/actions/action_text.hpp"
#include "engine/input/actions/input_action_system.hpp"
#include "engine/storage/file_io.hpp"

namespace ck {

// The numbers follow the enumerator order of InputActionType, and the names are the ones
// ReadAction accepts and ToJson writes. Renaming an entry means changing it in those places too.
CK_REGISTER_ENUM(InputActionType, "Engine.InputActionType",
                 {{"Value", 0}, {"Button", 1}, {"PassThrough", 2}});
CK_REGISTER_ENUM(
    InputActionPhase, "Engine.InputActionPhase",
    {{"Disabled", 0}, {"Waiting", 1}, {"Started", 2}, {"Performed", 3}, {"Canceled", 4}});

// The field names are the JSON keys that ReadBinding accepts and ToJson writes. A new field has to
// be added in those two places as well, or ReadBinding reports its key as unknown.
CK_REGISTER_RECORD(InputBinding, "Engine.InputBinding") {
    type.Field("name", &InputBinding::name)
        .Field("id", &InputBinding::id)
        .Field("path", &InputBinding::path)
        .Field("interactions", &InputBinding::interactions)
        .Field("processors", &InputBinding::processors)
        .Field("groups", &InputBinding::groups)
        .Field("action", &InputBinding::action)
        .Field("isComposite", &InputBinding::isComposite)
        .Field("isPartOfComposite", &InputBinding::isPartOfComposite);
}
// These keys are also spelled out in the device loop of ReadDefinition and in ToJson, so the three
// lists have to change together.
CK_REGISTER_RECORD(InputControlSchemeDeviceRequirement,
                   "Engine.InputControlSchemeDeviceRequirement") {
    type.Field("devicePath", &InputControlSchemeDeviceRequirement::devicePath)
        .Field("isOptional", &InputControlSchemeDeviceRequirement::isOptional)
        .Field("isOR", &InputControlSchemeDeviceRequirement::isOR);
}
CK_REGISTER_RECORD(InputControlScheme, "Engine.InputControlScheme") {
    type.Field("name", &InputControlScheme::name)
        .Field("bindingGroup", &InputControlScheme::bindingGroup)
        .Field("devices", &InputControlScheme::devices);
}
// `type` is an InputActionType, registered above by name. The processors and interactions stay raw
// text here; BuildMaps parses the former and reports the latter when it is not blank.
CK_REGISTER_RECORD(InputActionData, "Engine.InputActionData") {
    type.Field("name", &InputActionData::name)
        .Field("type", &InputActionData::type)
        .Field("id", &InputActionData::id)
        .Field("expectedControlType", &InputActionData::expectedControlType)
        .Field("processors", &InputActionData::processors)
        .Field("interactions", &InputActionData::interactions);
}
// Bindings sit beside the actions rather than inside them. Each one names its action by text,
// which BuildMaps resolves, and their order matters because composite parts follow their
// composite.
CK_REGISTER_RECORD(InputActionMapData, "Engine.InputActionMapData") {
    type.Field("name", &InputActionMapData::name)
        .Field("id", &InputActionMapData::id)
        .Field("actions", &InputActionMapData::actions)
        .Field("bindings", &InputActionMapData::bindings);
}
// Notices carry run-time state only; registered so operations taking one can be wired.
CK_REGISTER_RECORD(CallbackContext, "Engine.InputActionCallbackContext") {}
// Registers the definition fields alone. actionMaps_ is derived from them by Build, so filling
// these fields does not by itself produce maps.
CK_REGISTER_TYPE(InputActionAsset, "Engine.InputActionAsset") {
    type.Base<Asset>()
        .Field("name", &InputActionAsset::name)
        .Field("maps", &InputActionAsset::maps)
        .Field("controlSchemes", &InputActionAsset::controlSchemes);
}

namespace {

using input_text::Lower;
using input_text::SameText;

// Drops white space at both ends; text made only of white space gives an empty string. The casts
// to unsigned char are needed because std::isspace is undefined for negative char values, such as
// bytes of UTF-8 text.
std::string Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return std::string(s.substr(b, e - b));
}

// --- Reading the definition text: shapes, types and unknown keys. ---

class Reader {
  public:
    // Each problem with the path of the value at fault ("maps/0/bindings/2/path").
    std::vector<std::pair<std::string, std::string>> errors;

    // Records the problem and returns, so reading goes on and later problems are found too.
    // Whoever owns the Reader must check `errors` before using the result.
    void Error(const std::string& path, const std::string& message) {
        errors.emplace_back(path, message);
    }
    // A problem of the root object has an empty path and shows as the bare message; others read
    // like "maps/0/name: missing".
    static std::string Text(const std::pair<std::string, std::string>& e) {
        return e.first.empty() ? e.second : e.first + ": " + e.second;
    }

    // Leaves out the slash at the root, so "name" stays "name" while "maps/0" and "id" give
    // "maps/0/id". SplitPath takes such paths apart again.
    static std::string Join(const std::string& path, std::string_view key) {
        return path.empty() ? std::string(key) : path + "/" + std::string(key);
    }

    // Returns false only when `j` is not an object. Unknown keys are reported but still give true,
    // so the caller goes on to read the known ones and finds their problems in the same run.
    bool Object(const Json& j, const std::string& path, std::initializer_list<const char*> known) {
        if (!j.is_object()) {
            Error(path, "expected an object");
            return false;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool ok = std::any_of(known.begin(), known.end(),
                                  [&](const char* k) { return it.key() == k; });
            if (!ok) {
                std::string list;
                for (const char* k : known)
                    list += (list.empty() ? "" : ", ") + std::string(k);
                Error(Join(path, it.key()), "unknown key (expected one of " + list + ")");
            }
        }
        return true;
    }

    // Gives an empty string for a missing key or a wrong type. `required` asks only that the key
    // be present: "name": "" passes here, and BuildMaps reports the empty name later.
    std::string String(const Json& obj, const char* key, const std::string& path,
                       bool required = false) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required)
                Error(Join(path, key), "missing");
            return {};
        }
        if (!it->is_string()) {
            Error(Join(path, key), "expected a string");
            return {};
        }
        return it->get<std::string>();
    }

    // A missing key counts as false without a report. Numbers and strings are refused rather than
    // converted, so 1 or "true" is a problem.
    bool Bool(const Json& obj, const char* key, const std::string& path) {
        auto it = obj.find(key);
        if (it == obj.end())
            return false;
        if (!it->is_boolean()) {
            Error(Join(path, key), "expected true or false");
            return false;
        }
        return it->get<bool>();
    }

    // Returns a pointer into the JSON document, usable only while that document lives. Null means
    // missing or not a list; both are reported, except a missing list that is not required.
    const Json* Array(const Json& obj, const char* key, const std::string& path, bool required) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required)
                Error(Join(path, key), "missing");
            return nullptr;
        }
        if (!it->is_array()) {
            Error(Join(path, key), "expected a list");
            return nullptr;
        }
        return &*it;
    }
};

// Joins the collected problems, one to a line, into a single FormatError. Build calls it once it
// has found `errors` not empty.
[[noreturn]] void ThrowErrors(const Reader& r) {
    std::string message;
    for (const auto& e : r.errors)
        message += (message.empty() ? "" : "\n") + Reader::Text(e);
    throw FormatError(message);
}

// Splits "maps/0/name" into "maps", "0" and "name". An empty path gives no parts, which stands for
// the root of the document.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// `path` is the one required key, for composites too, since a composite keeps its kind there, such
// as "2DVector". A value that is not an object gives a default binding along with the report.
InputBinding ReadBinding(Reader& r, const Json& j, const std::string& path) {
    InputBinding b;
    if (!r.Object(j, path,
                  {"name", "id", "path", "interactions", "processors", "groups", "action",
                   "isComposite", "isPartOfComposite"}))
        return b;
    b.name = r.String(j, "name", path);
    b.id = r.String(j, "id", path);
    b.path = r.String(j, "path", path, true);
    b.interactions = r.String(j, "interactions", path);
    b.processors = r.String(j, "processors", path);
    b.groups = r.String(j, "groups", path);
    b.action = r.String(j, "action", path);
    b.isComposite = r.Bool(j, "isComposite", path);
    b.isPartOfComposite = r.Bool(j, "isPartOfComposite", path);
    return b;
}

InputActionData ReadAction(Reader& r, const Json& j, const std::string& path) {
    InputActionData a;
    if (!r.Object(j, path,
                  {"name", "type", "id", "expectedControlType", "processors", "interactions"}))
        return a;
    a.name = r.String(j, "name", path, true);
    std::string type = r.String(j, "type", path, true);
    // The type names are matched with exact case, unlike the control types, which go through
    // Lower. A missing or non-string type was already reported by String, so the last branch
    // speaks up only for text that names no type, the empty string included.
    if (type == "Value")
        a.type = InputActionType::Value;
    else if (type == "Button")
        a.type = InputActionType::Button;
    else if (type == "PassThrough")
        a.type = InputActionType::PassThrough;
    else if (j.contains("type") && j["type"].is_string())
        r.Error(Reader::Join(path, "type"),
                "unknown action type \"" + type + "\" (expected Value, Button or PassThrough)");
    a.id = r.String(j, "id", path);
    a.expectedControlType = r.String(j, "expectedControlType", path);
    a.processors = r.String(j, "processors", path);
    a.interactions = r.String(j, "interactions", path);
    return a;
}

// Appends to the asset's lists, so it expects an asset whose maps and controlSchemes are still
// empty. It checks shapes and types only; names, references and control paths are left to
// BuildMaps.
void ReadDefinition(Reader& r, const Json& root, InputActionAsset& asset) {
    if (!r.Object(root, "", {"name", "maps", "controlSchemes"}))
        return;
    asset.name = r.String(root, "name", "", true);
    if (const Json* maps = r.Array(root, "maps", "", true)) {
        for (std::size_t i = 0; i < maps->size(); ++i) {
            const Json& m = (*maps)[i];
            std::string path = "maps/" + std::to_string(i);
            InputActionMapData data;
            if (r.Object(m, path, {"name", "id", "actions", "bindings"})) {
                data.name = r.String(m, "name", path, true);
                data.id = r.String(m, "id", path);
                if (const Json* actions = r.Array(m, "actions", path, true)) {
                    for (std::size_t k = 0; k < actions->size(); ++k)
                        data.actions.push_back(
                            ReadAction(r, (*actions)[k], path + "/actions/" + std::to_string(k)));
                }
                if (const Json* bindings = r.Array(m, "bindings", path, false)) {
                    for (std::size_t k = 0; k < bindings->size(); ++k)
                        data.bindings.push_back(ReadBinding(
                            r, (*bindings)[k], path + "/bindings/" + std::to_string(k)));
                }
            }
            // Added even when the entry was not an object, so positions keep matching the
            // document. FromJson throws the asset away when there was a problem, so such a
            // placeholder does not get out.
            asset.maps.push_back(std::move(data));
        }
    }
    if (const Json* schemes = r.Array(root, "controlSchemes", "", false)) {
        for (std::size_t i = 0; i < schemes->size(); ++i) {
            const Json& s = (*schemes)[i];
            std::string path = "controlSchemes/" + std::to_string(i);
            InputControlScheme scheme;
            if (r.Object(s, path, {"name", "bindingGroup", "devices"})) {
                scheme.name = r.String(s, "name", path, true);
                scheme.bindingGroup = r.String(s, "bindingGroup", path);
                // Devices and bindings may be left out, whereas a map must have its actions list,
                // even if that list is empty.
                if (const Json* devices = r.Array(s, "devices", path, false)) {
                    for (std::size_t k = 0; k < devices->size(); ++k) {
                        const Json& d = (*devices)[k];
                        std::string dpath = path + "/devices/" + std::to_string(k);
                        InputControlSchemeDeviceRequirement req;
                        if (r.Object(d, dpath, {"devicePath", "isOptional", "isOR"})) {
                            req.devicePath = r.String(d, "devicePath", dpath, true);
                            req.isOptional = r.Bool(d, "isOptional", dpath);
                            req.isOR = r.Bool(d, "isOR", dpath);
                        }
                        scheme.devices.push_back(std::move(req));
                    }
                }
            }
            asset.controlSchemes.push_back(std::move(scheme));
        }
    }
}

// --- Processors: "name(param=value,...)", separated by commas. ---

std::vector<std::string> SplitTopLevel(std::string_view s) {
    // Commas count as separators only outside parentheses. "scaleVector2(x=2,y=3),invert" gives
    // "scaleVector2(x=2,y=3)" and "invert"; ParseProcessors then calls this again on the inner
    // "x=2,y=3" to get its two parameters.
    std::vector<std::string> out;
    int depth = 0;
    std::string current;
    for (char c : s) {
        if (c == '(')
            ++depth;
        if (c == ')')
            --depth;
        if (c == ',' && depth == 0) {
            out.push_back(Trim(current));
            current.clear();
            continue;
        }
        current += c;
    }
    // The last piece has no comma after it and is added here. Blank text gives no entries, but a
    // trailing comma, as in "invert,", adds an empty one, which ParseProcessors then reports as an
    // unknown processor.
    if (!Trim(current).empty() || !out.empty())
        out.push_back(Trim(current));
    return out;
}

// Accepts true and false as 1 and 0, so that switches like invertX fit the float parameters. On
// failure `out` keeps its earlier value.
bool ParseNumber(const std::string& text, float& out) {
    std::string t = Lower(Trim(text));
    if (t == "true") {
        out = 1.0f;
        return true;
    }
    if (t == "false") {
        out = 0.0f;
        return true;
    }
    char* end = nullptr;
    double d = std::strtod(t.c_str(), &end);
    // strtod stops at the first character it can't use, so the end check refuses "2x". The
    // isfinite check refuses "inf" and "nan", which strtod itself accepts.
    if (t.empty() || end != t.c_str() + t.size() || !std::isfinite(d))
        return false;
    out = static_cast<float>(d);
    return true;
}

// Turns text such as "invert,scale(factor=2)" into a list in the written order. A faulty entry is
// reported under `path` and the rest are still parsed, so the result is only usable when the
// Reader has no errors.
std::vector<InputProcessor> ParseProcessors(const std::string& text, const std::string& path,
                                            Reader& r) {
    std::vector<InputProcessor> out;
    if (Trim(text).empty())
        return out;
    for (const std::string& entry : SplitTopLevel(text)) {
        std::string name = entry;
        std::vector<std::pair<std::string, std::string>> params;
        std::size_t open = entry.find('(');
        if (open != std::string::npos) {
            // The entry contains at least the '(' here, so back() has a character to read. Once it
            // ends in ')', the length computed below can't go under zero: "scale(factor=2)" has 15
            // characters with '(' at 5, and 15 - 5 - 2 = 8 is the length of "factor=2".
            if (entry.back() != ')') {
                r.Error(path, "processor \"" + entry + "\" is missing its closing parenthesis");
                continue;
            }
            name = Trim(entry.substr(0, open));
            std::string inner = entry.substr(open + 1, entry.size() - open - 2);
            for (const std::string& p : SplitTopLevel(inner)) {
                std::size_t eq = p.find('=');
                if (eq == std::string::npos) {
                    r.Error(path, "processor parameter \"" + p + "\" needs name=value");
                    continue;
                }
                // Splits at the first '=' and lowers the key, because the names in `known` are
                // lower case. The value stays raw; ParseNumber trims it and would refuse the rest
                // of something like "1=2".
                params.emplace_back(Lower(Trim(p.substr(0, eq))), p.substr(eq + 1));
            }
        }
        InputProcessor proc;
        // Maps parameter names to the slots of `proc` they fill. The pointers refer to this local
        // `proc`, so it is copied into `out` only after the parameters have been written.
        std::vector<std::pair<const char*, float*>> known;
        std::string lname = Lower(name);
        if (lname == "invert") {
            proc.kind = InputProcessor::Kind::Invert;
        } else if (lname == "invertvector2") {
            proc.kind = InputProcessor::Kind::InvertVector2;
            known = {{"invertx", &proc.a}, {"inverty", &proc.b}};
        } else if (lname == "normalizevector2") {
            proc.kind = InputProcessor::Kind::NormalizeVector2;
        } else if (lname == "scale") {
            proc.kind = InputProcessor::Kind::Scale;
            known = {{"factor", &proc.a}};
        } else if (lname == "scalevector2") {
            proc.kind = InputProcessor::Kind::ScaleVector2;
            known = {{"x", &proc.a}, {"y", &proc.b}};
        } else if (lname == "clamp") {
            proc.kind = InputProcessor::Kind::Clamp;
            // The shared default of both parameters is 1, which would make a bare clamp run from 1
            // to 1. Setting the minimum to 0 makes the default range 0 to 1.
            proc.a = 0.0f;
            known = {{"min", &proc.a}, {"max", &proc.b}};
        } else {
            r.Error(path, "unknown processor \"" + name +
                              "\" (known: invert, invertVector2, normalizeVector2, scale, "
                              "scaleVector2, clamp)");
            continue;
        }
        // Parameters that are not given keep their defaults: "scaleVector2(x=2)" has a = 2 and b =
        // 1. For invert and normalizeVector2 the `known` list is empty, so a parameter there is
        // reported.
        for (const auto& [key, value] : params) {
            auto it = std::find_if(known.begin(), known.end(),
                                   [&key = key](const auto& k) { return key == k.first; });
            if (it == known.end()) {
                r.Error(path, "processor " + name + " has no parameter \"" + key + "\"");
                continue;
            }
            if (!ParseNumber(value, *it->second))
                r.Error(path, "processor " + name + " parameter " + key + " is not a number: \"" +
                                  Trim(value) + "\"");
        }
        out.push_back(proc);
    }
    return out;
}

// The value type an expectedControlType asks for; nullopt for "" (any).
std::optional<InputControlType> ExpectedType(const std::string& expected, bool& known) {
    // `known` tells the two nullopt results apart: an empty text means that no type is asked for,
    // while an unrecognised one clears `known` so that the caller can report it.
    known = true;
    std::string e = Lower(expected);
    if (e.empty())
        return std::nullopt;
    if (e == "button")
        return InputControlType::Button;
    if (e == "axis" || e == "analog")
        return InputControlType::Axis;
    if (e == "vector2" || e == "stick" || e == "dpad" || e == "delta")
        return InputControlType::Vector2;
    known = false;
    return std::nullopt;
}

// Separates only vectors from single numbers. Button and Axis pass for each other, since neither
// is Vector2, while Vector2 against either of them fails. Without an expected type, whatever is
// bound will do.
bool Compatible(std::optional<InputControlType> expected, InputControlType control) {
    if (!expected)
        return true;
    bool vectorWanted = *expected == InputControlType::Vector2;
    return vectorWanted == (control == InputControlType::Vector2);
}

}  // namespace

InputActionAsset::InputActionAsset() = default;

InputActionAsset::~InputActionAsset() {
    // Maps disable their actions without notices: listeners may be gone already.
    actionMaps_.clear();
}

namespace {
// Declared ahead of its definition because FromJson, which comes first, runs it as a check.
std::vector<std::unique_ptr<InputActionMap>> BuildMaps(InputActionAsset& asset, Reader& r);
}  // namespace

std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(std::string_view text,
                                                             const std::string& file) {
    // Through the files layer's reader, so that syntax, overflow, depth and encoding
    // problems, like the definition's own, name their line.
    JsonDocument doc;
    // Collects the problems of parsing, reading and building alike, so that they can be sorted and
    // thrown as one error.
    Problems problems;
    auto asset = std::make_unique<InputActionAsset>();
    if (doc.Parse(text, file, problems)) {
        Reader r;
        ReadDefinition(r, doc.Root(), *asset);
        // Building makes sense only on a cleanly read definition; otherwise a name left empty by a
        // type error would be reported a second time. The maps made here are dropped, as this run
        // is for its error reports, which still can be given line numbers.
        if (r.errors.empty())
            BuildMaps(*asset, r);
        ProblemLimit limit;
        for (const auto& e : r.errors) {
            // Finds the line by walking the problem's path through the document. Once the limit no
            // longer reports, the lookup is skipped and 0 stands in.
            const int line = limit.Reports() ? doc.LineOf(SplitPath(e.first)) : 0;
            limit.Add(problems, Problem{file, line, Reader::Text(e)});
        }
    }
    if (!problems.empty()) {
        SortProblems(problems);
        std::string message;
        for (const Problem& p : problems)
            message += (message.empty() ? "" : "\n") + p.ToString();
        throw FormatError(message);
    }
    // Runs BuildMaps again, this time keeping the maps. The same checks have just passed on the
    // same fields.
    asset->Build();
    // The asset's own name wins if it is already set; otherwise the definition's name is used.
    if (asset->GetName().empty())
        asset->SetName(asset->name);
    return asset;
}

// The path is passed along as the file name, so problems found in the text name the file they came
// from.
std::unique_ptr<InputActionAsset> InputActionAsset::FromFile(const std::filesystem::path& path) {
    return FromJson(ReadTextFile(path), path.string());
}

// Writes the definition fields, not the built maps, so run-time state such as enabled actions does
// not appear. Empty strings and false flags are written too, and the keys and type names are those
// ReadDefinition accepts, so the result can be read back.
Json InputActionAsset::ToJson() const {
    auto typeName = [](InputActionType t) {
        switch (t) {
            case InputActionType::Value:
                return "Value";
            case InputActionType::Button:
                return "Button";
            case InputActionType::PassThrough:
                return "PassThrough";
        }
        // Reached only if the field holds a number outside the enumerators.
        return "Value";
    };
    Json root = Json::object();
    root["name"] = name;
    root["maps"] = Json::array();
    for (const InputActionMapData& m : maps) {
        Json jm = Json::object();
        jm["name"] = m.name;
        jm["id"] = m.id;
        jm["actions"] = Json::array();
        for (const InputActionData& a : m.actions) {
            jm["actions"].push_back({{"name", a.name},
                                     {"type", typeName(a.type)},
                                     {"id", a.id},
                                     {"expectedControlType", a.expectedControlType},
                                     {"processors", a.processors},
                                     {"interactions", a.interactions}});
        }
        jm["bindings"] = Json::array();
        for (const InputBinding& b : m.bindings) {
            jm["bindings"].push_back({{"name", b.name},
                                      {"id", b.id},
                                      {"path", b.path},
                                      {"interactions", b.interactions},
                                      {"processors", b.processors},
                                      {"groups", b.groups},
                                      {"action", b.action},
                                      {"isComposite", b.isComposite},
                                      {"isPartOfComposite", b.isPartOfComposite}});
        }
        root["maps"].push_back(std::move(jm));
    }
    root["controlSchemes"] = Json::array();
    for (const InputControlScheme& s : controlSchemes) {
        Json js = {{"name", s.name}, {"bindingGroup", s.bindingGroup}, {"devices", Json::array()}};
        for (const auto& d : s.devices) {
            js["devices"].push_back(
                {{"devicePath", d.devicePath}, {"isOptional", d.isOptional}, {"isOR", d.isOR}});
        }
        root["controlSchemes"].push_back(std::move(js));
    }
    return root;
}

namespace {

// Builds the maps of a definition, reporting what is wrong with it to `r`.
std::vector<std::unique_ptr<InputActionMap>> BuildMaps(InputActionAsset& asset, Reader& r) {
    // Problems do not stop the work: faulty entries are skipped or kept in part so that later ones
    // are still checked. The returned maps may therefore be incomplete, and callers must look at
    // `r.errors` before keeping them.
    const auto& maps = asset.maps;
    const auto& controlSchemes = asset.controlSchemes;
    std::vector<std::unique_ptr<InputActionMap>> built;
    std::set<std::string> mapNames;
    std::set<std::string> ids;
    // The set is shared by the maps, actions and bindings of the whole asset, so an action and a
    // binding with the same id clash as well. The second use is the one reported; empty ids are
    // exempt.
    auto checkId = [&](const std::string& id, const std::string& path) {
        if (!id.empty() && !ids.insert(id).second)
            r.Error(path + "/id", "id \"" + id + "\" is used twice");
    };

    for (std::size_t mi = 0; mi < maps.size(); ++mi) {
        const InputActionMapData& data = maps[mi];
        std::string mpath = "maps/" + std::to_string(mi);
        // Names go into the set in lower case, so "Player" and "player" count as one map. Two such
        // maps could not be told apart by a lookup that ignores case.
        if (data.name.empty())
            r.Error(mpath + "/name", "a map needs a name");
        else if (!mapNames.insert(Lower(data.name)).second)
            r.Error(mpath + "/name", "map \"" + data.name + "\" is defined twice");
        checkId(data.id, mpath);
        auto map = std::make_unique<InputActionMap>(&asset, data.name, data.id);

        // What is known so far about one action. It is gathered while the bindings are walked and
        // handed over in one SetResolved call afterwards, because the value type may depend on the
        // first binding.
        struct ActionBuild {
            std::vector<InputAction::ResolvedBinding> resolved;
            std::optional<InputControlType> expected;
            std::optional<InputControlType> firstBound;
            std::vector<InputProcessor> processors;
        };
        // Has one entry per action at the same index as data.actions, and is not resized later, so
        // references into it stay good through the binding loop.
        std::vector<ActionBuild> builds(data.actions.size());
        std::set<std::string> actionNames;
        for (std::size_t ai = 0; ai < data.actions.size(); ++ai) {
            const InputActionData& a = data.actions[ai];
            std::string apath = mpath + "/actions/" + std::to_string(ai);
            if (a.name.empty())
                r.Error(apath + "/name", "an action needs a name");
            else if (!actionNames.insert(Lower(a.name)).second)
                r.Error(apath + "/name",
                        "action \"" + a.name + "\" is defined twice in map \"" + data.name + "\"");
            checkId(a.id, apath);
            bool known = true;
            builds[ai].expected = ExpectedType(a.expectedControlType, known);
            if (!known)
                r.Error(apath + "/expectedControlType",
                        "unknown control type \"" + a.expectedControlType +
                            "\" (expected Button, Axis, Analog, Vector2, Stick, Dpad, Delta or "
                            "empty)");
            if (!Trim(a.interactions).empty())
                r.Error(apath + "/interactions",
                        "interactions are not supported (\"" + a.interactions + "\")");
            builds[ai].processors = ParseProcessors(a.processors, apath + "/processors", r);
            // Added even when the action had problems, so that the map's actions stay in step with
            // `builds`, which SetResolved below relies on.
            map->AddAction(a.name, a.type, a.id, a.expectedControlType);
        }
        // Finds an action by name, by exact id or by "map/action", and the first match in list
        // order wins. In map "Player" both "Move" and "Player/Move" find the action "Move"; -1
        // means none.
        auto actionIndex = [&](const std::string& ref) -> int {
            for (std::size_t ai = 0; ai < data.actions.size(); ++ai) {
                const InputActionData& a = data.actions[ai];
                if (SameText(a.name, ref) || (!a.id.empty() && a.id == ref) ||
                    SameText(data.name + "/" + a.name, ref))
                    return static_cast<int>(ai);
            }
            return -1;
        };

        int compositeAction = -1;  // the open composite's action
        int compositeIndex = -1;   // its place in that action's resolved list
        // Works together with compositeAction. Open with a valid action means parts can be
        // attached; open with -1 means the composite was refused, so its parts are skipped instead
        // of each adding a follow-on error.
        bool compositeOpen = false;
        for (std::size_t bi = 0; bi < data.bindings.size(); ++bi) {
            const InputBinding& b = data.bindings[bi];
            std::string bpath = mpath + "/bindings/" + std::to_string(bi);
            checkId(b.id, bpath);
            if (!Trim(b.interactions).empty())
                r.Error(bpath + "/interactions",
                        "interactions are not supported (\"" + b.interactions + "\")");
            // Parsed before the kind of binding is known, so mistakes in the text are reported
            // even for a binding without an action.
            auto processors = ParseProcessors(b.processors, bpath + "/processors", r);

            if (b.isPartOfComposite) {
                if (!compositeOpen) {
                    r.Error(bpath, "a composite part must follow its composite binding");
                    continue;
                }
                if (compositeAction < 0)
                    continue;  // the composite's own error was reported
                auto& target = builds[static_cast<std::size_t>(compositeAction)];
                // Looked up by index for each part. A pointer could not be noted when the
                // composite is first seen, since the entry is moved into the list only at the end
                // of that round.
                auto& composite = target.resolved[static_cast<std::size_t>(compositeIndex)];
                // A part may leave its action empty and then follows its composite. If it does
                // name one, by name, id or "map/action", it must resolve to the same action.
                if (!b.action.empty() && actionIndex(b.action) != compositeAction)
                    r.Error(bpath + "/action",
                            "a composite part must drive its composite's action");
                std::string part = Lower(b.name);
                // The position in these lists is the slot number stored in the part, as laid out
                // in ResolvedBinding::Part, so their order must not change. "left" gives slot 2 of
                // a 2D composite and "positive" gives slot 1 of a 1D one.
                static const char* k2D[] = {"up", "down", "left", "right"};
                static const char* k1D[] = {"negative", "positive"};
                int slot = -1;
                if (composite.twoD) {
                    for (int s = 0; s < 4; ++s)
                        slot = part == k2D[s] ? s : slot;
                } else {
                    for (int s = 0; s < 2; ++s)
                        slot = part == k1D[s] ? s : slot;
                }
                if (slot < 0) {
                    r.Error(
                        bpath + "/name",
                        "unknown composite part \"" + b.name + "\" (expected " +
                            (composite.twoD ? "up, down, left or right" : "negative or positive") +
                            ")");
                    continue;
                }
                std::string error;
                auto control = ParseControlPath(b.path, error);
                if (!control) {
                    r.Error(bpath + "/path", error);
                    continue;
                }
                // A part fills one direction of its composite and so has to deliver a single
                // number.
                if (control->type == InputControlType::Vector2) {
                    r.Error(bpath + "/path", "a composite part needs a button or axis control, \"" +
                                                 b.path + "\" is a Vector2");
                    continue;
                }
                InputAction::ResolvedBinding::Part p;
                p.binding = static_cast<int>(bi);
                p.slot = slot;
                p.control = *control;
                p.processors = std::move(processors);
                // Several parts may share a slot, for instance two keys both named "up"; they are
                // all kept, each with its own processors.
                composite.parts.push_back(std::move(p));
                continue;
            }

            // A binding that is not a part ends the open composite, so parts have to come directly
            // after the composite they belong to.
            compositeOpen = false;
            compositeAction = -1;
            if (b.action.empty())
                continue;  // an unassigned binding drives nothing
            int ai = actionIndex(b.action);
            if (ai < 0) {
                r.Error(bpath + "/action",
                        "no action \"" + b.action + "\" in map \"" + data.name + "\"");
                // Leaves the composite open with compositeAction at -1, so the parts that follow
                // are passed over quietly and the missing action is reported once.
                if (b.isComposite)
                    compositeOpen = true;
                continue;
            }
            ActionBuild& target = builds[static_cast<std::size_t>(ai)];
            InputAction::ResolvedBinding rb;
            rb.binding = static_cast<int>(bi);
            rb.processors = std::move(processors);
            InputControlType boundType;
            if (b.isComposite) {
                // Set before the kind is checked, so that the parts of an unknown composite are
                // skipped without reports of their own.
                compositeOpen = true;
                // Separates the kind from its parameters: "2DVector(mode=2)" becomes "2dvector"
                // and "(mode=2)". The parameter text is compared as a whole below, so case does
                // not matter but a space inside it does: "(mode = 2)" is reported.
                std::string kind = Lower(Trim(b.path));
                std::string params;
                std::size_t open = kind.find('(');
                if (open != std::string::npos) {
                    params = kind.substr(open);
                    kind = Trim(kind.substr(0, open));
                }
                if (kind == "2dvector" || kind == "dpad") {
                    rb.twoD = true;
                    // Modes: 0 or 2 keep the raw vector, 1 (the default) normalises diagonals.
                    if (params == "(mode=0)" || params == "(mode=2)")
                        rb.normalize = false;
                    else if (!params.empty() && params != "(mode=1)")
                        r.Error(bpath + "/path", "unknown composite parameters " + params);
                    boundType = InputControlType::Vector2;
                } else if (kind == "1daxis" || kind == "axis") {
                    rb.twoD = false;
                    // A 1D composite takes no parameters here, so parentheses of any content after
                    // its kind are reported.
                    if (!params.empty())
                        r.Error(bpath + "/path", "unknown composite parameters " + params);
                    boundType = InputControlType::Axis;
                } else {
                    r.Error(bpath + "/path", "unknown composite \"" + b.path +
                                                 "\" (expected 2DVector, Dpad or 1DAxis)");
                    continue;
                }
                rb.composite = true;
                compositeAction = ai;
                // The place this composite will take once it is pushed at the end of the round. It
                // holds only if nothing is added to target.resolved in between and the binding
                // passes the type check.
                compositeIndex = static_cast<int>(target.resolved.size());
            } else {
                std::string error;
                auto control = ParseControlPath(b.path, error);
                if (!control) {
                    r.Error(bpath + "/path", error);
                    continue;
                }
                rb.control = *control;
                boundType = control->type;
            }
            // Compares what the binding delivers with what the action asks for. A 2DVector
            // composite on an action that expects Axis is refused, while a button control on it
            // passes.
            if (!Compatible(target.expected, boundType)) {
                r.Error(bpath + "/path",
                        fmt::format("\"{}\" delivers {} but action \"{}\" expects {}", b.path,
                                    ControlTypeName(boundType), data.actions[ai].name,
                                    data.actions[ai].expectedControlType));
                // The composite was not added, so compositeIndex points past the end of the list.
                // Clearing the action keeps the parts that follow from using it.
                if (b.isComposite)
                    compositeAction = -1;
                continue;
            }
            // The first binding that is accepted sets the type for an action without an expected
            // one. Later bindings don't change it and, with nothing expected, are not compared
            // with it.
            if (!target.firstBound)
                target.firstBound = boundType;
            target.resolved.push_back(std::move(rb));
        }

        // Relies on Actions() listing the actions in the order AddAction received them, since
        // `builds` is matched to them by index.
        auto actions = map->Actions();
        for (std::size_t ai = 0; ai < builds.size(); ++ai) {
            ActionBuild& ab = builds[ai];
            // The expected type comes first, then that of the first accepted binding. With
            // neither, a Button action gets Button and the other types get Axis, so an unbound
            // action still has a definite value type.
            InputControlType valueType;
            if (ab.expected)
                valueType = *ab.expected;
            else if (ab.firstBound)
                valueType = *ab.firstBound;
            else
                valueType = data.actions[ai].type == InputActionType::Button
                                ? InputControlType::Button
                                : InputControlType::Axis;
            actions[ai]->SetResolved(std::move(ab.resolved), valueType, std::move(ab.processors));
        }
        // A copy, because the asset keeps its own bindings for ToJson and later builds. The order
        // must stay the same: the binding numbers stored in the resolved entries are positions in
        // this list.
        std::vector<InputBinding> bindings = data.bindings;
        map->SetBindings(std::move(bindings));
        built.push_back(std::move(map));
    }

    // Control schemes are only checked here and add nothing to the maps. The name must not be
    // empty and each device path must be one ParseDeviceLayout knows; the binding group is not
    // examined.
    for (std::size_t si = 0; si < controlSchemes.size(); ++si) {
        const InputControlScheme& s = controlSchemes[si];
        std::string spath = "controlSchemes/" + std::to_string(si);
        if (s.name.empty())
            r.Error(spath + "/name", "a control scheme needs a name");
        for (std::size_t di = 0; di < s.devices.size(); ++di) {
            if (!ParseDeviceLayout(s.devices[di].devicePath))
                r.Error(spath + "/devices/" + std::to_string(di) + "/devicePath",
                        "unknown device \"" + s.devices[di].devicePath +
                            "\" (expected <Keyboard>, <Mouse>, <Touchscreen>, <Gamepad>, "
                            "<Joystick> or <Pointer>)");
        }
    }

    return built;
}

}  // namespace

// Builds the new maps to the side and replaces the old ones only when there were no problems, so a
// throw leaves actionMaps_ as it was. A success destroys the previous maps, so map and action
// pointers obtained earlier must be fetched again.
void InputActionAsset::Build() {
    Reader r;
    auto built = BuildMaps(*this, r);
    if (!r.errors.empty())
        ThrowErrors(r);
    actionMaps_ = std::move(built);
}

// Runs the same checks as Build, but drops the maps and leaves actionMaps_ alone. Problems go to
// `ctx` instead of being thrown.
void InputActionAsset::Validate(ReadContext& ctx) {
    Reader r;
    BuildMaps(*this, r);
    for (const auto& [path, message] : r.errors) {
        const std::vector<std::string> parts = SplitPath(path);
        // Steps into the place of the problem so that `ctx` can locate it. "maps/0/name" takes
        // three pushes, and the loop after the report pops just as many, leaving the context where
        // it was for the next problem.
        for (const std::string& part : parts)
            ctx.Push(part);
        ctx.Error(Reader::Text({path, message}));
        for (std::size_t k = 0; k < parts.size(); ++k)
            ctx.Pop();
    }
}

// The pointers don't own their maps and hold until the next successful Build or the end of the
// asset.
std::vector<InputActionMap*> InputActionAsset::ActionMaps() const {
    std::vector<InputActionMap*> out;
    for (const auto& m : actionMaps_)
        out.push_back(m.get());
    return out;
}

// Checks the maps in definition order, by name or by exact id. A map without an id can't be found
// by an empty text through its id. Not finding one gives null, or ArgumentError if the caller
// asked for a throw.
InputActionMap* InputActionAsset::FindActionMap(std::string_view nameOrId,
                                                bool throwIfNotFound) const {
    for (const auto& m : actionMaps_) {
        if (SameText(m->Name(), nameOrId) || (!m->Id().empty() && m->Id() == nameOrId))
            return m.get();
    }
    if (throwIfNotFound)
        throw ArgumentError("Cannot find action map '" + std::string(nameOrId) + "' in actions '" +
                            name + "'");
    return nullptr;
}

InputAction* InputActionAsset::FindAction(std::string_view path, bool throwIfNotFound) const {
    // Splits at the first slash: "Player/Move" looks for "Move" in the map "Player" alone, and the
    // part before the slash may also be a map's id. Without a slash the maps are tried in order,
    // so if two maps have a "Jump", the earlier one wins.
    std::size_t slash = path.find('/');
    if (slash != std::string_view::npos) {
        if (InputActionMap* map = FindActionMap(path.substr(0, slash))) {
            if (InputAction* a = map->FindAction(path.substr(slash + 1)))
                return a;
        }
    } else {
        for (const auto& m : actionMaps_) {
            if (InputAction* a = m->FindAction(path))
                return a;
        }
    }
    if (throwIfNotFound)
        throw ArgumentError("Cannot find action '" + std::string(path) + "' in actions '" + name +
                            "'");
    return nullptr;
}

// Lists the actions map by map in definition order. The pointers have the same lifetime as those
// from ActionMaps.
std::vector<InputAction*> InputActionAsset::AllActions() const {
    std::vector<InputAction*> out;
    for (const auto& m : actionMaps_) {
        auto actions = m->Actions();
        out.insert(out.end(), actions.begin(), actions.end());
    }
    return out;
}

// Compares addresses and does not read through `action`. An action of the same name from another
// asset is therefore not contained.
bool InputActionAsset::Contains(const InputAction* action) const {
    auto all = AllActions();
    return std::find(all.begin(), all.end(), action) != all.end();
}

void InputActionAsset::Enable() {
    for (const auto& m : actionMaps_)
        m->Enable();
}

void InputActionAsset::Disable() {
    for (const auto& m : actionMaps_)
        m->Disable();
}

// One enabled map is enough for true, so this does not tell that the whole asset is enabled. An
// asset without maps gives false.
bool InputActionAsset::Enabled() const {
    return std::any_of(actionMaps_.begin(), actionMaps_.end(),
                       [](const auto& m) { return m->Enabled(); });
}

// Searches the definition field directly, so it works before Build too. The result is a position
// in controlSchemes, the first match if names repeat, or -1 when there is none.
int InputActionAsset::FindControlSchemeIndex(std::string_view schemeName) const {
    for (std::size_t i = 0; i < controlSchemes.size(); ++i) {
        if (SameText(controlSchemes[i].name, schemeName))
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace ck
