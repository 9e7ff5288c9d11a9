#pragma once
// Multicast events: `Event<>`, `Event<T>`, `Event<A, B>`.
//
// Two kinds of listeners:
//  - wired in data: a target object, the name of one of its registered operations, and an
//    argument that is none, a constant of the operation's parameter type, or the event's
//    own argument (the parameter type must then be exactly the event's argument type);
//  - added by code, with an owner that outlives nothing it captures:
//    `AddListener(owner, fn)` or `AddListener(object, &Class::Method)` (skipped once the
//    owner or object, an engine object, is gone), or `Connect(fn)`, which returns a
//    Connection that removes the listener when it goes out of scope. `AddListener(fn)`
//    alone is for listeners that capture nothing that can die.
//
// `Invoke` calls the wired listeners in wiring order, then the code ones in the order they
// were added. The set of listeners is a snapshot taken when an invoke starts: a listener
// added or removed during an invoke takes effect from the next invoke. A wired listener
// whose target is gone is skipped, and so is a code listener whose owner is gone.
// An exception from a listener propagates: the listeners after it do not run.
//
// Events are registered field values. In files an event is the list of its wired
// listeners (see engine/assets/README.md), read and written by event_fields.cpp through
// FieldTraits, so this header stays free of the JSON library; copying an event copies its
// wired listeners only, so a clone's events are wired like the original's (and cloning
// re-points targets inside the clone) while code listeners stay with the object that
// added them.
//
// Derive named events for scene data from these (`class WiredEventFloat : public
// Event<float> {};`) and register them with CK_REGISTER_RECORD so files and messages
// can name them.
#include <any>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/connection.hpp"
#include "engine/core/field_kind.hpp"
#include "engine/core/object.hpp"

namespace ck {

class EventBase;
class RefVisitor;
struct OperationInfo;

// How a wired listener's operation gets its argument.
enum class ListenerArgument : std::uint8_t { None, Constant, Event };

// A wired listener as seen from outside (inspection, tracing, saving).
struct WiredListenerView {
    Object* target = nullptr;  // nullptr when the target is gone
    const OperationInfo* operation = nullptr;
    std::string operationName;
    ListenerArgument argument = ListenerArgument::None;
    const std::any* constant = nullptr;  // for ListenerArgument::Constant
};

// One delivery to a wired listener, reported to the trace hook before the call, or a
// listener skipped because its target is gone (`target` is then nullptr).
struct WiredDelivery {
    const EventBase* event;  // identity only: may be gone by the time a later listener runs
    Object* target;
    const OperationInfo* operation;
    ListenerArgument argument;
    const std::any* constant;   // for ListenerArgument::Constant
    const void* eventArgument;  // the event's first argument; nullptr when it has none
};

namespace detail {
extern bool gTraceWired;
// Stands in a wired listener's argument for "the event's own".
extern const char gEventArgument;
void TraceWired(const WiredDelivery& delivery);
struct EventFields;  // reads and writes an event as a field value (event_fields.cpp)

struct CallableBase {
    virtual ~CallableBase() = default;
};
template <class... Args>
struct Callable final : CallableBase {
    explicit Callable(std::function<void(const Args&...)> f) : fn(std::move(f)) {}
    std::function<void(const Args&...)> fn;
};

// The object and member function a code listener was added with, compared bytewise.
struct ListenerIdentity {
    const void* object = nullptr;
    std::type_index method = typeid(void);
    std::uint8_t size = 0;
    alignas(void*) unsigned char bytes[32] = {};

    template <class C, class M>
    static ListenerIdentity Of(const C* object, M method) {
        static_assert(sizeof(M) <= sizeof(bytes), "member function pointer too large");
        ListenerIdentity id;
        id.object = object;
        id.method = typeid(M);
        id.size = static_cast<std::uint8_t>(sizeof(M));
        std::memcpy(id.bytes, &method, sizeof(M));
        return id;
    }
    bool operator==(const ListenerIdentity& o) const {
        return object == o.object && method == o.method && size == o.size &&
               std::memcmp(bytes, o.bytes, size) == 0;
    }
};
}  // namespace detail

class EventBase {
  public:
    // Registered fields of event types report FieldKind::Event.
    static constexpr FieldKind kFieldKind = FieldKind::Event;

    EventBase() = default;
    virtual ~EventBase();
    // Copies the wired listeners only; code listeners belong to whoever added them.
    EventBase(const EventBase& other);
    EventBase& operator=(const EventBase& other);
    EventBase(EventBase&& other) noexcept;
    EventBase& operator=(EventBase&& other) noexcept;

    // The event's argument types (0, 1 or 2 of them).
    virtual int ArgumentCount() const = 0;
    virtual std::type_index ArgumentType(int index) const = 0;

    // --- Wired listeners. ---
    // Wires `operation` of `target` (a registered object; for an entity, its first
    // component that has the operation). `constant` must hold a value of the operation's
    // parameter type for ListenerArgument::Constant. Returns false with `error` set when
    // the operation is unknown or does not take the argument given.
    bool AddWiredListener(Object* target, std::string_view operation,
                          ListenerArgument argument = ListenerArgument::None,
                          std::any constant = {}, std::string* error = nullptr);
    void RemoveAllWiredListeners();
    int WiredListenerCount() const;
    std::vector<WiredListenerView> WiredListeners() const;

    // --- Code listeners. ---
    bool RemoveListener(ListenerHandle handle);
    // Removes every listener added by code (wired listeners stay).
    void RemoveAllListeners();
    int CodeListenerCount() const;

    // --- Field value (reading and writing: FieldTraits, event_fields.cpp). ---
    void VisitRefs(RefVisitor& visitor);

    // Called before every wired delivery while set (casualkit run --trace-events).
    using TraceHook = std::function<void(const WiredDelivery&)>;
    static void SetTraceHook(TraceHook hook);

  protected:
    static constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

    struct alignas(64) WiredEntry {
        // What every delivery reads comes first, to share one cache line.
        RefBase target;
        void* self = nullptr;  // target adjusted to the operation's owner type
        // The operation (an OperationInfo); nullptr: inert (target re-pointed to a misfit).
        const OperationCall* op = nullptr;
        const void* arg = nullptr;       // the constant, &detail::gEventArgument, or nullptr
        std::uint64_t removed = kNever;  // the last invoke that still sees it
        bool bound = false;              // `self` fits `target` (cleared when re-pointed)

        ListenerArgument argument = ListenerArgument::None;
        std::unique_ptr<std::any> constant;
        std::string operation;

        WiredEntry() = default;
        WiredEntry(const WiredEntry& o);
        WiredEntry& operator=(const WiredEntry& o);
        WiredEntry(WiredEntry&&) noexcept = default;
        WiredEntry& operator=(WiredEntry&&) noexcept = default;
        // Points `arg` at what the argument mode says.
        void SetArgument(ListenerArgument mode);
    };

    struct CodeEntry {
        std::uint64_t id = 0;
        std::uint64_t removed = kNever;
        bool guarded = false;
        RefBase guard;  // the owner: the listener is skipped once it is gone
        detail::ListenerIdentity identity;
        std::unique_ptr<detail::CallableBase> fn;
    };

    struct Block {
        std::vector<WiredEntry> wired;
        std::vector<CodeEntry> code;
        std::uint64_t epoch = 0;
        int depth = 0;          // invokes in progress
        bool orphaned = false;  // the event died during an invoke; the last one deletes
        bool dirty = false;     // entries marked removed wait to be erased
        std::shared_ptr<detail::ListenerAnchor> anchor;  // made by the first Connect
    };

    // Pins the block for one invoke and tells which listeners it sees.
    class InvokeScope {
      public:
        explicit InvokeScope(Block& b) : block_(b), epoch_(++b.epoch) { ++b.depth; }
        ~InvokeScope() {
            if (--block_.depth == 0 && (block_.orphaned || block_.dirty))
                Settle(block_);
        }
        InvokeScope(const InvokeScope&) = delete;
        InvokeScope& operator=(const InvokeScope&) = delete;
        std::uint64_t Epoch() const { return epoch_; }

      private:
        Block& block_;
        std::uint64_t epoch_;
    };

    // An invoke visits the entries that existed when it started (those added later sit
    // beyond its count, and nothing is erased while invokes run), minus those removed
    // before it started.
    static bool Visible(std::uint64_t removed, std::uint64_t epoch) { return epoch <= removed; }

    // Calls one wired listener if this invoke sees it and its target lives.
    void DeliverWired(Block& b, std::size_t index, std::uint64_t epoch,
                      const void* eventArg) const {
        WiredEntry& w = b.wired[index];
        if (!Visible(w.removed, epoch) || !w.op)
            return;
        Object* object = w.target.GetObject();
        if (!object) {
            if (detail::gTraceWired)
                TraceDelivery(w, nullptr, eventArg);
            return;
        }
        if (!w.bound && !Rebind(w, object))
            return;
        const void* arg = w.arg == &detail::gEventArgument ? eventArg : w.arg;
        const OperationCall* op = w.op;
        void* self = w.self;
        if (detail::gTraceWired)
            TraceDelivery(w, object, eventArg);
        op->call(op->callData, self, arg);
    }

    ListenerHandle AddCode(std::unique_ptr<detail::CallableBase> fn,
                           const detail::ListenerIdentity& identity, const RefBase* guard);
    Connection ConnectCode(std::unique_ptr<detail::CallableBase> fn);
    bool RemoveCodeByIdentity(const detail::ListenerIdentity& identity);
    static bool RemoveCode(Block& b, std::uint64_t id);
    Block& EnsureBlock();

    Block* block_ = nullptr;

  private:
    friend struct detail::EventFields;
    void TraceDelivery(const WiredEntry& w, Object* object, const void* eventArg) const;
    static bool Rebind(WiredEntry& w, Object* object);
    bool BindEntry(WiredEntry& entry, Object* target, std::string_view operation,
                   std::string& error, std::string& errorPath) const;
    void ReplaceWired(std::vector<WiredEntry> entries);
    void ReleaseBlock() noexcept;
    static void Compact(Block& b);
    static void Settle(Block& b);  // after the last invoke: delete if orphaned, else compact
    friend class InvokeScope;
};

template <class... Args>
class Event : public EventBase {
    static_assert(sizeof...(Args) <= 2, "an event passes at most two arguments");

  public:
    using Callback = std::function<void(const Args&...)>;

    int ArgumentCount() const override { return static_cast<int>(sizeof...(Args)); }
    std::type_index ArgumentType(int index) const override {
        const std::type_index types[] = {typeid(void), std::type_index(typeid(Args))...};
        return (index >= 0 && index < static_cast<int>(sizeof...(Args)))
                   ? types[static_cast<std::size_t>(index) + 1]
                   : std::type_index(typeid(void));
    }

    // Wired listeners in wiring order, then code listeners in the order added.
    void Invoke(const Args&... args) const {
        Block* b = block_;
        if (!b)
            return;
        InvokeScope scope(*b);
        const std::uint64_t epoch = scope.Epoch();
        const void* eventArg = FirstAddress(args...);
        const std::size_t wired = b->wired.size();
        for (std::size_t i = 0; i < wired; ++i)
            DeliverWired(*b, i, epoch, eventArg);
        const std::size_t code = b->code.size();
        for (std::size_t i = 0; i < code; ++i) {
            CodeEntry& c = b->code[i];
            if (!Visible(c.removed, epoch) || (c.guarded && !c.guard.Alive()))
                continue;
            // The callable lives on the heap and is not erased while an invoke runs, so
            // growth of the list during the call cannot move it.
            auto* callable = static_cast<detail::Callable<Args...>*>(c.fn.get());
            callable->fn(args...);
        }
    }

    // A listener that captures nothing that can die before the event.
    ListenerHandle AddListener(Callback fn) {
        return AddCode(std::make_unique<detail::Callable<Args...>>(std::move(fn)), {}, nullptr);
    }
    // A listener owned by an engine object: skipped once `owner` is gone, so it may
    // capture the owner (and what the owner keeps alive).
    ListenerHandle AddListener(const Object* owner, Callback fn) {
        RefBase guard(owner);
        return AddCode(std::make_unique<detail::Callable<Args...>>(std::move(fn)), {}, &guard);
    }
    // A listener that stays until the returned Connection goes out of scope.
    Connection Connect(Callback fn) {
        return ConnectCode(std::make_unique<detail::Callable<Args...>>(std::move(fn)));
    }

    // A member function of `object`, removable with RemoveListener(object, method). The
    // method takes the event's arguments or none. A listener bound to an engine object
    // (a component, an asset) is skipped once that object is gone.
    template <class C, class M>
    requires std::is_member_function_pointer_v<M> ListenerHandle AddListener(C* object, M method) {
        Callback fn;
        if constexpr (std::is_invocable_v<M, C*, const Args&...>) {
            fn = [object, method](const Args&... args) { std::invoke(method, object, args...); };
        } else {
            static_assert(std::is_invocable_v<M, C*>,
                          "the method must take the event's arguments or none");
            fn = [object, method](const Args&...) { std::invoke(method, object); };
        }
        RefBase guard;
        const RefBase* guardPtr = nullptr;
        if constexpr (std::is_base_of_v<Object, C>) {
            guard = RefBase(object);
            guardPtr = &guard;
        }
        return AddCode(std::make_unique<detail::Callable<Args...>>(std::move(fn)),
                       detail::ListenerIdentity::Of(object, method), guardPtr);
    }

    // Removes the most recently added listener for this object and method.
    template <class C, class M>
    requires std::is_member_function_pointer_v<M>
    bool RemoveListener(C* object, M method) {
        return RemoveCodeByIdentity(detail::ListenerIdentity::Of(object, method));
    }
    using EventBase::RemoveListener;

  private:
    static const void* FirstAddress() { return nullptr; }
    template <class A, class... Rest>
    static const void* FirstAddress(const A& first, const Rest&...) {
        return &first;
    }
};

}  // namespace ck
