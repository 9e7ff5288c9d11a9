/*
 * Chooses at compile time how a value of a given C++ type becomes JSON and comes back. Each
 * FieldTraits specialisation offers a kind, Write and Read, and those that may hold references add
 * VisitRefs; lists, vectors and enums lean on the traits of what they contain, records on their
 * registered TypeInfo. A failed Read reports to the ReadContext, returns false and leaves the old
 * value in place, except for self-serializing types, whose own ReadField decides.
 */
#pragma once
// How each kind of field value is read from and written to JSON, and which references
// it holds. Specialise FieldTraits<V> (or give V the members ReadField / WriteField /
// VisitRefs) to make a new value type usable as a registered field.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/field_context.hpp"
#include "engine/core/field_kind.hpp"
#include "engine/core/json.hpp"
#include "engine/core/object.hpp"
#include "engine/math/color.hpp"
#include "engine/math/curve.hpp"

namespace ck {

// Registered enumerations: names in declaration order with their values.
struct EnumInfo {
    std::string name;  // qualified
    std::vector<std::pair<std::string, std::int64_t>> values;
    // type_index has no default constructor, so void stands for no type yet.
    std::type_index cppType = typeid(void);
    const std::string* NameOf(std::int64_t value) const;
    const std::int64_t* ValueOf(std::string_view name) const;
};
// Null for a type that is not registered. Enums then fall back to plain numbers, while records
// throw in Type().
const EnumInfo* FindEnum(std::type_index type);
const TypeInfo* FindRecordType(std::type_index type);

// Value types that read and write themselves (events, custom records).
template <class V>
concept SelfSerializing = requires(V& v, const V& cv, const Json& j, ReadContext& r,
                                   WriteContext& w, RefVisitor& visitor) {
    { v.ReadField(j, r) } -> std::same_as<bool>;
    { cv.WriteField(w) } -> std::same_as<Json>;
    // All three members are needed, even where a type holds no references. A class lacking one
    // does not satisfy the concept and is taken for a plain record, which fails at run time unless
    // it is registered.
    v.VisitRefs(visitor);
};

namespace detail {
// A float as the JSON number whose shortest text reads back to the same float, so 0.1f is
// written 0.1 rather than the 0.10000000149011612 of its exact double value.
Json FloatJson(float value);
bool ReadNumber(const Json& j, double& out, ReadContext& ctx, const char* what);
// Declared ahead because the vector traits call this pair, whose bodies at the end in turn need
// the component's FieldTraits.
template <int N, class T, glm::qualifier Q>
bool ReadVec(const Json& j, glm::vec<N, T, Q>& out, ReadContext& ctx);
template <int N, class T, glm::qualifier Q>
Json WriteVec(const glm::vec<N, T, Q>& v);
Json WriteRecord(const TypeInfo& type, const void* value, WriteContext& ctx);
bool ReadRecord(const TypeInfo& type, void* value, const Json& j, ReadContext& ctx);
void VisitRecordRefs(const TypeInfo& type, void* value, RefVisitor& visitor);
[[noreturn]] void ThrowUnregisteredValue(const std::type_info& type);
}  // namespace detail

// There is no general definition, so a type that matches no specialisation below is a compile
// error. Enable is the slot for the enable_if conditions of the integer, floating-point and enum
// versions.
template <class V, class Enable = void>
struct FieldTraits;

// Separate from the integers because std::is_integral is true for bool too; the numbers 0 and 1
// are refused here.
template <>
struct FieldTraits<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static Json Write(const bool& v, WriteContext&) { return v; }
    static bool Read(const Json& j, bool& v, ReadContext& ctx) {
        if (!j.is_boolean()) {
            ctx.Error("expected true or false");
            return false;
        }
        v = j.get<bool>();
        return true;
    }
};

// Ranges are checked before the cast to V, so a value that does not fit is an error, not a wrapped
// number: 300 for a std::uint8_t exceeds 255 and is refused.
template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    static constexpr FieldKind kind = FieldKind::Int;
    static Json Write(const V& v, WriteContext&) { return v; }
    static bool Read(const Json& j, V& v, ReadContext& ctx) {
        if (j.is_number_integer()) {
            // Signed and unsigned JSON integers are each compared in their own 64-bit type, so
            // values above the signed maximum survive for an unsigned V.
            if (j.is_number_unsigned()) {
                auto u = j.get<std::uint64_t>();
                if (u <= static_cast<std::uint64_t>(std::numeric_limits<V>::max())) {
                    v = static_cast<V>(u);
                    return true;
                }
            } else {
                auto s = j.get<std::int64_t>();
                // The s < 0 test must come before the cast to unsigned, which would turn -1 into a
                // huge number. For an unsigned V the minimum is 0 and rejects negatives already.
                if (s >= static_cast<std::int64_t>(std::numeric_limits<V>::min()) &&
                    (s < 0 || static_cast<std::uint64_t>(s) <=
                                  static_cast<std::uint64_t>(std::numeric_limits<V>::max()))) {
                    v = static_cast<V>(s);
                    return true;
                }
            }
            ctx.Error("integer out of range");
            return false;
        }
        if (j.is_number_float()) {
            double d = j.get<double>();
            // Whole numbers written as fractions are accepted: 3.0 reads as 3, while 2.5 is
            // refused.
            if (std::isfinite(d) && std::floor(d) == d) {
                // Bounds as powers of two: exact in a double, unlike max() of 64-bit types.
                const double limit = std::ldexp(1.0, std::numeric_limits<V>::digits);
                const double lowest = std::is_signed_v<V> ? -limit : 0.0;
                // digits leaves out the sign bit: 31 for a 32-bit int gives -2147483648 <= d <
                // 2147483648, and 8 for std::uint8_t gives 0 <= d < 256.
                if (d >= lowest && d < limit) {
                    v = static_cast<V>(d);
                    return true;
                }
                ctx.Error("integer out of range");
                return false;
            }
            ctx.Error("expected an integer");
            return false;
        }
        ctx.Error("expected an integer");
        return false;
    }
};

template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_floating_point_v<V>>> {
    static constexpr FieldKind kind = FieldKind::Float;
    static Json Write(const V& v, WriteContext&) {
        if constexpr (std::is_same_v<V, float>) {
            return detail::FloatJson(v);
        } else {
            return v;
        }
    }
    static bool Read(const Json& j, V& v, ReadContext& ctx) {
        double d = 0;
        if (!detail::ReadNumber(j, d, ctx, "a number"))
            return false;
        // Anything below FLT_MAX plus half a step rounds to a finite float (the shortest text
        // of FLT_MAX, 3.4028235e+38, is itself a little above FLT_MAX).
        constexpr double kFloatLimit = 0x1.ffffffp127;
        // The limit lies halfway between FLT_MAX and the next power of two and would itself round
        // to infinity, hence >=. So 3.4028235e38 passes and becomes FLT_MAX, while 3.5e38 is
        // refused.
        if (std::is_same_v<V, float> && std::fabs(d) >= kFloatLimit) {
            ctx.Error("number out of range for a float");
            return false;
        }
        v = static_cast<V>(d);
        return true;
    }
};

template <>
struct FieldTraits<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
    static Json Write(const std::string& v, WriteContext&) { return v; }
    static bool Read(const Json& j, std::string& v, ReadContext& ctx) {
        if (!j.is_string()) {
            ctx.Error("expected a string");
            return false;
        }
        v = j.get<std::string>();
        return true;
    }
};

// Written by name when the value has a registered one, otherwise as a number. Read takes both
// forms, but a name only if the enumeration is registered.
template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_enum_v<V>>> {
    static constexpr FieldKind kind = FieldKind::Enum;
    using U = std::underlying_type_t<V>;
    static Json Write(const V& v, WriteContext&) {
        const EnumInfo* info = FindEnum(typeid(V));
        if (info) {
            if (const std::string* name = info->NameOf(static_cast<std::int64_t>(v)))
                return *name;
        }
        return static_cast<std::int64_t>(v);  // flag combinations and unnamed values
    }
    static bool Read(const Json& j, V& v, ReadContext& ctx) {
        const EnumInfo* info = FindEnum(typeid(V));
        if (j.is_string()) {
            const std::int64_t* value = info ? info->ValueOf(j.get<std::string>()) : nullptr;
            if (!value) {
                ctx.Error("unknown value \"" + j.get<std::string>() + "\" of " +
                          (info ? info->name : std::string("enumeration")));
                return false;
            }
            v = static_cast<V>(*value);
            return true;
        }
        // Reading through the underlying type brings its range check along. The number is not
        // compared with the registered values, because Write emits unnamed ones and they must read
        // back.
        U raw{};
        if (!FieldTraits<U>::Read(j, raw, ctx))
            return false;
        v = static_cast<V>(raw);
        return true;
    }
};

template <int N, class T, glm::qualifier Q>
struct FieldTraits<glm::vec<N, T, Q>> {
    static constexpr FieldKind kind =
        std::is_integral_v<T>
            ? (N == 2 ? FieldKind::Vector2Int : FieldKind::Vector3Int)
            : (N == 2 ? FieldKind::Vector2 : (N == 3 ? FieldKind::Vector3 : FieldKind::Vector4));
    static Json Write(const glm::vec<N, T, Q>& v, WriteContext&) { return detail::WriteVec(v); }
    static bool Read(const Json& j, glm::vec<N, T, Q>& v, ReadContext& ctx) {
        return detail::ReadVec(j, v, ctx);
    }
};

// Quaternions are written as [x, y, z, w]; three numbers read as Euler degrees.
template <>
struct FieldTraits<glm::quat> {
    static constexpr FieldKind kind = FieldKind::Quaternion;
    static Json Write(const glm::quat& q, WriteContext&) {
        return Json::array({detail::FloatJson(q.x), detail::FloatJson(q.y), detail::FloatJson(q.z),
                            detail::FloatJson(q.w)});
    }
    static bool Read(const Json& j, glm::quat& q, ReadContext& ctx);
};

// As a class, Color would otherwise match the record traits. It is written as four numbers even if
// it was read from a hex string or a list of three.
template <>
struct FieldTraits<Color> {
    static constexpr FieldKind kind = FieldKind::Color;
    static Json Write(const Color& c, WriteContext&) {
        return Json::array({detail::FloatJson(c.r), detail::FloatJson(c.g), detail::FloatJson(c.b),
                            detail::FloatJson(c.a)});
    }
    static bool Read(const Json& j, Color& c, ReadContext& ctx);
};

// Curves: {"keys": [[time, value, inTangent, outTangent], ...]}.
template <>
struct FieldTraits<AnimationCurve> {
    static constexpr FieldKind kind = FieldKind::Curve;
    static Json Write(const AnimationCurve& c, WriteContext&);
    static bool Read(const Json& j, AnimationCurve& c, ReadContext& ctx);
};

template <class V>
struct FieldTraits<std::vector<V>> {
    static constexpr FieldKind kind = FieldKind::List;
    using Element = V;
    static Json Write(const std::vector<V>& list, WriteContext& ctx) {
        Json out = Json::array();
        for (const V& item : list)
            out.push_back(FieldTraits<V>::Write(item, ctx));
        return out;
    }
    // Builds a new list, so V must be default-constructible and the old contents are replaced, not
    // merged. One bad element keeps the old list, but the others are still read so that their
    // errors show.
    static bool Read(const Json& j, std::vector<V>& list, ReadContext& ctx) {
        if (!j.is_array()) {
            ctx.Error("expected a list");
            return false;
        }
        std::vector<V> items(j.size());
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            PathScope scope(ctx, std::to_string(i));
            ok = FieldTraits<V>::Read(j[i], items[i], ctx) && ok;
        }
        if (ok)
            list = std::move(items);
        return ok;
    }
    // Present for any element type and does nothing when the elements have no VisitRefs, so
    // kHoldsRefs is true even for a list of ints.
    static void VisitRefs(std::vector<V>& list, RefVisitor& visitor) {
        if constexpr (requires(V & v) { FieldTraits<V>::VisitRefs(v, visitor); }) {
            for (V& item : list)
                FieldTraits<V>::VisitRefs(item, visitor);
        }
    }
};

template <class T>
struct FieldTraits<Ref<T>> {
    static constexpr FieldKind kind = FieldKind::Reference;
    using Target = T;
    static Json Write(const Ref<T>& ref, WriteContext& ctx) {
        return ctx.WriteRef(ref.GetObject());
    }
    static bool Read(const Json& j, Ref<T>& ref, ReadContext& ctx) {
        // A null object is a legal result, so only a new error separates failure, which keeps the
        // old reference, from "none", which clears it.
        int before = ctx.ErrorCount();
        Object* object = ctx.ResolveRef(j, typeid(T));
        if (ctx.ErrorCount() != before)
            return false;
        if (object == nullptr) {
            ref = Ref<T>();
            return true;
        }
        // ResolveRef is told the wanted type but returns a plain Object, so the cast checks that
        // it really is a T.
        T* typed = dynamic_cast<T*>(object);
        if (!typed) {
            ctx.Error("expected a reference to " + TypeNameOf(typeid(T)) + ", found " +
                      object->TypeName());
            return false;
        }
        ref = Ref<T>(typed);
        return true;
    }
    static void VisitRefs(Ref<T>& ref, RefVisitor& visitor) { visitor.Visit(ref); }
};

namespace detail {
// A self-serializing type may name its kind (events report FieldKind::Event).
template <class V>
constexpr FieldKind SelfSerializingKind() {
    if constexpr (requires { V::kFieldKind; }) {
        return V::kFieldKind;
    } else {
        return FieldKind::Custom;
    }
}
}  // namespace detail

// Events (engine/core/event.hpp) as field values: the list of their wired listeners.
class EventBase;
// EventBase is only forward-declared, so the traits below can pass events on without including
// event.hpp.
bool ReadEventField(EventBase& event, const Json& value, ReadContext& ctx);
Json WriteEventField(const EventBase& event, WriteContext& ctx);
// The member is looked for first and && stops there, so a class without kFieldKind simply does not
// match instead of failing to compile.
template <class V>
concept EventField = requires {
    V::kFieldKind;
}
&&(V::kFieldKind == FieldKind::Event);

template <EventField V>
struct FieldTraits<V> {
    static constexpr FieldKind kind = FieldKind::Event;
    static Json Write(const V& v, WriteContext& ctx) { return WriteEventField(v, ctx); }
    static bool Read(const Json& j, V& v, ReadContext& ctx) { return ReadEventField(v, j, ctx); }
    static void VisitRefs(V& v, RefVisitor& visitor) { v.VisitRefs(visitor); }
};

// Events are excluded because one that also satisfies SelfSerializing would match two
// specialisations, which is ambiguous.
template <SelfSerializing V>
requires(!EventField<V>) struct FieldTraits<V> {
    static constexpr FieldKind kind = detail::SelfSerializingKind<V>();
    static Json Write(const V& v, WriteContext& ctx) { return v.WriteField(ctx); }
    static bool Read(const Json& j, V& v, ReadContext& ctx) { return v.ReadField(j, ctx); }
    static void VisitRefs(V& v, RefVisitor& visitor) { v.VisitRefs(visitor); }
};

// Plain records (serializable structs) registered with CK_REGISTER_RECORD.
template <class V>
requires(std::is_class_v<V> && !SelfSerializing<V> && !EventField<V>) struct FieldTraits<V> {
    static constexpr FieldKind kind = FieldKind::Record;
    // Registration is looked up at run time on each call, so a struct that was left out compiles
    // and throws here at its first read, write or visit.
    static const TypeInfo& Type() {
        const TypeInfo* type = FindRecordType(typeid(V));
        if (!type)
            detail::ThrowUnregisteredValue(typeid(V));
        return *type;
    }
    static Json Write(const V& v, WriteContext& ctx) {
        return detail::WriteRecord(Type(), &v, ctx);
    }
    static bool Read(const Json& j, V& v, ReadContext& ctx) {
        // ReadRecord fills in place, so it works on a copy. The copy starts from v, not from a
        // default V, so members absent from the JSON keep the values v had.
        V fresh = v;  // all or nothing
        if (!detail::ReadRecord(Type(), &fresh, j, ctx))
            return false;
        v = std::move(fresh);
        return true;
    }
    static void VisitRefs(V& v, RefVisitor& visitor) {
        detail::VisitRecordRefs(Type(), &v, visitor);
    }
};

// Whether values of V can hold references (so cloning must visit them).
template <class V>
constexpr bool kHoldsRefs = requires(V& v, RefVisitor& r) {
    // Tests only that VisitRefs exists, not that there is a reference: plain records and lists
    // count as holders whatever they contain.
    FieldTraits<V>::VisitRefs(v, r);
};

namespace detail {
// Accepts a list of exactly N numbers or an object with named components: for three components,
// {"y": 2} gives (0, 2, 0). Each component goes through its own FieldTraits, so an integer vector
// refuses 1.5, and the error's path ends in the index or name.
template <int N, class T, glm::qualifier Q>
bool ReadVec(const Json& j, glm::vec<N, T, Q>& out, ReadContext& ctx) {
    static const char* kNames[] = {"x", "y", "z", "w"};
    glm::vec<N, T, Q> v{};
    bool ok = true;
    if (j.is_array() && j.size() == static_cast<std::size_t>(N)) {
        for (int i = 0; i < N; ++i) {
            PathScope scope(ctx, std::to_string(i));
            ok = FieldTraits<T>::Read(j[static_cast<std::size_t>(i)], v[i], ctx) && ok;
        }
    } else if (j.is_object()) {
        for (int i = 0; i < N; ++i) {
            auto it = j.find(kNames[i]);
            if (it == j.end())
                continue;  // absent components stay 0
            PathScope scope(ctx, kNames[i]);
            ok = FieldTraits<T>::Read(*it, v[i], ctx) && ok;
        }
    } else {
        ctx.Error("expected a list of " + std::to_string(N) + " numbers");
        return false;
    }
    if (ok)
        out = v;
    return ok;
}
template <int N, class T, glm::qualifier Q>
Json WriteVec(const glm::vec<N, T, Q>& v) {
    Json out = Json::array();
    for (int i = 0; i < N; ++i) {
        // Only float needs the shortest-text treatment; other component types go to JSON directly.
        if constexpr (std::is_same_v<T, float>) {
            out.push_back(FloatJson(v[i]));
        } else {
            out.push_back(v[i]);
        }
    }
    return out;
}
}  // namespace detail

}  // namespace ck
