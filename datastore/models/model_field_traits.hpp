#pragma once
// Models are held by shared pointer (an asset hands out the object it stores), so the
// registry learns to read and write std::shared_ptr<Model subclass> as the record it points
// at, and a shared list of them as a list. None is written null and reads back as none.
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/field_traits.hpp"

namespace ck {
namespace datastore {
class Model;
}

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
