/*
 * Backs the rocket's data: a catalogue of segment prefabs to pick from, an optional chosen entry,
 * and a segment list that copies of a model share. Lookups by index or type return references into
 * the catalogue's vector, so these last only while it is unchanged. The chosen entry and the list
 * both save as null when unset, and asking for an unset one throws. Loading fills a separate value
 * first and stores it only on success.
 */
#include "games/rocket/builder/rocket_data_models.hpp"

#include "engine/core/errors.hpp"
#include "engine/core/field_traits.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/random.hpp"
#include "framework/extensions/list_extensions.hpp"

namespace ck::rocket::builder {

namespace {
const RocketSegmentPrefabDataModel& At(const std::vector<RocketSegmentPrefabDataModel>& data,
                                       int index) {
    // The sign is tested before the cast at the end, which would turn -1 into a huge position.
    if (index < 0 || index >= static_cast<int>(data.size()))
        throw IndexOutOfRangeError("RocketSegmentPrefabRepository: index " + std::to_string(index) +
                                   " is outside the " + std::to_string(data.size()) + " entries");
    return data[static_cast<std::size_t>(index)];
}
}  // namespace

const RocketSegmentPrefabDataModel& RocketSegmentPrefabRepository::GetRandom() const {
    return framework::ListExtensions::Random(data);
}

const RocketSegmentPrefabDataModel& RocketSegmentPrefabRepository::GetLast() const {
    // An empty catalogue gives index -1, which At rejects with its range error.
    return At(data, static_cast<int>(data.size()) - 1);
}

const RocketSegmentPrefabDataModel& RocketSegmentPrefabRepository::Get(int itemId) const {
    return At(data, itemId);
}

const RocketSegmentPrefabDataModel& RocketSegmentPrefabRepository::GetRandomOfType(
    RocketSegmentType segmentType) const {
    // Counted, then found again: no list is built for a pick made once per segment.
    int count = 0;
    for (const auto& entry : data)
        count += entry.segmentType == segmentType ? 1 : 0;
    // Stops before a draw from an empty range; past this point the second loop has a match to
    // find.
    if (count == 0)
        throw IndexOutOfRangeError("RocketSegmentPrefabRepository: no entry of the type asked for");
    int pick = Random::Range(0, count);
    for (const auto& entry : data) {
        // pick falls only on entries of the right type, as && skips the decrement for the rest.
        // With Thin, Wide, Thin and a pick of 1, the first Thin lowers it to 0, Wide is passed
        // over and the second Thin is returned.
        if (entry.segmentType == segmentType && pick-- == 0)
            return entry;
    }
    return data.back();  // not reached
}

const RocketSegmentPrefabDataModel& ChosenPrefabEntry::Get() const {
    if (!entry_)
        throw MissingReferenceError("RocketSegmentDataModel: no catalogue entry chosen yet");
    return *entry_;
}

bool ChosenPrefabEntry::ReadField(const Json& value, ReadContext& ctx) {
    if (value.is_null()) {
        entry_.reset();
        return true;
    }
    // Works on a copy of the current entry, or on defaults when there is none, so a failed read
    // leaves the stored entry as it was.
    RocketSegmentPrefabDataModel fresh = entry_.value_or(RocketSegmentPrefabDataModel{});
    if (!FieldTraits<RocketSegmentPrefabDataModel>::Read(value, fresh, ctx))
        return false;
    entry_ = std::move(fresh);
    return true;
}

Json ChosenPrefabEntry::WriteField(WriteContext& ctx) const {
    if (!entry_)
        return nullptr;
    return FieldTraits<RocketSegmentPrefabDataModel>::Write(*entry_, ctx);
}

void ChosenPrefabEntry::VisitRefs(RefVisitor& visitor) {
    if (entry_)
        FieldTraits<RocketSegmentPrefabDataModel>::VisitRefs(*entry_, visitor);
}

RocketDataModel RocketDataModel::New() {
    RocketDataModel model;
    // Gives the model an empty list of its own, so Segments can be used at once.
    model.list_ = std::make_shared<List>();
    return model;
}

// const covers the pointer and not the list: callers can edit segments through a const model, and
// copies holding the same list see the change.
RocketDataModel::List& RocketDataModel::Segments() const {
    if (!list_)
        throw MissingReferenceError("RocketDataModel: no segment list set");
    return *list_;
}

bool RocketDataModel::ReadField(const Json& value, ReadContext& ctx) {
    if (value.is_null()) {
        list_.reset();
        return true;
    }
    // Replacing the list instead of refilling it leaves models that share the old one untouched.
    auto fresh = std::make_shared<List>();
    if (!FieldTraits<List>::Read(value, *fresh, ctx))
        return false;
    list_ = std::move(fresh);
    return true;
}

Json RocketDataModel::WriteField(WriteContext& ctx) const {
    if (!list_)
        return nullptr;
    return FieldTraits<List>::Write(*list_, ctx);
}

void RocketDataModel::VisitRefs(RefVisitor& visitor) {
    if (list_)
        FieldTraits<List>::VisitRefs(*list_, visitor);
}

// The numbers are spelled out here, so a change to the enum's values has to be made in this table
// as well.
CK_REGISTER_ENUM(RocketSegmentType, "Rocket.Builder.RocketSegmentType",
                 {{"Head", 0}, {"Thin", 1}, {"TransitionToWide", 2}, {"Wide", 3}, {"Tail", 4}});

CK_REGISTER_RECORD(RocketSegmentPrefabDataModel, "Rocket.Builder.RocketSegmentPrefabDataModel") {
    type.Field("name", &RocketSegmentPrefabDataModel::name)
        .Field("segmentPrefab", &RocketSegmentPrefabDataModel::segmentPrefab)
        .Field("segmentType", &RocketSegmentPrefabDataModel::segmentType)
        .Field("height", &RocketSegmentPrefabDataModel::height);
}

CK_REGISTER_RECORD(RocketSegmentDataModel, "Rocket.Builder.RocketSegmentDataModel") {
    type.Field("rotation", &RocketSegmentDataModel::rotation)
        .Field("prefabDataModel", &RocketSegmentDataModel::prefabDataModel)
        .Field("instance", &RocketSegmentDataModel::instance);
}

CK_REGISTER_TYPE(RocketSegmentPrefabRepository, "Rocket.Builder.RocketSegmentPrefabRepository") {
    type.Base<Asset>().Field("data", &RocketSegmentPrefabRepository::data);
}

CK_REGISTER_RECORD(WiredEventRocketDataModel, "Rocket.Builder.WiredEventRocketDataModel") {}

}  // namespace ck::rocket::builder
