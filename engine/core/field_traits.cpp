/*
 * Reads and writes the field values that need no template parameter: numbers, records, rotations,
 * colours and curves. The templates in field_traits.hpp call in here, and records call back out
 * through the read and write functions of their registered fields. Readers report to the
 * ReadContext and return false; they assign the caller's value only on success, except ReadRecord,
 * which fills the record in place. Finite floats go through FloatJson, so their text stays short
 * and still reads back exactly.
 */
#include "engine/core/field_traits.hpp"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include <charconv>
#include <cstdlib>
#include <system_error>

#include "engine/core/suggest.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/rotation.hpp"

namespace ck {

namespace detail {

std::string UnknownEnumValue(const std::string& value, const EnumInfo* info) {
    if (!info)
        return "unknown value \"" + value + "\" of enumeration";
    std::vector<std::string> names;
    for (const auto& [name, v] : info->values)
        names.push_back(name);
    return "unknown value \"" + value + "\" of " + info->name + DidYouMean(value, names) +
           " (values: " + JoinNames(names) + ")";
}

}  // namespace detail

// The switch has no default so that a compiler can warn when a new kind is left out; the last
// return covers a value outside the enumeration.
const char* FieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool:
            return "bool";
        case FieldKind::Int:
            return "int";
        case FieldKind::Float:
            return "float";
        case FieldKind::String:
            return "string";
        case FieldKind::Enum:
            return "enum";
        case FieldKind::Vector2:
            return "Vector2";
        case FieldKind::Vector3:
            return "Vector3";
        case FieldKind::Vector4:
            return "Vector4";
        case FieldKind::Vector2Int:
            return "Vector2Int";
        case FieldKind::Vector3Int:
            return "Vector3Int";
        case FieldKind::Quaternion:
            return "Quaternion";
        case FieldKind::Color:
            return "Color";
        case FieldKind::Curve:
            return "AnimationCurve";
        case FieldKind::List:
            return "list";
        case FieldKind::Reference:
            return "reference";
        case FieldKind::Event:
            return "event";
        case FieldKind::Record:
            return "record";
        case FieldKind::Custom:
            return "value";
    }
    return "value";
}

namespace detail {

namespace {
// The double nearest to `text`, a number fmt wrote.
double NearestDouble(char* text, char* end) {
    double nearest = 0;
#if defined(__cpp_lib_to_chars)
    // from_chars works on the range as given, while strtod needs a terminator written at end, so
    // callers must leave one spare byte after the text.
    std::from_chars(text, end, nearest);
#else
    *end = '\0';
    nearest = std::strtod(text, nullptr);
#endif
    return nearest;
}
}  // namespace

// 0.1f, for example, prints as "0.1"; the double nearest to that casts back to 0.1f, so 0.1 is
// returned. Infinity and NaN have no digits to shorten and are passed on as they are.
Json FloatJson(float value) {
    if (!std::isfinite(value))
        return static_cast<double>(value);
    // The shortest decimal text that reads back as this float, then the double nearest to
    // that text: a writer of shortest digits prints that double with the same digits.
    char text[40];
    char* end = fmt::format_to_n(text, sizeof text - 1, "{}", value).out;
    double nearest = NearestDouble(text, end);
    if (static_cast<float>(nearest) == value)
        return nearest;
    // Readers go through double, and rounding twice can miss (of all floats only
    // +-7.038531e-26 do): take the fewest digits that survive it.
    for (int digits = 1; digits <= 17; ++digits) {
        end = fmt::format_to_n(text, sizeof text - 1, "{:.{}g}", static_cast<double>(value), digits)
                  .out;
        nearest = NearestDouble(text, end);
        if (static_cast<float>(nearest) == value)
            return nearest;
    }
    return static_cast<double>(value);
}

// Takes integers as well as fractions. what completes the message "expected ...", and out is
// untouched on failure; narrower ranges are the caller's to check.
bool ReadNumber(const Json& j, double& out, ReadContext& ctx, const char* what) {
    if (!j.is_number()) {
        ctx.Error(fmt::format("expected {}", what));
        return false;
    }
    double d = j.get<double>();
    if (!std::isfinite(d)) {
        ctx.Error("number is not finite");
        return false;
    }
    out = d;
    return true;
}

Json WriteRecord(const TypeInfo& type, const void* value, WriteContext& ctx) {
    Json out = Json::object();
    type.ForEachField(const_cast<void*>(value),
                      [&](const FieldInfo& f, void* owner) { out[f.name] = f.write(owner, ctx); });
    return out;
}

// Writes straight into value, field by field, so a failure leaves the fields already read changed;
// the record traits pass a copy for that reason. Keys of j that match no field are not looked at.
bool ReadRecord(const TypeInfo& type, void* value, const Json& j, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("expected an object of " + type.Name());
        return false;
    }
    bool ok = true;
    type.ForEachField(value, [&](const FieldInfo& f, void* owner) {
        auto it = j.find(f.name);
        if (it == j.end())
            return;  // absent members keep their defaults
        PathScope scope(ctx, f.name);
        // The read comes before && ok so that fields after a bad one are still checked.
        ok = f.read(owner, *it, ctx) && ok;
    });
    return ok;
}

void VisitRecordRefs(const TypeInfo& type, void* value, RefVisitor& visitor) {
    type.VisitRefs(value, visitor);
}

// Type() in the record traits dereferences its pointer right after this call, so it has to throw.
void ThrowUnregisteredValue(const std::type_info& type) {
    throw InvalidOperationError("field value type is not registered: " + CppTypeName(type));
}

}  // namespace detail

// A list of three is taken as Euler angles; everything else goes through ReadVec as x, y, z, w, so
// an object {"w": 1} gives the identity because absent components are 0.
bool FieldTraits<glm::quat>::Read(const Json& j, glm::quat& q, ReadContext& ctx) {
    if (j.is_array() && j.size() == 3) {
        glm::vec3 euler;
        if (!detail::ReadVec(j, euler, ctx))
            return false;
        q = Euler(euler.x, euler.y, euler.z);
        return true;
    }
    glm::vec4 v;
    if (!detail::ReadVec(j, v, ctx))
        return false;
    // The glm constructor takes w first, while the JSON order has it last.
    glm::quat r(v.w, v.x, v.y, v.z);
    float len = glm::length(r);
    // The result is normalised, so [0, 0, 0, 2] becomes [0, 0, 0, 1]. A length near zero gives no
    // usable direction to divide out.
    if (len < 1e-6f) {
        ctx.Error("quaternion has zero length");
        return false;
    }
    q = r / len;
    return true;
}

bool FieldTraits<Color>::Read(const Json& j, Color& c, ReadContext& ctx) {
    if (j.is_string()) {
        Color parsed;
        if (!Color::TryParseHex(j.get<std::string>(), parsed)) {
            ctx.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
            return false;
        }
        c = parsed;
        return true;
    }
    if (j.is_array() && j.size() == 3) {
        glm::vec3 v;
        if (!detail::ReadVec(j, v, ctx))
            return false;
        c = Color{v.x, v.y, v.z, 1.0f};
        return true;
    }
    // Caught before ReadVec so that the message offers the other colour forms, not just a list of
    // four.
    if (j.is_array() && j.size() != 4) {
        ctx.Error("expected a list of 3 or 4 numbers (r, g, b[, a]) or \"#RRGGBB[AA]\"");
        return false;
    }
    glm::vec4 v;
    if (!detail::ReadVec(j, v, ctx))
        return false;
    c = Color{v.x, v.y, v.z, v.w};
    return true;
}

Json FieldTraits<AnimationCurve>::Write(const AnimationCurve& c, WriteContext&) {
    Json keys = Json::array();
    for (const Keyframe& k : c.Keys()) {
        keys.push_back(
            Json::array({detail::FloatJson(k.time), detail::FloatJson(k.value),
                         detail::FloatJson(k.inTangent), detail::FloatJson(k.outTangent)}));
    }
    return Json{{"keys", keys}};
}

bool FieldTraits<AnimationCurve>::Read(const Json& j, AnimationCurve& c, ReadContext& ctx) {
    // The tests run in this order because j["keys"] on a const object needs the key to exist.
    if (!j.is_object() || !j.contains("keys") || !j["keys"].is_array()) {
        ctx.Error("expected a curve {\"keys\": [[time, value, inTangent, outTangent], ...]}");
        return false;
    }
    AnimationCurve curve;
    bool ok = true;
    const Json& keys = j["keys"];
    for (std::size_t i = 0; i < keys.size(); ++i) {
        PathScope scope(ctx, "keys");
        PathScope index(ctx, std::to_string(i));
        const Json& k = keys[i];
        if (!k.is_array() || k.size() < 2 || k.size() > 4) {
            ctx.Error("a key is [time, value] or [time, value, inTangent, outTangent]");
            ok = false;
            continue;
        }
        // Tangents that a key leaves out stay 0: [1, 5] is time 1 and value 5 with both tangents
        // 0.
        double v[4] = {0, 0, 0, 0};
        for (std::size_t n = 0; n < k.size(); ++n)
            ok = detail::ReadNumber(k[n], v[n], ctx, "a number") && ok;
        // After the first failure no more keys are added, but the loop goes on to check the rest.
        // Times are narrowed to float first, so two that differ only beyond float precision arrive
        // as equal. A negative result from AddKey is taken as a duplicate time.
        if (ok && curve.AddKey(Keyframe{static_cast<float>(v[0]), static_cast<float>(v[1]),
                                        static_cast<float>(v[2]), static_cast<float>(v[3])}) < 0) {
            ctx.Error("two keys at the same time");
            ok = false;
        }
    }
    if (ok)
        c = std::move(curve);
    return ok;
}

}  // namespace ck
