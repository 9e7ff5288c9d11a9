#pragma once
// What event.cpp and event_fields.cpp share (not for use outside engine/core).
#include <string>

#include "engine/core/event.hpp"
#include "engine/core/type_registry.hpp"

namespace ck::detail {

// The registered operation a wired entry calls.
inline const OperationInfo* Info(const OperationCall* op) {
    return static_cast<const OperationInfo*>(op);
}
// "Type.Operation(args)" for messages.
std::string Describe(const TypeInfo& type, const OperationInfo& op);
// Whether `op` can be wired with `mode` to `event`; the constant's type is checked by
// whoever supplies the constant.
bool CheckArgument(const EventBase& event, const TypeInfo& type, const OperationInfo& op,
                   ListenerArgument mode, std::string& error);

// Reads and writes an event as a field value: the list of its wired listeners.
struct EventFields {
    static bool Read(EventBase& event, const Json& value, ReadContext& ctx);
    static Json Write(const EventBase& event, WriteContext& ctx);

  private:
    static bool ReadListener(const EventBase& event, const Json& j, ReadContext& ctx,
                             EventBase::WiredEntry& out);
};

}  // namespace ck::detail
