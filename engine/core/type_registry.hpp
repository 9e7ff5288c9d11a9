#pragma once
// The type registry: one table per class says its qualified name, its base, its
// fields in declaration order and the operations scene data may wire. Scene and asset
// loading, cloning, the data store's JSON and the inspector all read it.
//
//   CK_REGISTER_TYPE(Spinner, "Demo.Spinner") {
//       type.Base<ck::Component>()
//           .Field("speed", &Spinner::speed)
//           .Operation("Reverse", &Spinner::Reverse);
//   }
#include <any>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/event.hpp"
#include "engine/core/field_traits.hpp"

namespace ck {

class TypeInfo;
template <class T>
class TypeBuilder;

// Entity: the entity itself, so that scene data can wire its own operations (SetActive).
enum class TypeRole : std::uint8_t { Component, Asset, Record, Entity, Other };

struct FieldInfo {
    std::string name;
    FieldKind kind;
    std::type_index valueType = typeid(void);
    // For references (and lists of them): the C++ type referred to.
    std::type_index refTarget = typeid(void);
    // For lists: the kind and the C++ type of the elements.
    FieldKind elementKind = FieldKind::Custom;
    std::type_index elementType = typeid(void);
    bool holdsRefs = false;
    const TypeInfo* owner = nullptr;

    // `self` points at an object of the declaring (owner) type.
    std::function<Json(const void* self, WriteContext&)> write;
    std::function<bool(void* self, const Json&, ReadContext&)> read;
    std::function<void(void* dst, const void* src)> copy;
    std::function<void(void* self, RefVisitor&)> visitRefs;  // empty when !holdsRefs
    std::function<void*(void* self)> address;                // the value inside the object
};

struct OperationInfo : OperationCall {
    std::string name;
    bool hasParam = false;
    std::type_index paramType = typeid(void);
    FieldKind paramKind = FieldKind::Custom;
    bool isStatic = false;
    const TypeInfo* owner = nullptr;

    // `self` points at an object of the owner type (ignored for static operations);
    // `arg` at a value of paramType (nullptr without a parameter).
    std::function<void(void* self, const void* arg)> invoke;
    // OperationCall: the same call without std::function, for wired events.
    // Constant arguments written in scene data.
    std::function<bool(const Json&, std::any& out, ReadContext&)> readConstant;
    std::function<Json(const std::any&, WriteContext&)> writeConstant;
    std::function<const void*(const std::any&)> constantAddress;
    std::function<void(std::any&, RefVisitor&)> visitConstantRefs;  // empty without refs

    std::string Signature() const;  // e.g. "SetSpeed(float)"
};

class TypeInfo {
  public:
    const std::string& Name() const { return name_; }        // qualified, e.g. "Brovik.X.Y"
    const std::string& ShortName() const { return short_; }  // after the last '.'
    std::type_index CppType() const { return cpp_; }
    TypeRole Role() const { return role_; }
    bool IsAbstract() const { return !create_; }
    const TypeInfo* Base() const;

    // True when this type is `other` or derives from it.
    bool IsA(const TypeInfo* other) const;

    const std::vector<FieldInfo>& OwnFields() const { return fields_; }
    const std::vector<OperationInfo>& OwnOperations() const { return operations_; }
    // Every field, base class first.
    std::vector<const FieldInfo*> AllFields() const;
    const FieldInfo* FindField(std::string_view name) const;
    // Most-derived first, so a subclass's operation hides its base's.
    const OperationInfo* FindOperation(std::string_view name) const;
    // The names scene data may use, for "did you mean" hints.
    std::vector<std::string> FieldNames() const;
    std::vector<std::string> OperationNames() const;
    // Required companion components, added before this one.
    const std::vector<std::type_index>& Requires() const { return requires_; }

    // A new object of this type (components, assets); nullptr for abstract types.
    std::unique_ptr<Object> Create() const;
    // A pointer to the object as this exact type, or nullptr if it is not one.
    void* FromObject(Object* object) const { return fromObject_ ? fromObject_(object) : nullptr; }
    // Converts a pointer to this type into a pointer to `ancestor` (this or a base).
    void* Upcast(void* self, const TypeInfo* ancestor) const;

    // Calls `fn(field, ownerPointer)` for every field of the object `self` (of this type).
    template <class Fn>
    void ForEachField(void* self, Fn&& fn) const;
    // Copies every registered field from src to dst (both of this type).
    void CopyFields(void* dst, const void* src) const;
    // Visits every reference held by the fields of `self`.
    void VisitRefs(void* self, RefVisitor& visitor) const;
    bool HoldsRefs() const;

    // Invokes a wired operation by name on an object of this type. Throws ArgumentError
    // when the operation is unknown or the argument does not fit.
    void Invoke(Object& self, std::string_view operation) const;

    // Reports what field values cannot say one by one (a reference to an asset of the wrong
    // kind), once loading has read every field: `report(field, message)`. Base types'
    // checks run first.
    using FieldProblem = std::function<void(std::string_view field, const std::string& message)>;
    void CheckValues(Object& object, const FieldProblem& report) const;
    bool HasChecks() const;

  private:
    friend class TypeRegistry;
    template <class T>
    friend class TypeBuilder;

    std::string name_;
    std::string short_;
    std::type_index cpp_ = typeid(void);
    std::optional<std::type_index> baseType_;
    mutable const TypeInfo* base_ = nullptr;
    mutable bool baseResolved_ = false;
    TypeRole role_ = TypeRole::Other;
    std::vector<FieldInfo> fields_;
    std::vector<OperationInfo> operations_;
    std::vector<std::type_index> requires_;
    std::vector<std::function<void(const void* self, const FieldProblem&)>> checks_;
    std::function<std::unique_ptr<Object>()> create_;
    std::function<void*(Object*)> fromObject_;
    std::function<void*(void*)> toBase_;
    mutable int holdsRefs_ = -1;
    bool intact_ = true;  // false when its table threw while being filled in

    // Every field along the base chain with its owner's offset from this type's pointer,
    // most-derived first: copying and visiting walk one list instead of the chain (clones
    // do both for every component). Registered bases are plain (non-virtual) bases, so the
    // offsets are the same for every object. Built on first use.
    struct FlatField {
        const FieldInfo* field;
        std::ptrdiff_t offset;
    };
    void BuildFlatFields(void* self) const;
    mutable std::vector<FlatField> flatFields_;
    mutable std::vector<FlatField> flatRefFields_;
    mutable bool flatBuilt_ = false;
};

class TypeRegistry {
  public:
    static TypeRegistry& Instance();

    // Looks up by qualified name, or by short name where that is unique.
    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    template <class T>
    const TypeInfo* Find() const {
        return Find(std::type_index(typeid(T)));
    }
    // True when a short name belongs to several types (files must qualify it).
    bool IsAmbiguous(std::string_view shortName) const;
    std::vector<const TypeInfo*> All() const;
    // Qualified and short names of the concrete types of a role (every role when
    // `role` is empty), for "did you mean" hints.
    std::vector<std::string> Names(std::optional<TypeRole> role = std::nullopt) const;

    const EnumInfo* FindEnum(std::type_index type) const;
    const EnumInfo* FindEnum(std::string_view name) const;

    // The one way to register (CK_REGISTER_TYPE and its kin expand to it): T under
    // `qualifiedName`, its table filled in by `build`. Never throws, so it is safe in a
    // static initialiser. A name taken by another C++ type, or a type registered again
    // under another name or with another table, is refused (the first stays) and becomes
    // a problem; registering the same type, name and table again is a no-op, so a
    // template's table may be registered from every file that needs it. Returns whether
    // this call registered T.
    template <class T>
    bool Register(std::string qualifiedName, void (*build)(TypeBuilder<T>&));
    template <class E>
    bool RegisterEnum(std::string qualifiedName,
                      std::vector<std::pair<std::string, std::int64_t>> values, bool flags = false);

    // Writes a value of a C++ type that a field, an operation parameter or an event argument
    // has (the event trace shows arguments with it); nullptr for a type none of them has.
    using ValueWriter = Json (*)(const void* value, WriteContext& ctx);
    ValueWriter FindValueWriter(std::type_index type) const {
        auto it = writers_.find(type);
        return it == writers_.end() ? nullptr : it->second;
    }
    void AddValueWriter(std::type_index type, ValueWriter writer) {
        writers_.emplace(type, writer);
    }

    // What went wrong while types registered, one message each (empty when sound). An
    // engine logs them as errors when it starts, `casualkit check` fails on them, and
    // every test program has a test that fails on any.
    const std::vector<std::string>& Problems() const { return problems_; }
    void AddProblem(std::string message) { problems_.push_back(std::move(message)); }

  private:
    using AnyBuild = void (*)();
    // nullptr when refused (the problem is recorded) or already registered alike.
    TypeInfo* Add(std::string qualifiedName, const std::type_info& type, AnyBuild build);
    bool AddEnumName(const std::string& name, const EnumInfo* info, const std::type_info& type);
    std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byType_;
    std::unordered_map<std::string, const TypeInfo*> byName_;
    std::unordered_map<std::string, std::vector<const TypeInfo*>> byShort_;
    std::unordered_map<std::type_index, std::unique_ptr<EnumInfo>> enums_;
    std::unordered_map<std::string, const EnumInfo*> enumsByName_;
    std::vector<const TypeInfo*> order_;
    std::unordered_map<std::type_index, AnyBuild> builds_;
    std::vector<std::string> problems_;
    std::unordered_map<std::type_index, ValueWriter> writers_;
};

namespace detail {
template <class... A>
struct TypeList {};
template <class... A>
TypeList<A...> EventArgumentsOf(const Event<A...>*);

template <class V>
void NoteValueWriter() {
    TypeRegistry::Instance().AddValueWriter(typeid(V), [](const void* value, WriteContext& ctx) {
        return FieldTraits<V>::Write(*static_cast<const V*>(value), ctx);
    });
}
template <class... A>
void NoteEventArguments(TypeList<A...>) {
    (NoteValueWriter<A>(), ...);
}
}  // namespace detail

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>, "Base<B>() needs B to be a base of T");
        info_.baseType_ = std::type_index(typeid(B));
        info_.toBase_ = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
        return *this;
    }

    template <class C, class V>
    TypeBuilder& Field(std::string name, V C::*member) {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
        using Traits = FieldTraits<V>;
        if constexpr (std::is_base_of_v<EventBase, V>) {
            detail::NoteEventArguments(
                decltype(detail::EventArgumentsOf(static_cast<const V*>(nullptr))){});
        }
        FieldInfo f;
        f.name = std::move(name);
        f.kind = Traits::kind;
        f.valueType = typeid(V);
        f.owner = &info_;
        if constexpr (Traits::kind == FieldKind::Reference) {
            f.refTarget = typeid(typename Traits::Target);
        }
        if constexpr (Traits::kind == FieldKind::List) {
            using E = typename Traits::Element;
            f.elementKind = FieldTraits<E>::kind;
            f.elementType = typeid(E);
            if constexpr (FieldTraits<E>::kind == FieldKind::Reference) {
                f.refTarget = typeid(typename FieldTraits<E>::Target);
            }
        }
        f.write = [member](const void* self, WriteContext& ctx) {
            return Traits::Write(static_cast<const T*>(self)->*member, ctx);
        };
        f.read = [member](void* self, const Json& j, ReadContext& ctx) {
            return Traits::Read(j, static_cast<T*>(self)->*member, ctx);
        };
        f.copy = [member](void* dst, const void* src) {
            static_cast<T*>(dst)->*member = static_cast<const T*>(src)->*member;
        };
        f.address = [member](void* self) -> void* { return &(static_cast<T*>(self)->*member); };
        if constexpr (kHoldsRefs<V>) {
            f.holdsRefs = true;
            f.visitRefs = [member](void* self, RefVisitor& visitor) {
                Traits::VisitRefs(static_cast<T*>(self)->*member, visitor);
            };
        }
        info_.fields_.push_back(std::move(f));
        info_.flatBuilt_ = false;
        return *this;
    }

    // A wired operation with no argument or one (its result, if any, is ignored).
    template <class C, class R>
    TypeBuilder& Operation(std::string name, R (C::*fn)()) {
        OperationInfo op = MakeOp(std::move(name));
        op.invoke = [fn](void* self, const void*) { (static_cast<T*>(self)->*fn)(); };
        StoreCall(op, fn, [](const void* data, void* self, const void*) {
            (static_cast<T*>(self)->*Load<R (C::*)()>(data))();
        });
        info_.operations_.push_back(std::move(op));
        return *this;
    }
    template <class C, class R, class P>
    TypeBuilder& Operation(std::string name, R (C::*fn)(P)) {
        using V = std::remove_cvref_t<P>;
        OperationInfo op = MakeOp(std::move(name));
        SetParam<V>(op);
        op.invoke = [fn](void* self, const void* arg) {
            (static_cast<T*>(self)->*fn)(*static_cast<const V*>(arg));
        };
        StoreCall(op, fn, [](const void* data, void* self, const void* arg) {
            (static_cast<T*>(self)->*Load<R (C::*)(P)>(data))(*static_cast<const V*>(arg));
        });
        info_.operations_.push_back(std::move(op));
        return *this;
    }
    template <class R>
    TypeBuilder& StaticOperation(std::string name, R (*fn)()) {
        OperationInfo op = MakeOp(std::move(name));
        op.isStatic = true;
        op.invoke = [fn](void*, const void*) { fn(); };
        StoreCall(op, fn, [](const void* data, void*, const void*) { Load<R (*)()>(data)(); });
        info_.operations_.push_back(std::move(op));
        return *this;
    }
    template <class R, class P>
    TypeBuilder& StaticOperation(std::string name, R (*fn)(P)) {
        using V = std::remove_cvref_t<P>;
        OperationInfo op = MakeOp(std::move(name));
        op.isStatic = true;
        SetParam<V>(op);
        op.invoke = [fn](void*, const void* arg) { fn(*static_cast<const V*>(arg)); };
        StoreCall(op, fn, [](const void* data, void*, const void* arg) {
            Load<R (*)(P)>(data)(*static_cast<const V*>(arg));
        });
        info_.operations_.push_back(std::move(op));
        return *this;
    }

    // A check of loaded values (see TypeInfo::CheckValues).
    TypeBuilder& Check(void (*fn)(const T& self, const TypeInfo::FieldProblem& report)) {
        info_.checks_.push_back([fn](const void* self, const TypeInfo::FieldProblem& report) {
            fn(*static_cast<const T*>(self), report);
        });
        return *this;
    }

    template <class C>
    TypeBuilder& Requires() {
        info_.requires_.push_back(typeid(C));
        return *this;
    }

  private:
    template <class Fn>
    static void StoreCall(OperationInfo& op, Fn fn, OperationInfo::Call call) {
        static_assert(sizeof(Fn) <= sizeof(op.callData) && std::is_trivially_copyable_v<Fn>);
        std::memcpy(op.callData, &fn, sizeof(Fn));
        op.call = call;
    }
    template <class Fn>
    static Fn Load(const void* data) {
        Fn fn;
        std::memcpy(&fn, data, sizeof(Fn));
        return fn;
    }
    OperationInfo MakeOp(std::string name) {
        OperationInfo op;
        op.name = std::move(name);
        op.owner = &info_;
        return op;
    }
    template <class V>
    static void SetParam(OperationInfo& op) {
        op.hasParam = true;
        op.paramType = typeid(V);
        detail::NoteValueWriter<V>();
        op.paramKind = FieldTraits<V>::kind;
        op.readConstant = [](const Json& j, std::any& out, ReadContext& ctx) {
            V value{};
            if (!FieldTraits<V>::Read(j, value, ctx))
                return false;
            out = std::move(value);
            return true;
        };
        op.writeConstant = [](const std::any& value, WriteContext& ctx) {
            return FieldTraits<V>::Write(std::any_cast<const V&>(value), ctx);
        };
        op.constantAddress = [](const std::any& value) -> const void* {
            return std::any_cast<V>(&value);
        };
        if constexpr (kHoldsRefs<V>) {
            op.visitConstantRefs = [](std::any& value, RefVisitor& visitor) {
                FieldTraits<V>::VisitRefs(*std::any_cast<V>(&value), visitor);
            };
        }
    }

    TypeInfo& info_;
};

template <class T>
bool TypeRegistry::Register(std::string qualifiedName, void (*build)(TypeBuilder<T>&)) {
    TypeInfo* added = Add(std::move(qualifiedName), typeid(T), reinterpret_cast<AnyBuild>(build));
    if (!added)
        return false;
    TypeInfo& info = *added;
    if constexpr (std::is_same_v<T, Entity>) {
        info.role_ = TypeRole::Entity;
    } else if constexpr (std::is_base_of_v<Component, T>) {
        info.role_ = TypeRole::Component;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            info.create_ = []() -> std::unique_ptr<Object> { return MakeComponent<T>(); };
        }
    } else if constexpr (std::is_base_of_v<Object, T>) {
        info.role_ = TypeRole::Asset;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            info.create_ = []() -> std::unique_ptr<Object> { return std::make_unique<T>(); };
        }
    } else {
        info.role_ = TypeRole::Record;
    }
    if constexpr (std::is_base_of_v<Object, T>) {
        info.fromObject_ = [](Object* o) -> void* {
            // Most objects asked about are exactly a T (a clone, a loaded component): no
            // walk through the class tree for those.
            if (o && typeid(*o) == typeid(T))
                return static_cast<T*>(o);
            return dynamic_cast<T*>(o);
        };
    }
    TypeBuilder<T> builder(info);
    try {
        if (build)
            build(builder);
    } catch (const std::exception& e) {
        info.intact_ = false;
        AddProblem("the table of type \"" + info.name_ + "\" (" + CppTypeName(typeid(T)) +
                   ") failed: " + e.what());
    }
    return true;
}

template <class E>
bool TypeRegistry::RegisterEnum(std::string qualifiedName,
                                std::vector<std::pair<std::string, std::int64_t>> values,
                                bool flags) {
    if (auto old = enums_.find(typeid(E)); old != enums_.end()) {
        if (old->second->name != qualifiedName || old->second->values != values)
            AddProblem("enumeration " + CppTypeName(typeid(E)) + " is registered twice: as \"" +
                       old->second->name + "\" and as \"" + qualifiedName + "\"");
        return false;
    }
    auto info = std::make_unique<EnumInfo>();
    info->name = std::move(qualifiedName);
    info->values = std::move(values);
    info->cppType = typeid(E);
    info->flags = flags;
    if (!AddEnumName(info->name, info.get(), typeid(E)))
        return false;
    auto dot = info->name.rfind('.');
    if (dot != std::string::npos)
        enumsByName_.emplace(info->name.substr(dot + 1), info.get());  // short: first wins
    enums_[typeid(E)] = std::move(info);
    return true;
}

template <class Fn>
void TypeInfo::ForEachField(void* self, Fn&& fn) const {
    // Collect the chain from the root base down so base fields come first.
    const TypeInfo* chain[32];
    void* ptrs[32];
    int n = 0;
    for (const TypeInfo* t = this; t && n < 32; t = t->Base()) {
        chain[n] = t;
        ptrs[n] = self;
        self = t->toBase_ && t->Base() ? t->toBase_(self) : self;
        ++n;
    }
    for (int i = n - 1; i >= 0; --i) {
        for (const FieldInfo& f : chain[i]->fields_)
            fn(f, ptrs[i]);
    }
}

#define CK_CONCAT_INNER(a, b) a##b
#define CK_CONCAT(a, b) CK_CONCAT_INNER(a, b)

// Registers Type under QualifiedName; the braces that follow fill in `type`.
#define CK_REGISTER_TYPE(Type, QualifiedName)                                                 \
    static void CK_CONCAT(ckRegisterType_, __LINE__)(::ck::TypeBuilder<Type> & type);         \
    [[maybe_unused]] static const bool CK_CONCAT(ckRegistered_, __LINE__) =                   \
        ::ck::TypeRegistry::Instance().Register<Type>(QualifiedName,                          \
                                                      &CK_CONCAT(ckRegisterType_, __LINE__)); \
    static void CK_CONCAT(ckRegisterType_,                                                    \
                          __LINE__)([[maybe_unused]] ::ck::TypeBuilder<Type> & type)

// A plain serializable struct used as a field value (registered the same way).
#define CK_REGISTER_RECORD(Type, QualifiedName) CK_REGISTER_TYPE(Type, QualifiedName)

// Registers Type with a table function shared by every file that registers it (a
// template's, e.g. BaseAction<T>): the same table twice is no problem.
#define CK_REGISTER_WITH(Type, QualifiedName, Build)                            \
    [[maybe_unused]] static const bool CK_CONCAT(ckRegisteredWith_, __LINE__) = \
        ::ck::TypeRegistry::Instance().Register<Type>(QualifiedName, Build)

// Registers an enumeration's names: CK_REGISTER_ENUM(Dir, "Ns.Dir", {{"Up", 0}, {"Down", 1}}).
#define CK_REGISTER_ENUM(Type, QualifiedName, ...)                              \
    [[maybe_unused]] static const bool CK_CONCAT(ckRegisteredEnum_, __LINE__) = \
        ::ck::TypeRegistry::Instance().RegisterEnum<Type>(                      \
            QualifiedName, std::vector<std::pair<std::string, std::int64_t>> __VA_ARGS__)

// A flag enumeration, whose fields take any combination (bitwise or) of the values.
#define CK_REGISTER_FLAGS(Type, QualifiedName, ...)                             \
    [[maybe_unused]] static const bool CK_CONCAT(ckRegisteredEnum_, __LINE__) = \
        ::ck::TypeRegistry::Instance().RegisterEnum<Type>(                      \
            QualifiedName, std::vector<std::pair<std::string, std::int64_t>> __VA_ARGS__, true)

}  // namespace ck
