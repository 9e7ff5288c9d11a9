/*
 * Keeps the global table that gives each live object a slot, and turns C++ types into the names
 * used in messages. Constructing an object takes a slot and destroying it raises the slot's
 * generation, which is how a weak reference holding the old generation learns that its target is
 * gone. The table's address and size are published in two globals for inline liveness checks, so
 * they must be refreshed whenever the storage grows. The naming half asks the type registry first
 * and falls back to fixed value names and then demangled text.
 */
#include "engine/core/object.hpp"

#include <cxxabi.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdlib>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/errors.hpp"
#include "engine/core/type_registry.hpp"

namespace ck {

namespace detail {
// Until the table exists the count of 0 makes every liveness check fail before this null pointer
// is read.
const ObjectSlot* gObjectSlots = nullptr;
std::uint32_t gObjectSlotCount = 0;
}  // namespace detail

namespace {

using Slot = detail::ObjectSlot;

// The object table: single-threaded like the rest of the engine.
struct ObjectTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty so index 0 means "none"
    std::vector<std::uint32_t> free;
    // Starts at 1 because id 0 means "no object" in lookups.
    std::uint64_t nextInstanceId = 1;

    ObjectTable() { Publish(); }
    // References check liveness inline against the published storage.
    void Publish() {
        detail::gObjectSlots = slots.data();
        detail::gObjectSlotCount = static_cast<std::uint32_t>(slots.size());
    }
};

ObjectTable& Table() {
    // Never destroyed: objects with static storage may outlive any other static.
    static ObjectTable* table = new ObjectTable;
    return *table;
}

}  // namespace

Object::Object() {
    ObjectTable& t = Table();
    if (!t.free.empty()) {
        // Reuses the most recently vacated slot. The storage doesn't move here, so nothing needs
        // publishing.
        index_ = t.free.back();
        t.free.pop_back();
    } else {
        index_ = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
        // push_back may have moved the storage; without this, inline checks would read freed
        // memory.
        t.Publish();
    }
    Slot& slot = t.slots[index_];
    slot.object = this;
    // A reused slot still gets a fresh id, so ids keep following creation order even though
    // indices don't.
    slot.instanceId = t.nextInstanceId++;
    slot.type = nullptr;
}

// Runs after the derived destructors, so references to the object still test alive while those
// execute.
Object::~Object() {
    ObjectTable& t = Table();
    Slot& slot = t.slots[index_];
    slot.object = nullptr;
    slot.type = nullptr;
    // Outdates existing references: one holding slot 5 at generation 1 fails once the slot moves
    // to 2, even after a new object settles there.
    ++slot.generation;
    // On wrap-around, skips 0, the generation an unset reference carries.
    if (slot.generation == 0)
        slot.generation = 1;
    t.free.push_back(index_);
}

const TypeInfo* Object::Type() const {
    Slot& slot = Table().slots[index_];
    // The flag is separate from the cached pointer because null is a valid answer: an unregistered
    // type is looked up once, not on each call.
    if (!typeLooked_) {
        slot.type = TypeRegistry::Instance().Find(std::type_index(typeid(*this)));
        typeLooked_ = true;
    }
    return slot.type;
}

// Fills the cache that Type() reads, so the next call skips the registry lookup.
void Object::RememberType(const TypeInfo* type) const {
    Table().slots[index_].type = type;
    typeLooked_ = true;
}

std::string Object::TypeName() const {
    if (const TypeInfo* t = Type())
        return t->Name();
    return CppTypeName(typeid(*this));
}

Object* FindObjectByInstanceId(std::uint64_t instanceId) {
    if (instanceId == 0)
        return nullptr;
    for (const Slot& slot : Table().slots) {
        // The object test matters because a vacated slot keeps its last instance id.
        if (slot.object && slot.instanceId == instanceId)
            return slot.object;
    }
    return nullptr;
}

std::string CppTypeName(const std::type_info& type) {
    return CppTypeName(std::type_index(type));
}

std::string CppTypeName(std::type_index type) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter. If it fails, the
    // mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string out = (status == 0 && name) ? name.get() : type.name();
    // Our own namespace adds noise in messages.
    if (out.rfind("ck::", 0) == 0)
        out = out.substr(4);
    return out;
}

std::string TypeNameOf(const std::type_info& type) {
    return TypeNameOf(std::type_index(type));
}

namespace {

// The registered name of a C++ type spelled as the compiler demangles it ("ck::Collider"),
// or "" when it is not registered. The table follows the registry as types are added.
std::string RegisteredNameOfCpp(const std::string& cpp) {
    static std::unordered_map<std::string, std::string> byCpp;
    static std::size_t seen = 0;
    const TypeRegistry& registry = TypeRegistry::Instance();
    const std::vector<const TypeInfo*> all = registry.All();
    // Only the count is compared, so the table is rebuilt when types are added but not if one were
    // swapped for another.
    if (all.size() != seen) {
        byCpp.clear();
        for (const TypeInfo* t : all)
            byCpp.emplace(CppTypeName(t->CppType()), t->Name());
        seen = all.size();
    }
    // The keys come from CppTypeName, which drops a leading "ck::", so the query must drop it too.
    std::string key = cpp.rfind("ck::", 0) == 0 ? cpp.substr(4) : cpp;
    auto it = byCpp.find(key);
    return it == byCpp.end() ? std::string() : it->second;
}

// The first template argument of "Outer<Arg, ...>" when `name` starts with `outer`.
bool FirstTemplateArgument(const std::string& name, std::string_view outer, std::string& arg) {
    // The length test comes first so that reading the character after the outer name stays in
    // range.
    if (name.size() <= outer.size() + 1 || name.compare(0, outer.size(), outer) != 0 ||
        name[outer.size()] != '<' || name.back() != '>')
        return false;
    int depth = 0;
    const std::size_t start = outer.size() + 1;
    // Only a comma or bracket at depth 0 ends the argument. In "std::vector<ck::Ref<ck::Collider>,
    // ...>" the inner brackets take depth to 1 and back to 0, and the comma then yields
    // "ck::Ref<ck::Collider>".
    for (std::size_t i = start; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<') {
            ++depth;
        } else if (c == '>' || c == ',') {
            if (depth == 0) {
                arg = name.substr(start, i - start);
                // Demangled text may put a space between closing brackets, as in "> >", which
                // would spoil the exact comparisons later.
                while (!arg.empty() && arg.back() == ' ')
                    arg.pop_back();
                return true;
            }
            if (c == '>')
                --depth;
        }
    }
    return false;
}

// Value, reference and list types as files call them. Files name a reference by the type
// it refers to and a list by its element, so "Ref<ck::Collider>" reads "Engine.Collider".
std::string FileNameOfCpp(const std::string& cpp) {
    // Matched as text because a template argument cut out of a demangled name has no type_index to
    // compare.
    static const std::pair<const char*, const char*> kValueNames[] = {
        {"std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >",
         "string"},
        {"std::string", "string"},
        {"glm::vec<2, float, (glm::qualifier)0>", "Vector2"},
        {"glm::vec<3, float, (glm::qualifier)0>", "Vector3"},
        {"glm::vec<4, float, (glm::qualifier)0>", "Vector4"},
        {"glm::vec<2, int, (glm::qualifier)0>", "Vector2Int"},
        {"glm::vec<3, int, (glm::qualifier)0>", "Vector3Int"},
        {"glm::qua<float, (glm::qualifier)0>", "Quaternion"},
    };
    for (const auto& [c, n] : kValueNames) {
        if (cpp == c)
            return n;
    }
    std::string registered = RegisteredNameOfCpp(cpp);
    if (!registered.empty())
        return registered;
    const std::string bare = cpp.rfind("ck::", 0) == 0 ? cpp.substr(4) : cpp;
    std::string arg;
    if (FirstTemplateArgument(bare, "Ref", arg))
        return FileNameOfCpp(arg);
    // Each recursion works on a shorter string, so nesting ends. A vector of Ref<ck::Collider>
    // becomes "list of " plus the collider's registered name.
    if (FirstTemplateArgument(bare, "std::vector", arg))
        return "list of " + FileNameOfCpp(arg);
    return bare;
}

}  // namespace

// Goes from the most specific source to the least: registered type, enum, known value type, then
// the demangled spelling, which also handles references and lists.
std::string TypeNameOf(std::type_index type) {
    if (const TypeInfo* t = TypeRegistry::Instance().Find(type))
        return t->Name();
    if (const EnumInfo* e = TypeRegistry::Instance().FindEnum(type))
        return e->name;
    // Value types as files and messages call them, not as the compiler spells them.
    static const std::pair<std::type_index, const char*> kValueNames[] = {
        {typeid(std::string), "string"},    {typeid(glm::vec2), "Vector2"},
        {typeid(glm::vec3), "Vector3"},     {typeid(glm::vec4), "Vector4"},
        {typeid(glm::ivec2), "Vector2Int"}, {typeid(glm::ivec3), "Vector3Int"},
        {typeid(glm::quat), "Quaternion"},
    };
    for (const auto& [t, n] : kValueNames) {
        if (t == type)
            return n;
    }
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return FileNameOfCpp((status == 0 && name) ? name.get() : type.name());
}

void RefBase::Assign(const Object* object) noexcept {
    if (!object) {
        Reset();
        return;
    }
    object_ = const_cast<Object*>(object);
    // Index and generation are copied together while the object is alive; later checks compare
    // them with the table and never touch the object itself.
    index_ = object->SlotIndex();
    generation_ = object->Generation();
}

void RefBase::ThrowMissing(const std::type_info& type) const {
    const std::string name = TypeNameOf(type);
    // The stored pointer stays non-null after its object dies, which separates "never assigned"
    // from "destroyed".
    if (!IsSet()) {
        throw MissingReferenceError("The reference to " + name + " has not been assigned.");
    }
    throw MissingReferenceError("The object of type " + name +
                                " has been destroyed but is still being accessed.");
}

}  // namespace ck
