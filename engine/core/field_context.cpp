/*
 * Gathers read errors under the slash-joined path of the current value and supplies the default
 * handling of references. The default reader accepts only null, so it rejects the instance id that
 * the default writer gives a live object.
 */
#include "engine/core/field_context.hpp"

#include "engine/core/object.hpp"

namespace ck {

void ReadContext::Error(const std::string& message) {
    std::string path = Path();
    errors_.push_back(path.empty() ? message : path + ": " + message);
}

Object* ReadContext::ResolveRef(const Json& value, const std::type_info&) {
    if (value.is_null())
        return nullptr;
    // The error is what tells a caller this nullptr from the valid "none" above.
    Error("references cannot be resolved here");
    return nullptr;
}

std::string ReadContext::Path() const {
    std::string out;
    for (const auto& part : path_) {
        out += '/';
        out += part;
    }
    return out;
}

Json WriteContext::WriteRef(const Object* object) {
    if (!object)
        return nullptr;
    // Valid only within this run: instance ids are never reused but not stable.
    return Json{{"instance", object->InstanceId()}};
}

}  // namespace ck
