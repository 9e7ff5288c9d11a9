// Events as field values: reading and writing the list of wired listeners. Kept apart
// from event.cpp so that event.hpp needs no JSON.
#include <fmt/format.h>

#include <optional>

#include "engine/core/event_internal.hpp"

namespace ck {

// FieldTraits for event types calls this pair with the event as an EventBase, so one reader and
// one writer serve them all.
bool ReadEventField(EventBase& event, const Json& value, ReadContext& ctx) {
    return detail::EventFields::Read(event, value, ctx);
}

Json WriteEventField(const EventBase& event, WriteContext& ctx) {
    return detail::EventFields::Write(event, ctx);
}

namespace detail {

// An event is written as the list of its wired listeners:
//   [{"target": <reference>, "operation": "Name"},                      no argument
//    {"target": <reference>, "operation": "Name", "constant": <value>}, a constant
//    {"target": <reference>, "operation": "Name", "argument": "event"}] the event's own
// It may also be wrapped as {"type": "<registered event type>", "listeners": [...]}, and
// the type must then be the field's.

bool EventFields::ReadListener(const EventBase& event, const Json& j, ReadContext& ctx,
                               EventBase::WiredEntry& out) {
    // A problem that leaves later checks meaningful only clears ok, so one pass can report
    // several; a missing object, target or operation returns at once. After false, out may be
    // partly filled, and Read discards it.
    if (!j.is_object()) {
        ctx.Error("a listener is {\"target\": reference, \"operation\": name}");
        return false;
    }
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key != "target" && key != "operation" && key != "argument" && key != "constant") {
            PathScope scope(ctx, key);
            ctx.Error(fmt::format(
                "unknown listener key \"{}\" (expected target, operation, argument, constant)",
                key));
            ok = false;
        }
    }
    // The argument mode first: it decides what the operation must take.
    ListenerArgument mode =
        j.contains("constant") ? ListenerArgument::Constant : ListenerArgument::None;
    // Without "argument" the keys decide: "constant" present means Constant, otherwise None. An
    // explicit name replaces that and must agree: "event" beside a "constant" is an error, yet the
    // mode is taken over so that the operation is still checked against it.
    if (auto it = j.find("argument"); it != j.end()) {
        PathScope scope(ctx, "argument");
        // Anything but a string becomes an empty name, matches none of the three and ends in the
        // error below.
        const std::string name = it->is_string() ? it->get<std::string>() : std::string();
        if (name == "none" || name == "event" || name == "constant") {
            ListenerArgument given = name == "none"    ? ListenerArgument::None
                                     : name == "event" ? ListenerArgument::Event
                                                       : ListenerArgument::Constant;
            if (given == ListenerArgument::Constant && !j.contains("constant")) {
                ctx.Error("\"argument\": \"constant\" needs a \"constant\" value");
                ok = false;
            } else if (given != ListenerArgument::Constant && j.contains("constant")) {
                ctx.Error(fmt::format("\"argument\": \"{}\" cannot have a \"constant\"", name));
                ok = false;
            }
            mode = given;
        } else {
            ctx.Error("\"argument\" is \"none\", \"constant\" or \"event\"");
            ok = false;
        }
    }

    Object* target = nullptr;
    auto targetIt = j.find("target");
    if (targetIt == j.end()) {
        ctx.Error("a listener needs a \"target\"");
        return false;
    }
    {
        PathScope scope(ctx, "target");
        // ResolveRef gives nullptr both for a reference to nothing and for a failure, so a changed
        // error count is what tells that it has already reported.
        int before = ctx.ErrorCount();
        target = ctx.ResolveRef(*targetIt, typeid(Object));
        if (ctx.ErrorCount() != before)
            return false;
        if (!target) {
            // A reference the context could not resolve without saying why (its object
            // failed to load and was reported already), or a plain null.
            if (targetIt->is_null())
                ctx.Error("a listener needs a target");
            return false;
        }
    }
    auto opIt = j.find("operation");
    if (opIt == j.end() || !opIt->is_string() || opIt->get<std::string>().empty()) {
        if (opIt != j.end()) {
            PathScope scope(ctx, "operation");
            ctx.Error("\"operation\" is the name of an operation");
        } else {
            ctx.Error("a listener needs an \"operation\"");
        }
        return false;
    }
    std::string message;
    std::string path;
    // The entry's target and op are dereferenced right below, so success has to mean that both are
    // set. On failure, path names the key the message belongs to.
    if (!event.BindEntry(out, target, opIt->get<std::string>(), message, path)) {
        PathScope scope(ctx, path);
        ctx.Error(message);
        return false;
    }
    const TypeInfo& type = *out.target.GetObject()->Type();
    const OperationInfo& op = *Info(out.op);
    // Only mode and operation are matched here; whether the constant has the right type shows when
    // readConstant reads it below.
    if (!CheckArgument(event, type, op, mode, message)) {
        PathScope scope(ctx, mode == ListenerArgument::Constant ? "constant"
                             : mode == ListenerArgument::Event  ? "argument"
                                                                : "operation");
        ctx.Error(message);
        return false;
    }
    if (mode == ListenerArgument::Constant) {
        auto constant = j.find("constant");
        if (constant == j.end())
            return false;  // reported with "argument" above
        PathScope scope(ctx, "constant");
        // The value goes into the entry, which then owns it, only after readConstant has
        // succeeded.
        auto value = std::make_unique<std::any>();
        if (!op.readConstant(*constant, *value, ctx))
            return false;
        out.constant = std::move(value);
    }
    // ok may still be false here: an unknown key does not stop the entry from being completed.
    out.SetArgument(mode);
    return ok;
}

// Replaces the wired listeners as a whole or not at all: the wrapper, if there is one, is checked
// first, the listeners are read into a local vector, and ReplaceWired runs only when nothing
// failed.
bool EventFields::Read(EventBase& event, const Json& value, ReadContext& ctx) {
    const Json* list = &value;
    // Problems of the wrapper do not stop the listeners from being checked too.
    bool wrapperOk = true;
    if (value.is_object()) {
        bool ok = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (it.key() != "type" && it.key() != "listeners") {
                PathScope scope(ctx, it.key());
                ctx.Error(fmt::format("unknown key \"{}\" of an event (expected type, listeners)",
                                      it.key()));
                ok = false;
            }
        }
        if (auto it = value.find("type"); it != value.end()) {
            PathScope scope(ctx, "type");
            const TypeInfo* mine = TypeRegistry::Instance().Find(std::type_index(typeid(event)));
            const std::string name = it->is_string() ? it->get<std::string>() : std::string();
            const TypeInfo* given = TypeRegistry::Instance().Find(name);
            // The !given test in the last branch is needed beside the comparison: if the field's
            // own type were not registered, both lookups could be null and compare equal.
            if (!it->is_string()) {
                ctx.Error("an event's \"type\" is a type name");
                ok = false;
            } else if (!given && TypeRegistry::Instance().IsAmbiguous(name)) {
                ctx.Error(
                    fmt::format("type name \"{}\" is ambiguous: use the qualified name", name));
                ok = false;
            } else if (!given || given != mine) {
                ctx.Error(fmt::format("event type \"{}\" does not match the field's type {}", name,
                                      TypeNameOf(std::type_index(typeid(event)))));
                ok = false;
            }
        }
        wrapperOk = ok;
        // A wrapper without "listeners" stands for an empty list, so {"type": ...} alone passes
        // zero entries to ReplaceWired. The empty array is static because list still points to it
        // after this block ends.
        static const Json kEmpty = Json::array();
        auto it = value.find("listeners");
        list = it == value.end() ? &kEmpty : &*it;
        if (!list->is_array()) {
            PathScope scope(ctx, "listeners");
            ctx.Error("expected a list of listeners");
            return false;
        }
    } else if (!value.is_array()) {
        ctx.Error("expected a list of listeners");
        return false;
    }
    const bool wrapped = value.is_object();
    std::vector<EventBase::WiredEntry> entries(list->size());
    bool ok = wrapperOk;
    for (std::size_t i = 0; i < list->size(); ++i) {
        // Only the wrapped form has "listeners" in its path: the third target is at
        // listeners/2/target there and at 2/target in a bare list. Declared before index, so the
        // scopes close in reverse order of opening.
        std::optional<PathScope> outer;
        if (wrapped)
            outer.emplace(ctx, "listeners");
        PathScope index(ctx, std::to_string(i));
        // The call stands left of && so that listeners after a bad one are read and reported too.
        ok = ReadListener(event, (*list)[i], ctx, entries[i]) && ok;
    }
    if (!ok)
        return false;
    event.ReplaceWired(std::move(entries));
    return true;
}

// Produces the bare list form that Read accepts, in the order of the wired entries. An event with
// no block has nothing wired and gives [].
Json EventFields::Write(const EventBase& event, WriteContext& ctx) {
    Json out = Json::array();
    if (!event.block_)
        return out;
    for (const EventBase::WiredEntry& w : event.block_->wired) {
        Object* target = w.target.GetObject();
        // A listener whose target is gone does nothing; it is not written.
        if (w.removed != EventBase::kNever || !target || !w.op)
            continue;
        Json l = Json::object();
        l["target"] = ctx.WriteRef(target);
        l["operation"] = w.operation;
        const OperationInfo& op = *Info(w.op);
        // The "constant" key alone is enough, since ReadListener infers the mode from it;
        // "argument" is written just for Event, and a listener without an argument gets neither
        // key.
        if (w.argument == ListenerArgument::Constant && w.constant && op.writeConstant) {
            l["constant"] = op.writeConstant(*w.constant, ctx);
        } else if (w.argument == ListenerArgument::Event) {
            l["argument"] = "event";
        }
        out.push_back(std::move(l));
    }
    return out;
}

}  // namespace detail
}  // namespace ck
