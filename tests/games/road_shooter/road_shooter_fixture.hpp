/*
 * Gives the road shooter tests one base class whose helpers build data and entities on demand.
 * Data assets go into a list that the fixture owns, and the helpers hand out plain references and
 * pointers into it, which stay valid for the whole test. Templates are created in the engine's
 * template scene, apart from the live scene that the tests inspect. SetUp fixes the random seed,
 * and TearDown destroys the live entities while the assets they point to still exist. A derived
 * fixture with its own SetUp has to call this one first.
 */
#pragma once
// The road shooter's pieces made by code: data assets owned by the fixture, a part catalogue
// of templates, and a car with slots (Car > Slots > Slot), on a fresh engine per test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/random.hpp"
#include "games/drag_merge/drag_and_drop/placement_attributes.hpp"
#include "games/road_shooter/attributes/part_attributes.hpp"
#include "games/road_shooter/data/game_models.hpp"
#include "games/road_shooter/data/realtime_data.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::road_shooter::test {

class RoadShooterTest : public ck::test::EngineTest {
  protected:
    // A fixed seed makes random choices come out the same on every run.
    void SetUp() override { Random::InitState(7); }
    void TearDown() override {
        for (Entity* e : scene().RootEntities())
            DestroyImmediate(e);
    }

    // T must derive from Asset. The list stores pointers, so the reference stays good when the
    // list grows. Names need not be unique: calling this twice with one name makes two separate
    // assets.
    template <class T>
    T& MakeAsset(const std::string& name) {
        auto asset = std::make_unique<T>();
        asset->SetName(name);
        T& ref = *asset;
        assets_.push_back(std::move(asset));
        return ref;
    }

    // Templates do not show up among scene().RootEntities(), so tests that count or walk root
    // entities see only the clones.
    Entity* Template(const std::string& name) { return engine.TemplateScene().CreateEntity(name); }

    // A part template of that kind and level: placeable and upgradeable.
    Entity* PartTemplate(PartType type, int level) {
        Entity* part =
            Template((type == PartType::Gun ? "Gun " : "Engine ") + std::to_string(level));
        part->AddComponent<drag_merge::PlaceableAttribute>();
        auto* upgradeable = part->AddComponent<UpgradeableAttribute>();
        upgradeable->partType = type;
        upgradeable->partLevel = level;
        return part;
    }

    // Guns and engines at levels 1..maxLevel, guns first.
    CarSettings& MakeSettings(int maxLevel, int catalogueLevels) {
        // The number of templates comes from catalogueLevels; maxLevel is only stored as the cap.
        // MakeSettings(5, 3) lists guns 1 to 3, then engines 1 to 3, with maxPartLevel 5, so a
        // test can ask for a level that has no part.
        auto& list = MakeAsset<CarPartList>("CarPartList");
        for (PartType type : {PartType::Gun, PartType::Engine}) {
            for (int level = 1; level <= catalogueLevels; ++level) {
                auto part = std::make_shared<CarPart>();
                part->type = type;
                part->level = level;
                part->prefab = PartTemplate(type, level);
                list.Data()->push_back(part);
            }
        }
        auto& settings = MakeAsset<CarSettings>("CarSettings");
        settings.Data()->carPartsStyle = &list;
        settings.Data()->maxPartLevel = maxLevel;
        return settings;
    }

    GameData& MakeMoney(int money) {
        auto& data = MakeAsset<GameData>("GameData");
        data.Data()->money = money;
        return data;
    }

    // Records keep the order of the pairs given; nothing is sorted or merged here.
    BuyPriceList& MakePrices(const std::vector<std::pair<int, int>>& countPrice) {
        auto& list = MakeAsset<BuyPriceList>("BuyPriceList");
        for (auto [count, price] : countPrice) {
            auto record = std::make_shared<BuyPriceModel>();
            record->count = count;
            record->price = price;
            list.Data()->push_back(record);
        }
        return list;
    }

    // Made on first use and then reused, so several slots in one test end up on the same car. The
    // slots' parent is created along with it.
    Entity* Car() {
        if (!car_) {
            car_ = Make("Car");
            car_->GetTransform().SetPosition({0, 0, 5});
            slots_ = Make("Slots", &car_->GetTransform());
            slots_->GetTransform().SetLocalPosition({0, 1, 0});
        }
        return car_;
    }
    // A buyable slot of that kind at a local x on the car.
    drag_merge::PlaceholderAttribute* Slot(const std::string& name, PartType type, float x,
                                           bool typed = true) {
        // Called for its side effect: slots_ is null until the car exists. A slot at x = 2 ends up
        // at world {2, 1, 5}, from the car's z of 5 and the 1 unit lift of Slots.
        Car();
        Entity* e = Make(name, &slots_->GetTransform());
        e->GetTransform().SetLocalPosition({x, 0, 0});
        auto* slot = e->AddComponent<drag_merge::PlaceholderAttribute>();
        slot->placeOffset = {0, 0.5f, 0};
        // An untyped slot has no PlaceholderTypeAttribute at all, and `type` is then ignored.
        if (typed)
            e->AddComponent<PlaceholderTypeAttribute>()->allowedPartType = type;
        e->AddComponent<BuyablePlaceAttribute>();
        return slot;
    }
    // The part entity sitting on the slot (none when empty).
    static Entity* PartOn(const drag_merge::PlaceholderAttribute& slot) {
        return slot.placeableAttribute ? &slot.placeableAttribute->GetEntity() : nullptr;
    }
    // The part must carry an UpgradeableAttribute, as those from PartTemplate do; the pointer is
    // dereferenced without a check.
    static const UpgradeableAttribute& Upgradeable(const Entity& part) {
        return *part.GetComponent<UpgradeableAttribute>();
    }

  private:
    // Assets refer to each other by plain pointer, as settings do to their part list, so they are
    // all kept until the fixture itself goes.
    std::vector<std::unique_ptr<Asset>> assets_;
    Entity* car_ = nullptr;
    Entity* slots_ = nullptr;
};

}  // namespace ck::road_shooter::test
