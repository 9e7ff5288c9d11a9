/*
 * Turns each wired event delivery into one log line naming the event's owner, the event, its
 * value, and the operation and target it reaches. Enabling the trace installs a hook that passes a
 * delivery through Trace, which gathers the parts as text, and then Describe, which joins them. A
 * delivery holds only the address of its event, so a shared index maps event field addresses to
 * their owners. That index is filled by scanning the engine's scenes and loaded assets when a
 * lookup misses.
 */
#include "engine/assets/event_trace.hpp"

#include <fmt/format.h>

#include <unordered_map>

#include "engine/assets/asset_database.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_registry.hpp"

namespace ck {
namespace {

bool gEnabled = false;

struct Source {
    RefBase owner;
    const FieldInfo* field = nullptr;
    const TypeInfo* type = nullptr;
};

// Which object's event field an event is. Events do not know their owner, so the trace
// finds it among the engine's objects and remembers it; a miss rescans at most once a frame.
class SourceIndex {
  public:
    // The returned pointer refers into sources_, so it holds only until the next Rebuild. A miss
    // at frame 120 scans and stores 120; further misses in frame 120 return null at once, and
    // frame 121 may scan again. An event created after that frame's scan therefore stays unknown
    // until a later frame.
    const Source* Find(const void* event) {
        if (const Source* s = Cached(event))
            return s;
        // Without an engine the frame counts as -1, which differs from the initial -2, so the
        // first miss still gets its scan.
        const std::int64_t frame = Engine::HasCurrent() ? Time::FrameCount() : -1;
        if (frame == lastScan_)
            return nullptr;
        lastScan_ = frame;
        Rebuild();
        return Cached(event);
    }

  private:
    // An entry may outlive its object, and the address may then belong to another event. A hit
    // counts only if the owner still resolves and recomputing its field address gives the same
    // event.
    const Source* Cached(const void* event) const {
        auto it = sources_.find(event);
        if (it == sources_.end())
            return nullptr;
        const Source& s = it->second;
        Object* owner = s.owner.GetObject();
        if (!owner)
            return nullptr;
        void* self = s.type->FromObject(owner);
        // The field may be declared by a base type, so the object pointer is first converted to
        // that type before the field's address is taken.
        void* at = self ? s.field->address(s.type->Upcast(self, s.field->owner)) : nullptr;
        return at == event ? &s : nullptr;
    }

    void Add(Object& object) {
        const TypeInfo* type = object.Type();
        if (!type)
            return;
        type->ForEachField(type->FromObject(&object), [&](const FieldInfo& f, void* owner) {
            if (f.kind == FieldKind::Event)
                sources_[f.address(owner)] = Source{RefBase(&object), &f, type};
        });
    }

    void Rebuild() {
        // Cleared before the engine check, so that without an engine no old entries remain.
        sources_.clear();
        if (!Engine::HasCurrent())
            return;
        Engine& engine = Engine::Current();
        // While a scene unloads the engine holds no active one, and at shutdown the
        // others go too.
        for (Scene* scene : {engine.HasActiveScene() ? &engine.ActiveScene() : nullptr,
                             engine.HasPersistentScene() ? &engine.PersistentScene() : nullptr,
                             engine.HasTemplateScene() ? &engine.TemplateScene() : nullptr}) {
            if (!scene)
                continue;
            for (Entity* e : scene->Entities()) {
                for (const auto& c : e->Components())
                    Add(*c);
            }
        }
        if (auto* db = engine.FindModule<AssetDatabase>()) {
            for (Asset* a : db->LoadedAssets())
                Add(*a);
        }
    }

    std::unordered_map<const void*, Source> sources_;
    std::int64_t lastScan_ = -2;
};

SourceIndex& Index() {
    static SourceIndex index;
    return index;
}

// "Score Counter"; with two or more of a type on one entity, its place among them too
// ("Score Counter[1]"), so their lines can be told apart.
std::string ObjectLabel(const Object& o) {
    const TypeInfo* type = o.Type();
    std::string typeName = type ? type->ShortName() : o.TypeName();
    if (const auto* component = dynamic_cast<const Component*>(&o); component && type) {
        int same = 0;
        int index = 0;
        for (const auto& c : component->GetEntity().Components()) {
            // Only the exact same type counts, so a derived component does not affect the
            // numbering.
            if (c->Type() != type)
                continue;
            // same still holds the number of earlier matches here, which makes the index
            // zero-based: the second of three gets [1].
            if (c.get() == component)
                index = same;
            ++same;
        }
        if (same > 1)
            typeName += fmt::format("[{}]", index);
    }
    return fmt::format("{} {}", std::string(o.Name()), typeName);
}

}  // namespace

void EventTrace::Enable() {
    gEnabled = true;
    EventBase::SetTraceHook(
        [](const WiredDelivery& delivery) { Log::Info(EventTrace::Describe(delivery)); });
}

void EventTrace::Disable() {
    gEnabled = false;
    EventBase::SetTraceHook({});
}

bool EventTrace::Enabled() {
    return gEnabled;
}

namespace {

// Values as the trace shows them: references by their object's name.
class TraceWriteContext final : public WriteContext {
  public:
    Json WriteRef(const Object* object) override {
        return object ? Json(std::string(object->Name())) : Json(nullptr);
    }
};

// "3", "[1.0,2.0,0.0]", "\"go\"", "\"Player\"": the event's argument, or "" without one.
std::string EventValue(const WiredDelivery& delivery) {
    if (!delivery.eventArgument || !delivery.event || delivery.event->ArgumentCount() != 1)
        return {};
    auto writer = TypeRegistry::Instance().FindValueWriter(delivery.event->ArgumentType(0));
    // An argument type with no registered writer shows as "?" and the delivery is still traced.
    if (!writer)
        return "?";
    TraceWriteContext ctx;
    try {
        return writer(delivery.eventArgument, ctx).dump();
    } catch (const std::exception&) {
        return "?";  // a value JSON cannot hold (text that is not UTF-8) must not stop the game
    }
}

}  // namespace

TracedDelivery EventTrace::Trace(const WiredDelivery& delivery) {
    TracedDelivery d;
    d.source = "(unknown source)";
    if (const Source* s = Index().Find(delivery.event)) {
        if (Object* owner = s->owner.GetObject()) {
            d.source = ObjectLabel(*owner);
            d.event = s->field->name;
        }
    }
    // Left unset for an event without an argument, so Describe adds no parentheses to the source.
    if (delivery.event && delivery.event->ArgumentCount() == 1)
        d.value = EventValue(delivery);
    if (delivery.argument == ListenerArgument::Event) {
        d.argument = "event";
    } else if (delivery.argument == ListenerArgument::Constant && delivery.constant &&
               delivery.operation->writeConstant) {
        TraceWriteContext ctx;
        d.argument = delivery.operation->writeConstant(*delivery.constant, ctx).dump();
    }
    d.frame = Engine::HasCurrent() ? Time::FrameCount() : 0;
    d.operation = delivery.operation->name;
    // A delivery without a target is still reported, under the type that owns the operation, since
    // there is no object left to label.
    if (!delivery.target) {
        d.skipped = true;
        d.target = delivery.operation->owner ? delivery.operation->owner->ShortName() : "";
        if (Engine::HasCurrent())
            d.teardown = std::string(Engine::Current().Teardown());
    } else {
        d.target = ObjectLabel(*delivery.target);
    }
    return d;
}

// With source "Player Score Counter", event "scored" and value "3", the left side becomes "Player
// Score Counter.scored(3)". An unknown source has no event name, so its dot is left out.
std::string EventTrace::Describe(const TracedDelivery& d) {
    std::string source = d.source;
    if (!d.event.empty())
        source += "." + d.event;
    if (d.value)
        source += "(" + *d.value + ")";
    if (d.skipped) {
        return fmt::format("trace: frame {}: {} -> (gone) {}.{}({}) skipped: its target is gone{}",
                           d.frame, source, d.target, d.operation, d.argument,
                           d.teardown.empty() ? "" : fmt::format(" ({})", d.teardown));
    }
    return fmt::format("trace: frame {}: {} -> {}.{}({})", d.frame, source, d.target, d.operation,
                       d.argument);
}

std::string EventTrace::Describe(const WiredDelivery& delivery) {
    return Describe(Trace(delivery));
}

std::string EventTrace::Label(const Object& object) {
    return ObjectLabel(object);
}

}  // namespace ck
