#pragma once
// Models are held by shared pointer (an asset hands out the object it stores), so the
// registry learns to read and write std::shared_ptr<Model subclass> as the record it points
// at, and a shared list of them as a list. None is written null and reads back as none.
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/field_traits.hpp"

namespace ck {
namespace datastore {
class Model;

// The model a data asset holds. Every use of an asset dereferences it, so unlike a model
// field inside a record it can never be none: a file that sets it to null is refused.
template <class M>
class HeldModel : public std::shared_ptr<M> {
  public:
    using std::shared_ptr<M>::shared_ptr;
    HeldModel(std::shared_ptr<M> model) : std::shared_ptr<M>(std::move(model)) {}
};
}  // namespace datastore

template <class M>
requires std::is_base_of_v<datastore::Model, M>
struct FieldTraits<std::shared_ptr<M>> {
    static constexpr FieldKind kind = FieldKind::Record;
    static const TypeInfo& Type() {
        const TypeInfo* type = FindRecordType(typeid(M));
        if (!type)
            detail::ThrowUnregisteredValue(typeid(M));
        return *type;
    }
    // The declared type's fields, as for any record field.
    static Json Write(const std::shared_ptr<M>& v, WriteContext& ctx) {
        if (!v)
            return nullptr;
        return detail::WriteRecord(Type(), v.get(), ctx);
    }
    // All or nothing: a new model (a copy of the current one, so absent members keep
    // their values) replaces the old one only when every member read.
    static bool Read(const Json& j, std::shared_ptr<M>& v, ReadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        auto fresh = v ? std::make_shared<M>(*v) : std::make_shared<M>();
        if (!detail::ReadRecord(Type(), fresh.get(), j, ctx))
            return false;
        v = std::move(fresh);
        return true;
    }
    static void VisitRefs(std::shared_ptr<M>& v, RefVisitor& visitor) {
        if (v)
            detail::VisitRecordRefs(Type(), v.get(), visitor);
    }
};

template <class M>
struct FieldTraits<datastore::HeldModel<M>> {
    using Model = FieldTraits<std::shared_ptr<M>>;
    static constexpr FieldKind kind = FieldKind::Record;
    static const TypeInfo& Type() { return Model::Type(); }
    static Json Write(const datastore::HeldModel<M>& v, WriteContext& ctx) {
        return Model::Write(v, ctx);
    }
    static bool Read(const Json& j, datastore::HeldModel<M>& v, ReadContext& ctx) {
        if (j.is_null()) {
            ctx.Error("expected an object: a data asset always holds a model");
            return false;
        }
        return Model::Read(j, v, ctx);
    }
    static void VisitRefs(datastore::HeldModel<M>& v, RefVisitor& visitor) {
        Model::VisitRefs(v, visitor);
    }
};

template <class M>
requires std::is_base_of_v<datastore::Model, M>
struct FieldTraits<std::shared_ptr<std::vector<std::shared_ptr<M>>>> {
    using List = std::vector<std::shared_ptr<M>>;
    using Items = FieldTraits<List>;
    static constexpr FieldKind kind = FieldKind::List;
    using Element = std::shared_ptr<M>;
    static Json Write(const std::shared_ptr<List>& v, WriteContext& ctx) {
        if (!v)
            return nullptr;
        return Items::Write(*v, ctx);
    }
    // A new list replaces the old one only when every element read.
    static bool Read(const Json& j, std::shared_ptr<List>& v, ReadContext& ctx) {
        List items;
        if (!Items::Read(j, items, ctx))
            return false;
        v = std::make_shared<List>(std::move(items));
        return true;
    }
    static void VisitRefs(std::shared_ptr<List>& v, RefVisitor& visitor) {
        if (v)
            Items::VisitRefs(*v, visitor);
    }
};

}  // namespace ck
