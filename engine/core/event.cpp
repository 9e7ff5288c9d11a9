/*
 * Stores and edits the listener lists that an event's invokes walk. Both lists live in a heap
 * block that is made when the first listener arrives and can outlive its event. While an invoke
 * runs, removals just stamp an entry with the current epoch and additions go to the end, so
 * indexes held by running invokes stay good; the last invoke to finish erases the stamped entries
 * or deletes an orphaned block. Wired listeners are looked up by operation name, checked against
 * the event's arguments and bound to a target pointer, which is worked out again after references
 * have been visited. Code listeners are found by id or by object and method.
 */
#include "engine/core/event.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "engine/core/entity.hpp"
#include "engine/core/event_internal.hpp"
#include "engine/core/suggest.hpp"
#include "engine/core/type_registry.hpp"

namespace ck {

namespace detail {

// Mirrors whether a hook is set, so a delivery tests a plain bool instead of calling into the hook
// each time.
bool gTraceWired = false;
// Its address is the marker; the value is not read.
const char gEventArgument = 0;

namespace {
// A function-local static is built on first use, so a hook can be set during static initialization
// of another source file.
EventBase::TraceHook& Hook() {
    static EventBase::TraceHook hook;
    return hook;
}
}  // namespace

void TraceWired(const WiredDelivery& delivery) {
    if (auto& hook = Hook())
        hook(delivery);
}

}  // namespace detail

namespace {

// One counter serves all events, so the id in one event's handle does not match a listener of
// another. Ids start at 1, which leaves the default 0 of a CodeEntry unused.
std::uint64_t NextListenerId() {
    static std::uint64_t next = 0;
    return ++next;
}

}  // namespace

namespace detail {

std::string Describe(const TypeInfo& type, const OperationInfo& op) {
    return type.Name() + "." + op.Signature();
}

// The event's argument list for messages, e.g. "(float)" or "()".
std::string ArgumentList(const EventBase& event) {
    std::string out = "(";
    for (int i = 0; i < event.ArgumentCount(); ++i) {
        if (i > 0)
            out += ", ";
        out += TypeNameOf(event.ArgumentType(i));
    }
    return out + ")";
}

// Whether `op` can be wired with `mode` to `event`; the constant's type is checked by
// whoever supplies the constant.
bool CheckArgument(const EventBase& event, const TypeInfo& type, const OperationInfo& op,
                   ListenerArgument mode, std::string& error) {
    switch (mode) {
        case ListenerArgument::None:
            if (op.hasParam) {
                error = fmt::format(
                    "{} takes an argument: give a \"constant\" or \"argument\": \"event\"",
                    Describe(type, op));
                return false;
            }
            return true;
        case ListenerArgument::Constant:
            if (!op.hasParam) {
                error = fmt::format("{} takes no argument, but a constant is given",
                                    Describe(type, op));
                return false;
            }
            return true;
        case ListenerArgument::Event:
            // An event with two arguments is refused as well as one with none: a delivery hands
            // over one address, so there is no single argument to choose.
            if (event.ArgumentCount() != 1) {
                error = fmt::format(
                    "the event{} has no single argument to pass to {}; wire a constant or none",
                    ArgumentList(event), Describe(type, op));
                return false;
            }
            // The types must be identical, because the call receives an untyped address and
            // nothing converts the value. An Event<float> cannot feed an int parameter.
            if (!op.hasParam || op.paramType != event.ArgumentType(0)) {
                error = fmt::format("{} does not take the event's argument ({})",
                                    Describe(type, op), TypeNameOf(event.ArgumentType(0)));
                return false;
            }
            return true;
    }
    return false;
}

}  // namespace detail

// --- Entries and the block ---

EventBase::WiredEntry::WiredEntry(const WiredEntry& o)
    : target(o.target),
      self(o.self),
      op(o.op),
      removed(o.removed),
      bound(o.bound),
      constant(o.constant ? std::make_unique<std::any>(*o.constant) : nullptr),
      operation(o.operation) {
    // Runs after the constant has been cloned, so `arg` points into this entry's own constant.
    // Copying `o.arg` would leave a pointer into the other entry.
    SetArgument(o.argument);
}

// Needs `op` and `constant` to be in place already, since the constant's address is taken through
// them. The constant sits in its own heap allocation, so `arg` stays valid when the entry is
// moved, for example when the list grows.
void EventBase::WiredEntry::SetArgument(ListenerArgument mode) {
    argument = mode;
    if (mode == ListenerArgument::Event) {
        arg = &detail::gEventArgument;
    } else if (mode == ListenerArgument::Constant && constant && op &&
               detail::Info(op)->constantAddress) {
        arg = detail::Info(op)->constantAddress(*constant);
    } else {
        arg = nullptr;
    }
}

// Copies first and then moves, so an exception while copying leaves this entry as it was.
EventBase::WiredEntry& EventBase::WiredEntry::operator=(const WiredEntry& o) {
    if (this != &o) {
        WiredEntry copy(o);
        *this = std::move(copy);
    }
    return *this;
}

// Called when the depth has dropped to 0. Orphaning is tested first, since a block about to be
// deleted needs no compacting.
void EventBase::Settle(Block& b) {
    if (b.orphaned) {
        delete &b;
    } else if (b.dirty) {
        Compact(b);
    }
}

// Erasing shifts the later entries, so this must not run while an invoke is walking the lists by
// index.
void EventBase::Compact(Block& b) {
    std::erase_if(b.wired, [](const WiredEntry& w) { return w.removed != kNever; });
    std::erase_if(b.code, [](const CodeEntry& c) { return c.removed != kNever; });
    b.dirty = false;
}

EventBase::Block& EventBase::EnsureBlock() {
    if (!block_)
        block_ = new Block();
    return *block_;
}

void EventBase::ReleaseBlock() noexcept {
    if (!block_)
        return;
    // Connections share the anchor and may outlive the block, so its host pointer has to be
    // cleared before the block can go.
    if (block_->anchor)
        block_->anchor->host = nullptr;  // connections to this event are void from now on
    // With two nested invokes the depth is 2: the inner scope lowers it to 1 and leaves the block
    // alone, the outer one reaches 0 and deletes it.
    if (block_->depth > 0) {
        block_->orphaned = true;  // the running invoke deletes it when it ends
    } else {
        delete block_;
    }
    block_ = nullptr;
}

EventBase::~EventBase() {
    ReleaseBlock();
}

// A block is made when the first live wired entry is found, so copying an event that has just code
// listeners allocates nothing.
EventBase::EventBase(const EventBase& other) {
    if (!other.block_)
        return;
    for (const WiredEntry& w : other.block_->wired) {
        if (w.removed != kNever)
            continue;
        WiredEntry copy(w);
        copy.removed = kNever;
        EnsureBlock().wired.push_back(std::move(copy));
    }
}

EventBase& EventBase::operator=(const EventBase& other) {
    if (this == &other)
        return *this;
    // The copies are finished before this event is touched, so a failure while copying leaves its
    // listeners in place.
    std::vector<WiredEntry> copies;
    if (other.block_) {
        for (const WiredEntry& w : other.block_->wired) {
            if (w.removed == kNever)
                copies.push_back(w);
        }
    }
    if (copies.empty() && !block_)
        return *this;
    // Replaces the wired list alone; code listeners already added to this event stay, unlike in
    // move assignment.
    ReplaceWired(std::move(copies));
    return *this;
}

// The whole block changes hands, code listeners included. Connections keep working because their
// anchor points at the block and not at the event.
EventBase::EventBase(EventBase&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}

// Drops this event's own listeners of both kinds and voids its connections before taking over the
// other block.
EventBase& EventBase::operator=(EventBase&& other) noexcept {
    if (this != &other) {
        ReleaseBlock();
        block_ = std::exchange(other.block_, nullptr);
    }
    return *this;
}

void EventBase::ReplaceWired(std::vector<WiredEntry> entries) {
    Block& b = EnsureBlock();
    if (b.depth > 0) {
        for (WiredEntry& w : b.wired) {
            if (w.removed == kNever) {
                // An entry is visible while epoch <= removed. Removed during invoke 5, it gets 5:
                // that invoke still calls it (5 <= 5), and invoke 6 skips it.
                w.removed = b.epoch;
                b.dirty = true;
            }
        }
    } else {
        b.wired.clear();
    }
    for (WiredEntry& e : entries)
        e.removed = kNever;
    if (b.wired.empty()) {
        // The usual case, a scene file filling an event: the list is taken as it is (its
        // entries are cache-line aligned, and each aligned allocation is costly).
        b.wired = std::move(entries);
        return;
    }
    // Appending keeps the indexes of a running invoke, whose count was taken at its start, so the
    // new entries wait for the next one. The list may reallocate during a listener's call;
    // DeliverWired copies what the call needs into locals beforehand.
    for (WiredEntry& e : entries)
        b.wired.push_back(std::move(e));
}

// --- Code listeners ---

ListenerHandle EventBase::AddCode(std::unique_ptr<detail::CallableBase> fn,
                                  const detail::ListenerIdentity& identity, const RefBase* guard) {
    Block& b = EnsureBlock();
    CodeEntry entry;
    entry.id = NextListenerId();
    entry.identity = identity;
    if (guard) {
        // Kept apart from the guard itself, so that a listener without an owner is not mistaken
        // for one whose owner is gone.
        entry.guarded = true;
        entry.guard = *guard;
    }
    entry.fn = std::move(fn);
    b.code.push_back(std::move(entry));
    return ListenerHandle{b.code.back().id};
}

// Returns false for an event without a block, an empty handle, or a listener that was already
// removed.
bool EventBase::RemoveListener(ListenerHandle handle) {
    return block_ && handle && RemoveCode(*block_, handle.id);
}

// Static and working on the block, so that a Connection can reach it through the anchor without
// knowing the event.
bool EventBase::RemoveCode(Block& b, std::uint64_t id) {
    for (std::size_t i = 0; i < b.code.size(); ++i) {
        CodeEntry& c = b.code[i];
        if (c.id != id || c.removed != kNever)
            continue;
        // The listener being removed may be the one now running, and erasing it would destroy its
        // callable in mid-call. A stamped entry counts as gone here, so removing it a second time
        // returns false.
        if (b.depth > 0) {
            c.removed = b.epoch;
            b.dirty = true;
        } else {
            b.code.erase(b.code.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return true;
    }
    return false;
}

Connection EventBase::ConnectCode(std::unique_ptr<detail::CallableBase> fn) {
    ListenerHandle handle = AddCode(std::move(fn), {}, nullptr);
    Block& b = *block_;
    // One anchor serves all connections of the block, so clearing its host once voids them
    // together.
    if (!b.anchor) {
        b.anchor = std::make_shared<detail::ListenerAnchor>();
        b.anchor->host = &b;
        b.anchor->remove = [](void* host, std::uint64_t id) {
            return RemoveCode(*static_cast<Block*>(host), id);
        };
    }
    return Connection(b.anchor, handle);
}

// Walks from the back to find the newest match; with 3 entries the index runs 2, 1, 0. Listeners
// added without a method have identity size 0 and are passed over, as they would otherwise compare
// equal to each other.
bool EventBase::RemoveCodeByIdentity(const detail::ListenerIdentity& identity) {
    if (!block_)
        return false;
    Block& b = *block_;
    for (std::size_t i = b.code.size(); i-- > 0;) {
        CodeEntry& c = b.code[i];
        if (c.removed != kNever || c.identity.size == 0 || !(c.identity == identity))
            continue;
        if (b.depth > 0) {
            c.removed = b.epoch;
            b.dirty = true;
        } else {
            b.code.erase(b.code.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return true;
    }
    return false;
}

void EventBase::RemoveAllListeners() {
    if (!block_)
        return;
    Block& b = *block_;
    if (b.depth > 0) {
        for (CodeEntry& c : b.code) {
            if (c.removed == kNever) {
                c.removed = b.epoch;
                b.dirty = true;
            }
        }
    } else {
        b.code.clear();
    }
}

// Leaves out stamped entries, so during an invoke the count can be lower than the number of
// listeners that invoke still calls.
int EventBase::CodeListenerCount() const {
    if (!block_)
        return 0;
    return static_cast<int>(std::count_if(block_->code.begin(), block_->code.end(),
                                          [](const CodeEntry& c) { return c.removed == kNever; }));
}

// --- Wired listeners ---

bool EventBase::BindEntry(WiredEntry& entry, Object* target, std::string_view operation,
                          std::string& error, std::string& errorPath) const {
    // Tells the caller which part of the input an error concerns, "target" or "operation". It is
    // meaningful only when the result is false.
    errorPath = "target";
    if (!target) {
        error = "a listener needs a target";
        return false;
    }
    if (auto* entity = dynamic_cast<Entity*>(target);
        entity && !(entity->Type() && entity->Type()->FindOperation(operation))) {
        // An entity stands for its first component that has the operation, unless the
        // entity has it itself (SetActive).
        Object* found = nullptr;
        for (const auto& c : entity->Components()) {
            if (c->Type() && c->Type()->FindOperation(operation)) {
                found = c.get();
                break;
            }
        }
        if (!found) {
            errorPath = "operation";
            error = fmt::format("entity \"{}\" has no component with an operation \"{}\"",
                                entity->GetName(), operation);
            return false;
        }
        target = found;
    }
    const TypeInfo* type = target->Type();
    if (!type) {
        error = fmt::format("the target's type {} is not registered", target->TypeName());
        return false;
    }
    errorPath = "operation";
    const OperationInfo* op = type->FindOperation(operation);
    if (!op) {
        error = fmt::format("{} has no operation \"{}\"{}", type->Name(), operation,
                            DidYouMean(operation, type->OperationNames()));
        return false;
    }
    // The target stored is the component found above, not the entity that was passed in. The name
    // is kept too, because Rebind looks the operation up again by name.
    entry.target = RefBase(target);
    entry.operation = std::string(operation);
    // Must be set before Rebind, which compares the signature it finds with this one and fails if
    // there is none.
    entry.op = op;
    entry.bound = false;
    entry.self = nullptr;
    if (!Rebind(entry, target)) {
        error = fmt::format("{} cannot be called on this object", detail::Describe(*type, *op));
        return false;
    }
    return true;
}

// Runs when a listener is wired and again on the first delivery after VisitRefs. It insists on the
// same parameter as before, so `arg` stays right without being recomputed.
bool EventBase::Rebind(WiredEntry& w, Object* object) {
    const TypeInfo* type = object->Type();
    const OperationInfo* op = type ? type->FindOperation(w.operation) : nullptr;
    // A re-pointed target must offer the same signature; otherwise the listener goes quiet.
    const OperationInfo* was = detail::Info(w.op);
    if (!op || !was || op->hasParam != was->hasParam ||
        (op->hasParam && op->paramType != was->paramType)) {
        // With no operation the entry is inert: DeliverWired returns before it would try to bind
        // again, so later deliveries do not revive it.
        w.op = nullptr;
        return false;
    }
    void* self = nullptr;
    // A static operation needs no object, so its `self` stays nullptr and the entry still counts
    // as bound. Otherwise the pointer is converted to the exact type and then to the type that
    // owns the operation, since a base may sit at another address.
    if (!op->isStatic) {
        void* exact = type->FromObject(object);
        self = exact ? type->Upcast(exact, op->owner) : nullptr;
        if (!self) {
            w.op = nullptr;
            return false;
        }
    }
    w.op = op;
    w.self = self;
    w.bound = true;
    return true;
}

// The entry is built and checked on the side and joins the event at the end, so a refusal leaves
// the event unchanged.
bool EventBase::AddWiredListener(Object* target, std::string_view operation,
                                 ListenerArgument argument, std::any constant, std::string* error) {
    WiredEntry entry;
    std::string message;
    std::string path;
    bool ok = BindEntry(entry, target, operation, message, path);
    if (ok) {
        // Read from the bound entry, because an entity may have been replaced by one of its
        // components.
        const TypeInfo& type = *entry.target.GetObject()->Type();
        const OperationInfo& op = *detail::Info(entry.op);
        ok = detail::CheckArgument(*this, type, op, argument, message);
        // A std::any matches by exact type: for a float parameter 3.0f fits, while the int 3 is
        // refused, as is an empty constant.
        if (ok && argument == ListenerArgument::Constant &&
            std::type_index(constant.type()) != op.paramType) {
            message = fmt::format("the constant does not fit {}", detail::Describe(type, op));
            ok = false;
        }
    }
    if (!ok) {
        if (error)
            *error = message;
        return false;
    }
    if (argument == ListenerArgument::Constant)
        entry.constant = std::make_unique<std::any>(std::move(constant));
    // Follows the storing of the constant, whose address it takes.
    entry.SetArgument(argument);
    EnsureBlock().wired.push_back(std::move(entry));
    return true;
}

void EventBase::RemoveAllWiredListeners() {
    if (block_)
        ReplaceWired({});
}

int EventBase::WiredListenerCount() const {
    if (!block_)
        return 0;
    return static_cast<int>(std::count_if(block_->wired.begin(), block_->wired.end(),
                                          [](const WiredEntry& w) { return w.removed == kNever; }));
}

// The views point at the constants held by the entries, so they must not be kept past a change to
// the wired listeners.
std::vector<WiredListenerView> EventBase::WiredListeners() const {
    std::vector<WiredListenerView> out;
    if (!block_)
        return out;
    for (const WiredEntry& w : block_->wired) {
        if (w.removed != kNever)
            continue;
        out.push_back(WiredListenerView{w.target.GetObject(), detail::Info(w.op), w.operation,
                                        w.argument, w.constant.get()});
    }
    return out;
}

void EventBase::VisitRefs(RefVisitor& visitor) {
    if (!block_)
        return;
    for (WiredEntry& w : block_->wired) {
        visitor.Visit(w.target);
        w.bound = false;  // the target may have changed: bind again on the next delivery
        const OperationInfo* op = detail::Info(w.op);
        // A constant may hold references of its own, which the visitor has to see just like the
        // targets.
        if (w.constant && op && op->visitConstantRefs)
            op->visitConstantRefs(*w.constant, visitor);
    }
}

void EventBase::TraceDelivery(const WiredEntry& w, Object* object, const void* eventArg) const {
    detail::TraceWired(
        WiredDelivery{this, object, detail::Info(w.op), w.argument, w.constant.get(), eventArg});
}

void EventBase::SetTraceHook(TraceHook hook) {
    // Set before the move, since a moved-from hook no longer tells whether it held a function. An
    // empty hook turns tracing off.
    detail::gTraceWired = static_cast<bool>(hook);
    detail::Hook() = std::move(hook);
}

}  // namespace ck
