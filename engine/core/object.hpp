#pragma once
// Object identity and weak references.
//
// Every engine object (entity, component, asset, scene) owns one slot of a global
// table while it exists. A Ref<T> remembers the slot and its generation: it tests
// true only while that very object is alive, is cheap to copy and never dangles.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace ck {

class TypeInfo;

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // The object's display name (an entity's name; a component reports its entity's).
    virtual std::string_view Name() const { return {}; }
    // Registered type of the dynamic object, or nullptr when the type is unregistered.
    const TypeInfo* Type() const;
    // Registered (qualified) name of the dynamic type, or its C++ name.
    std::string TypeName() const;

    std::uint32_t SlotIndex() const { return index_; }
    inline std::uint32_t Generation() const;
    // Unique for the run, never reused; orders objects by creation.
    inline std::uint64_t InstanceId() const;

    // True once Destroy was requested (the object still exists until the end of the frame).
    bool IsDestroyPending() const { return destroyPending_; }

  private:
    // Kept small: components are walked every frame, and the object table holds what is
    // only read now and then (generation, instance id, registered type).
    std::uint32_t index_;

  protected:
    bool destroyPending_ = false;
    friend class Engine;
    friend class Entity;

  private:
    friend class TypeInfo;
    // Records the registered type of the dynamic object, found by whoever made it.
    void RememberType(const TypeInfo* type) const;

    mutable bool typeLooked_ = false;
};

// The live object with this instance id, or nullptr. A scan of every object: callers that
// resolve many ids should remember what they found.
Object* FindObjectByInstanceId(std::uint64_t instanceId);

// Demangled C++ name, for messages about unregistered types.
std::string CppTypeName(const std::type_info& type);
std::string CppTypeName(std::type_index type);
// The registered name of a C++ type, falling back to its C++ name.
std::string TypeNameOf(const std::type_info& type);
std::string TypeNameOf(std::type_index type);

namespace detail {
// One entry of the object table (object.cpp owns it).
struct ObjectSlot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
    std::uint64_t instanceId = 0;
    const TypeInfo* type = nullptr;  // the object's registered type, once looked up
};
// The table's storage, published so that references check liveness inline.
extern const ObjectSlot* gObjectSlots;
extern std::uint32_t gObjectSlotCount;
}  // namespace detail

inline std::uint32_t Object::Generation() const {
    return detail::gObjectSlots[index_].generation;
}
inline std::uint64_t Object::InstanceId() const {
    return detail::gObjectSlots[index_].instanceId;
}

// Untyped weak reference: the base of Ref<T>, and what scene data and cloning work with.
class RefBase {
  public:
    RefBase() = default;
    explicit RefBase(const Object* object) { Assign(object); }

    // The object, or nullptr when unset or dead.
    Object* GetObject() const noexcept {
        return (object_ != nullptr && IsSlotAlive(index_, generation_)) ? object_ : nullptr;
    }
    bool IsSet() const noexcept { return object_ != nullptr; }
    bool Alive() const noexcept { return GetObject() != nullptr; }
    void Reset() noexcept {
        object_ = nullptr;
        index_ = generation_ = 0;
    }
    void Assign(const Object* object) noexcept;

    friend bool operator==(const RefBase& a, const RefBase& b) noexcept {
        return a.GetObject() == b.GetObject();
    }

    static bool IsSlotAlive(std::uint32_t index, std::uint32_t generation) noexcept {
        return index != 0 && index < detail::gObjectSlotCount &&
               detail::gObjectSlots[index].generation == generation &&
               detail::gObjectSlots[index].object != nullptr;
    }

  protected:
    [[noreturn]] void ThrowMissing(const std::type_info& type) const;

    Object* object_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

template <class T>
class Ref : public RefBase {
  public:
    using element_type = T;
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) { Assign(ToObject(object)); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : RefBase(static_cast<const RefBase&>(other)) {}

    // The object, or nullptr when unset or dead.
    T* TryGet() const noexcept {
        Object* o = GetObject();
        if (!o)
            return nullptr;
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<T*>(o);
        } else {
            return dynamic_cast<T*>(o);
        }
    }
    // The object; throws MissingReferenceError naming T when unset or dead.
    T* Get() const {
        if (T* p = TryGet())
            return p;
        ThrowMissing(typeid(T));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const noexcept { return Alive(); }

    friend bool operator==(const Ref& a, const Ref& b) noexcept {
        return a.GetObject() == b.GetObject();
    }
    friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return !a.Alive(); }

    // A reference to the same object when it is a T, else an unset one.
    static Ref FromObject(Object* object) { return Ref(dynamic_cast<T*>(object)); }

  private:
    static const Object* ToObject(T* object) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return object;
        } else {
            return dynamic_cast<const Object*>(object);
        }
    }
};

// True when the pointer is set and the object is alive. Raw pointers to engine objects
// must not be kept across frames; use Ref.
inline bool IsAlive(const RefBase& ref) {
    return ref.Alive();
}

}  // namespace ck
