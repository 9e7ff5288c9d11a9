/*
 * Registers C++ types and enumerations under qualified names, then answers questions about them by
 * name or by type. The registry's type map owns the descriptions, while the name, short-name and
 * order indexes hold plain pointers into it, so an entry must stay put once added. Inheritance is
 * a chain of base links resolved lazily through the registry, because a base may register after
 * its subclass. Field, operation, reference and check queries walk that chain, and object pointers
 * are converted one base at a time along it. Copying and reference visiting instead use a
 * flattened field list built on first use.
 */
#include "engine/core/type_registry.hpp"

#include "engine/core/suggest.hpp"

#include <fmt/format.h>

namespace ck {

// The function-local static is built on the first call, so static initialisers in other source
// files can register types whatever order those files initialise in.
TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

// Looks for the C++ type before the name, so that a repeat of the same type is judged by its name
// and table instead of being reported as a name clash with itself. A refusal leaves the indexes
// unchanged.
TypeInfo* TypeRegistry::Add(std::string qualifiedName, const std::type_info& cppType,
                            AnyBuild build) {
    const std::type_index type(cppType);
    if (auto old = byType_.find(type); old != byType_.end()) {
        const TypeInfo& first = *old->second;
        // The same table again (a template's, from another file) is no problem.
        if (first.name_ == qualifiedName && builds_[type] == build)
            return nullptr;
        if (first.name_ != qualifiedName) {
            AddProblem(
                fmt::format("C++ type {} is registered twice: as \"{}\" and as \"{}\"; "
                            "the second is refused",
                            CppTypeName(cppType), first.name_, qualifiedName));
        } else {
            AddProblem(
                fmt::format("type \"{}\" ({}) is registered by two different tables; "
                            "the second is refused",
                            qualifiedName, CppTypeName(cppType)));
        }
        return nullptr;
    }
    if (auto taken = byName_.find(qualifiedName); taken != byName_.end()) {
        AddProblem(
            fmt::format("type name \"{}\" is taken twice: by {} and by {}; the second is "
                        "refused",
                        qualifiedName, CppTypeName(taken->second->cpp_), CppTypeName(cppType)));
        return nullptr;
    }
    auto info = std::make_unique<TypeInfo>();
    info->name_ = std::move(qualifiedName);
    // The short name follows the last '.' outside type arguments, so that
    // "Ns.Box<Other.Thing>" is short "Box<Other.Thing>".
    std::size_t dot = std::string::npos;
    int depth = 0;
    for (std::size_t i = 0; i < info->name_.size(); ++i) {
        char c = info->name_[i];
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if (c == '.' && depth == 0)
            dot = i;
    }
    info->short_ = dot == std::string::npos ? info->name_ : info->name_.substr(dot + 1);
    info->cpp_ = type;
    // Taken before the move below: ownership passes into the map, but the heap object stays at its
    // address, so the pointers in the other indexes remain valid.
    TypeInfo& ref = *info;
    byName_[ref.name_] = &ref;
    byShort_[ref.short_].push_back(&ref);
    order_.push_back(&ref);
    byType_[type] = std::move(info);
    builds_[type] = build;
    return &ref;
}

// The map also holds short aliases, whose key differs from the enumeration's own name. Only a key
// that is the holder's full name counts as taken: with "Ns.Dir" aliased as "Dir", a later
// enumeration named plainly "Dir" takes over that key.
bool TypeRegistry::AddEnumName(const std::string& name, const EnumInfo* info,
                               const std::type_info& type) {
    if (auto taken = enumsByName_.find(name);
        taken != enumsByName_.end() && taken->second->name == name) {
        AddProblem(
            fmt::format("enumeration name \"{}\" is taken twice: by {} and by {}; the "
                        "second is refused",
                        name, CppTypeName(taken->second->cppType), CppTypeName(type)));
        return false;
    }
    enumsByName_[name] = info;
    return true;
}

// A qualified match wins over a short one. If "A.Box" and "B.Box" exist, "Box" finds nothing; if a
// type named just "Box" exists too, that one is returned, even though IsAmbiguous("Box") is true.
const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    if (auto it = byName_.find(std::string(name)); it != byName_.end())
        return it->second;
    if (auto it = byShort_.find(std::string(name));
        it != byShort_.end() && it->second.size() == 1) {
        return it->second.front();
    }
    return nullptr;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second.get();
}

bool TypeRegistry::IsAmbiguous(std::string_view shortName) const {
    auto it = byShort_.find(std::string(shortName));
    return it != byShort_.end() && it->second.size() > 1;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    return order_;
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
    auto it = enums_.find(type);
    return it == enums_.end() ? nullptr : it->second.get();
}

// Unlike type lookup, a short name shared by several enumerations still resolves, to whichever one
// holds the key.
const EnumInfo* TypeRegistry::FindEnum(std::string_view name) const {
    auto it = enumsByName_.find(std::string(name));
    return it == enumsByName_.end() ? nullptr : it->second;
}

// Only a final answer is cached: a found base, or no declared base at all. A declared but
// unregistered base is looked up again on the next call and reads as null until then.
const TypeInfo* TypeInfo::Base() const {
    if (!baseResolved_) {
        base_ = baseType_ ? TypeRegistry::Instance().Find(*baseType_) : nullptr;
        // Stay unresolved until the base registers (static initialisation order).
        baseResolved_ = base_ != nullptr || !baseType_;
    }
    return base_;
}

bool TypeInfo::IsA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->Base()) {
        if (t == other)
            return true;
    }
    return false;
}

std::vector<std::string> TypeInfo::FieldNames() const {
    std::vector<std::string> out;
    for (const FieldInfo* f : AllFields())
        out.push_back(f->name);
    return out;
}

// An operation redeclared in a subclass appears once per declaring type, since names are not
// deduplicated.
std::vector<std::string> TypeInfo::OperationNames() const {
    std::vector<std::string> out;
    for (const TypeInfo* t = this; t; t = t->Base()) {
        for (const OperationInfo& op : t->OwnOperations())
            out.push_back(op.name);
    }
    return out;
}

std::vector<std::string> TypeRegistry::Names(std::optional<TypeRole> role) const {
    std::vector<std::string> out;
    for (const TypeInfo* t : order_) {
        if ((role && t->Role() != *role) || t->IsAbstract())
            continue;
        out.push_back(t->Name());
        // A name without a namespace equals its short name and is listed once.
        if (t->ShortName() != t->Name())
            out.push_back(t->ShortName());
    }
    return out;
}

// The chain can only be walked upwards, so it is collected first and then read backwards. The
// returned pointers refer into the types' own field vectors.
std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->Base())
        chain.push_back(t);
    std::vector<const FieldInfo*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (const FieldInfo& f : (*it)->fields_)
            out.push_back(&f);
    }
    return out;
}

// Searches from the most derived type up, so a subclass's field hides a base field of the same
// name, although AllFields lists both.
const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->Base()) {
        for (const FieldInfo& f : t->fields_) {
            if (f.name == name)
                return &f;
        }
    }
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->Base()) {
        for (const OperationInfo& op : t->operations_) {
            if (op.name == name)
                return &op;
        }
    }
    return nullptr;
}

// Each step may shift the address, as a base need not sit at the start of the object, so the
// pointer cannot simply be reinterpreted. Yields null when the chain ends before reaching the
// ancestor.
void* TypeInfo::Upcast(void* self, const TypeInfo* ancestor) const {
    const TypeInfo* t = this;
    while (t && t != ancestor) {
        if (!t->toBase_)
            return nullptr;
        self = t->toBase_(self);
        t = t->Base();
    }
    return t ? self : nullptr;
}

std::unique_ptr<Object> TypeInfo::Create() const {
    if (!create_)
        return nullptr;
    std::unique_ptr<Object> made = create_();
    // Known already: the new object's first question about its type needs no lookup (clones
    // ask several).
    if (made && std::type_index(typeid(*made)) == cpp_)
        made->RememberType(this);
    return made;
}

// Field accessors expect a pointer to their declaring type, so each entry stores that type's
// distance from the start. If a base lies 16 bytes in, its fields get offset 16 and the object's
// own fields get 0.
void TypeInfo::BuildFlatFields(void* self) const {
    flatFields_.clear();
    flatRefFields_.clear();
    const TypeInfo* t = this;
    void* p = self;
    while (t) {
        const std::ptrdiff_t offset = static_cast<char*>(p) - static_cast<char*>(self);
        for (const FieldInfo& f : t->fields_) {
            flatFields_.push_back({&f, offset});
            if (f.visitRefs)
                flatRefFields_.push_back({&f, offset});
        }
        // Both the conversion and the registered base are needed to go further up.
        if (!t->toBase_ || !t->Base())
            break;
        p = t->toBase_(p);
        t = t->Base();
    }
    flatBuilt_ = true;
}

void TypeInfo::CopyFields(void* dst, const void* src) const {
    if (!flatBuilt_)
        BuildFlatFields(dst);
    char* d = static_cast<char*>(dst);
    const char* s = static_cast<const char*>(src);
    for (const FlatField& f : flatFields_)
        f.field->copy(d + f.offset, s + f.offset);
}

bool TypeInfo::HoldsRefs() const {
    // Negative means not yet computed; afterwards the answer is kept as 0 or 1.
    if (holdsRefs_ < 0) {
        bool any = false;
        for (const TypeInfo* t = this; t && !any; t = t->Base()) {
            for (const FieldInfo& f : t->fields_)
                any = any || f.holdsRefs;
        }
        holdsRefs_ = any ? 1 : 0;
    }
    return holdsRefs_ == 1;
}

// Types without references return before any flat list is built.
void TypeInfo::VisitRefs(void* self, RefVisitor& visitor) const {
    if (!HoldsRefs())
        return;
    if (!flatBuilt_)
        BuildFlatFields(self);
    char* p = static_cast<char*>(self);
    for (const FlatField& f : flatRefFields_)
        f.field->visitRefs(p + f.offset, visitor);
}

// An object that is not of this type is skipped silently. Each check was stored for its declaring
// type, so it receives the pointer converted to that type.
void TypeInfo::CheckValues(Object& object, const FieldProblem& report) const {
    void* self = FromObject(&object);
    if (!self)
        return;
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->Base())
        chain.push_back(t);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (const auto& check : (*it)->checks_)
            check(Upcast(self, *it), report);
    }
}

bool TypeInfo::HasChecks() const {
    for (const TypeInfo* t = this; t; t = t->Base()) {
        if (!t->checks_.empty())
            return true;
    }
    return false;
}

// Unknown names, operations that take an argument and objects of the wrong type all throw before
// anything is called. The operation may be inherited, hence the conversion to its owner.
void TypeInfo::Invoke(Object& self, std::string_view operation) const {
    const OperationInfo* op = FindOperation(operation);
    if (!op) {
        throw ArgumentError(fmt::format("{} has no operation {}{}", name_, operation,
                                        DidYouMean(operation, OperationNames())));
    }
    if (op->hasParam) {
        throw ArgumentError(fmt::format("{}.{} needs an argument", name_, op->Signature()));
    }
    void* p = FromObject(&self);
    if (!p)
        throw InvalidCastError(fmt::format("object is not a {}", name_));
    op->invoke(Upcast(p, op->owner), nullptr);
}

std::string OperationInfo::Signature() const {
    if (!hasParam)
        return name + "()";
    return name + "(" + TypeNameOf(paramType) + ")";
}

const EnumInfo* FindEnum(std::type_index type) {
    return TypeRegistry::Instance().FindEnum(type);
}

// The role is not tested, so any registered type can be returned, not just records.
const TypeInfo* FindRecordType(std::type_index type) {
    return TypeRegistry::Instance().Find(type);
}

// A flag value passes when it has no bits outside the declared ones. With 1, 2 and 4 declared the
// mask is 7, so 5 passes and 8 fails; 0 passes even without a name. Other enumerations need an
// exact named value.
bool EnumInfo::Accepts(std::int64_t value) const {
    if (!flags)
        return NameOf(value) != nullptr;
    std::int64_t all = 0;
    for (const auto& [name, bits] : values)
        all |= bits;
    return (value & ~all) == 0;
}

// When several names share a value, the first declared one is returned.
const std::string* EnumInfo::NameOf(std::int64_t value) const {
    for (const auto& [name, v] : values) {
        if (v == value)
            return &name;
    }
    return nullptr;
}

const std::int64_t* EnumInfo::ValueOf(std::string_view name) const {
    for (const auto& [n, v] : values) {
        if (n == name)
            return &v;
    }
    return nullptr;
}

}  // namespace ck
