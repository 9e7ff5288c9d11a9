#pragma once
// The data store's JSON: models are written through their registered field tables
// (members in declaration order, base class first), compactly, and read back by filling
// the members present, keeping defaults for absent ones and ignoring unknown ones.
//
// References to engine objects (templates, entities, other assets) are written as
//     {"instance": <instance id>, "run": "<run id>"}
// the engine's instance-id form plus the run that wrote it. Instance ids mean something only
// within one run, so a reference written by another run (or without a run) reads back as
// none instead of as whatever object carries that id now. A missing object is written null.
#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/errors.hpp"
#include "engine/core/field_context.hpp"
#include "engine/core/field_traits.hpp"
#include "engine/core/json.hpp"
#include "engine/core/object.hpp"

namespace ck::datastore {

class Model;

// Identifies this run in written references; random, fixed for the process.
const std::string& RunId();

class ModelWriteContext final : public WriteContext {
  public:
    Json WriteRef(const Object* object) override;
};

class ModelReadContext final : public ReadContext {
  public:
    Object* ResolveRef(const Json& value, const std::type_info& target) override;
    // Throws ck::FormatError "Cannot read <what>: <errors>" when errors were reported.
    void ThrowIfFailed(std::string_view what) const;
    void ClearErrors() { errors_.clear(); }

  private:
    std::unordered_map<std::uint64_t, RefBase> found_;  // lookups are scans: remember them
};

// The model's serialized fields as a JSON object, by its dynamic registered type.
// Throws ck::InvalidOperationError when that type is not registered.
Json WriteModelJson(const Model& model);
Json WriteModelJson(const Model& model, WriteContext& ctx);

// The registered type of T. Throws ck::InvalidOperationError when T is not registered.
const TypeInfo& RequireRegistered(const std::type_info& type);

// Overwrites `model` (of static type T) from `json`; throws ck::FormatError naming `what`
// on bad input. The model may be partly overwritten when it throws.
template <class T>
void ReadModelJson(const Json& json, T& model, ModelReadContext& ctx,
                   std::string_view what = "model data") {
    if (!detail::ReadRecord(RequireRegistered(typeid(T)), &model, json, ctx) || ctx.ErrorCount())
        ctx.ThrowIfFailed(what);
}
template <class T>
void ReadModelJson(const Json& json, T& model, std::string_view what = "model data") {
    ModelReadContext ctx;
    ReadModelJson(json, model, ctx, what);
}

// Compact text without line breaks. Throws ck::FormatError for strings that are not UTF-8
// and for numbers that are not finite.
std::string DumpJson(const Json& json);
// Parses a whole document; throws ck::FormatError naming `what` and the position.
Json ParseJson(std::string_view text, std::string_view what);

}  // namespace ck::datastore
