/*
 * Turns models into JSON and back through the type registry, and gives object references a form
 * that holds only within the current process run. Writing looks up the model's dynamic type and
 * hands the most-derived object to the record writer. Reading resolves references through the
 * context, which gathers errors until ThrowIfFailed turns them into one exception. RunId ties both
 * directions together: it is stamped into a written reference and compared when the reference is
 * read.
 */
#include "datastore/models/model_json.hpp"

#include <fmt/format.h>

#include <random>

#include "datastore/models/json_text.hpp"
#include "datastore/models/model.hpp"
#include "engine/core/type_registry.hpp"

namespace ck::datastore {
namespace {

// More than this many problems in one document says nothing more useful.
constexpr std::size_t kMaxReportedErrors = 5;

}  // namespace

// The static is initialised once, on first use, so later calls return the same text: two random
// draws combined into 64 bits, as 16 zero-padded hex digits.
const std::string& RunId() {
    static const std::string id = [] {
        std::random_device device;
        std::uint64_t bits = (std::uint64_t{device()} << 32) ^ device();
        return fmt::format("{:016x}", bits);
    }();
    return id;
}

Json ModelWriteContext::WriteRef(const Object* object) {
    if (!object)
        return nullptr;
    return Json{{"instance", object->InstanceId()}, {"run", RunId()}};
}

Object* ModelReadContext::ResolveRef(const Json& value, const std::type_info&) {
    if (value.is_null())
        return nullptr;
    auto instance = value.is_object() ? value.find("instance") : value.end();
    if (!value.is_object() || instance == value.end() || !instance->is_number_unsigned()) {
        Error("expected a reference {\"instance\": id, \"run\": \"...\"} or null");
        return nullptr;
    }
    auto run = value.find("run");
    if (run == value.end() || !run->is_string() || run->get_ref<const std::string&>() != RunId())
        return nullptr;  // written by another run: the id names nothing here
    const auto id = instance->get<std::uint64_t>();
    // The result is remembered even when nothing was found, so an id that names no object costs
    // one scan per context, not one per reference.
    auto it = found_.find(id);
    if (it == found_.end())
        it = found_.emplace(id, RefBase(FindObjectByInstanceId(id))).first;
    return it->second.GetObject();
}

void ModelReadContext::ThrowIfFailed(std::string_view what) const {
    if (errors_.empty())
        return;
    std::string message = fmt::format("Cannot read {}: ", what);
    // With seven errors the first five are joined by "; " and the message ends in " (and 2 more)".
    for (std::size_t i = 0; i < errors_.size() && i < kMaxReportedErrors; ++i) {
        if (i > 0)
            message += "; ";
        message += errors_[i];
    }
    if (errors_.size() > kMaxReportedErrors)
        message += fmt::format(" (and {} more)", errors_.size() - kMaxReportedErrors);
    throw FormatError(message);
}

const TypeInfo& RequireRegistered(const std::type_info& type) {
    const TypeInfo* info = TypeRegistry::Instance().Find(std::type_index(type));
    if (!info)
        throw InvalidOperationError("model type is not registered: " + CppTypeName(type));
    return *info;
}

Json WriteModelJson(const Model& model) {
    ModelWriteContext ctx;
    return WriteModelJson(model, ctx);
}

Json WriteModelJson(const Model& model, WriteContext& ctx) {
    // typeid sees through the reference to the dynamic type, so a derived model passed as Model is
    // still written with its own fields.
    const TypeInfo& type = RequireRegistered(typeid(model));
    // The registered field accessors expect the most-derived object.
    return detail::WriteRecord(type, dynamic_cast<const void*>(&model), ctx);
}

std::string DumpJson(const Json& json) {
    std::string text;
    try {
        WriteJsonText(json, text);
    } catch (const FormatError& e) {
        throw FormatError(fmt::format("Cannot write data as JSON: {}", e.what()));
    }
    return text;
}

Json ParseJson(std::string_view text, std::string_view what) {
    try {
        return ParseJsonText(text);
    } catch (const FormatError& e) {
        throw FormatError(fmt::format("Cannot read {}: {}", what, e.what()));
    }
}

}  // namespace ck::datastore
