// Buying, moving and upgrading car parts on the car's slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/errors.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "engine/ui/text.hpp"
#include "games/drag_merge/drag_and_drop/draggable_attribute.hpp"
#include "games/road_shooter/actions/part_actions.hpp"
#include "games/road_shooter/systems/buy_part_system.hpp"
#include "games/road_shooter/systems/upgrade_part_system.hpp"
#include "tests/games/road_shooter/road_shooter_fixture.hpp"

namespace ck::road_shooter::test {
namespace {

// Sets up slots on a car, a shop and a workshop over shared money and settings, then buys, drags
// and upgrades parts and checks the slots, the money and the order of events. A purchase goes from
// the slot's part type to a catalogue lookup and ends with a clone placed on the slot; moves and
// upgrades use the same lookup at another level. Slots must exist before a shop's Init, which is
// why tests make them first or call Init again. Several tests pin down how far an operation got
// when its lookup failed.
class CarPartsTest : public RoadShooterTest {
  protected:
    // A buy system over the given money and prices, initialised after the slots exist.
    BuyPartSystem& Shop(GameData& money, BuyPriceList* prices, CarSettings& settings) {
        auto* shop = Make("Shop")->AddComponent<BuyPartSystem>();
        shop->gameData = &money;
        shop->buyPriceList = prices;
        shop->carSettings = &settings;
        // Runs once the three fields are set, since Init works from them. The listeners are added
        // afterwards, so events hears only what happens once the shop is ready.
        shop->Init();
        shop->onNotEnoughMoney.AddListener(shop, [this] { events.push_back("not enough"); });
        shop->onPartBuyed.AddListener(shop, [this] { events.push_back("bought"); });
        return *shop;
    }
    UpgradePartSystem& Workshop(GameData& money, CarSettings& settings, int price) {
        auto* workshop = Make("Workshop")->AddComponent<UpgradePartSystem>();
        workshop->gameData = &money;
        workshop->carSettings = &settings;
        // The price decides only whether an upgrade is offered; the upgrade itself takes no money.
        workshop->upgradePrice = price;
        workshop->Init();
        workshop->onUpgradePossible.AddListener(workshop, [this] { events.push_back("possible"); });
        workshop->onUpgradeNotPossible.AddListener(workshop,
                                                   [this] { events.push_back("not possible"); });
        return *workshop;
    }
    // Upgrades replace the part on its slot, as the scene wires them.
    static UpgradeAction* WireUpgrade(Entity& part, CarSettings& settings) {
        // The part must already carry its upgradeable and placeable attributes, because both are
        // fetched from it here. Only this one part is wired: the clone that replaces it gets no
        // action from this helper.
        auto* upgrade = part.AddComponent<UpgradeAction>();
        upgrade->upgradeableAttribute = part.GetComponent<UpgradeableAttribute>();
        upgrade->placeableAttribute = part.GetComponent<drag_merge::PlaceableAttribute>();
        upgrade->carSettings = &settings;
        upgrade->upgradeableAttribute->onUpgrade.AddListener(upgrade,
                                                             [upgrade] { upgrade->DoAction(); });
        return upgrade;
    }
    // One list for the shop, the workshop and the test's own listeners, so the order between them
    // can be checked. Tests clear it before the step they look at.
    std::vector<std::string> events;
};

TEST_F(CarPartsTest, PurchasesFollowThePriceTableAndAreFreePastIt) {
    auto& settings = MakeSettings(5, 1);
    auto& money = MakeMoney(100);
    auto& shop = Shop(money, &MakePrices({{1, 10}, {2, 20}, {3, 40}}), settings);
    std::vector<drag_merge::PlaceholderAttribute*> slots;
    for (int i = 0; i < 5; ++i)
        slots.push_back(Slot("Slot " + std::to_string(i), PartType::Gun, static_cast<float>(i)));
    // Shop ran its own Init before there was any slot, so this second call is what lets the slots
    // hear price changes.
    shop.Init();  // the slots exist now
    std::vector<int> announced;
    for (auto* slot : slots)
        slot->GetComponent<BuyablePlaceAttribute>()->onPriceChanged.AddListener(
            slot, [&](int price) { announced.push_back(price); });

    struct Case {
        int price;
        int moneyAfter;
        int nextPrice;
    };
    // The first purchase looks up count 1. From 100 the money goes 100 - 10 = 90, 90 - 20 = 70, 70
    // - 40 = 30. The table ends at 3, so the fourth and fifth purchases cost 0 and leave 30.
    const std::vector<Case> cases = {
        {10, 90, 20}, {20, 70, 40}, {40, 30, 0}, {0, 30, 0}, {0, 30, 0}};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(BuyPartSystem::GetActualPrice(), cases[i].price) << "purchase " << i + 1;
        announced.clear();
        BuyPartSystem::BuyPart(slots[i]);
        EXPECT_EQ(money.Data()->money, cases[i].moneyAfter);
        // The count names the next purchase, not the number made: it starts at 1, so after the
        // first pass, with i = 0, it is 2.
        EXPECT_EQ(shop.buyCount, static_cast<int>(i) + 2);
        ASSERT_NE(PartOn(*slots[i]), nullptr);
        EXPECT_EQ(Upgradeable(*PartOn(*slots[i])).partLevel, 1);
        // Every buyable slot hears the next price.
        EXPECT_EQ(announced, std::vector<int>(5, cases[i].nextPrice));
    }
}

TEST_F(CarPartsTest, ExactMoneyBuysAndLeavesZero_TooLittleIsRefusedAndChangesNothing) {
    auto& settings = MakeSettings(5, 1);
    auto& money = MakeMoney(10);
    auto* a = Slot("A", PartType::Gun, 0);
    auto* b = Slot("B", PartType::Engine, 1);
    auto& shop = Shop(money, &MakePrices({{1, 10}, {2, 20}}), settings);
    int displays = 0;
    auto c = money.onSetData.Connect([&] { ++displays; });

    // The price is 10 and so is the money: equal is enough. The money changes once, so its display
    // is told once.
    shop.TryBuyPart(a);
    EXPECT_EQ(money.Data()->money, 0);
    EXPECT_EQ(displays, 1);
    EXPECT_EQ(events, std::vector<std::string>{"bought"});

    events.clear();
    // The second part costs 20 against 0 left. A refusal must come before any change: the count
    // stays at 2, so the next try asks the same price, and the display is not told again.
    shop.TryBuyPart(b);
    EXPECT_EQ(events, std::vector<std::string>{"not enough"});
    EXPECT_EQ(money.Data()->money, 0);
    EXPECT_EQ(shop.buyCount, 2);
    EXPECT_TRUE(b->IsEmpty());
    EXPECT_EQ(displays, 1);
}

TEST_F(CarPartsTest, APurchasePlacesALevelOnePartOfTheSlotsKindBesideTheSlot) {
    auto& settings = MakeSettings(5, 3);
    auto* engineSlot = Slot("Engine Slot", PartType::Engine, 2);
    // Without a price list parts are free, so a purchase goes through with no money at all.
    auto& shop = Shop(MakeMoney(0), nullptr, settings);
    shop.TryBuyPart(engineSlot);

    Entity* part = PartOn(*engineSlot);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetName(), "Engine 1(Clone)") << "the first engine of the catalogue";
    EXPECT_EQ(Upgradeable(*part).partType, PartType::Engine);
    // At the slot plus its offset, under the slot's grandparent (the car).
    EXPECT_EQ(part->GetTransform().Parent(), &Car()->GetTransform());
    // The offset is added to the slot's world position, so the part stands beside the slot
    // although it is not its child.
    const Vector3 expected = engineSlot->GetTransform().Position() + engineSlot->placeOffset;
    EXPECT_NEAR(glm::distance(part->GetTransform().Position(), expected), 0.0f, 1e-5f);
    // The link runs both ways: the slot knows its part, and the part knows its slot, which a later
    // move needs to empty the right one.
    EXPECT_EQ(part->GetComponent<drag_merge::PlaceableAttribute>()->placeholderAttribute.TryGet(),
              engineSlot);
}

TEST_F(CarPartsTest, AnUntypedSlotTakesTheMoneyButPlacesNothing) {
    auto& settings = MakeSettings(5, 1);
    auto& money = MakeMoney(50);
    auto* untyped = Slot("Untyped", PartType::Gun, 0, /*typed=*/false);
    auto& shop = Shop(money, &MakePrices({{1, 10}}), settings);
    // Only the placing depends on the type. The price is paid, 50 - 10 = 40, the count goes up and
    // the purchase is announced as usual, while the slot stays free.
    shop.TryBuyPart(untyped);
    EXPECT_EQ(money.Data()->money, 40);
    EXPECT_EQ(shop.buyCount, 2);
    EXPECT_TRUE(untyped->IsEmpty());
    EXPECT_EQ(events, std::vector<std::string>{"bought"});
}

TEST_F(CarPartsTest, AMissingCatalogueEntryStopsThePurchaseAfterTheMoneyIsTaken) {
    auto& settings = MakeSettings(5, 1);
    // Empties the catalogue after the settings are made, so the lookup for a level one gun finds
    // nothing.
    settings.Data()->carPartsStyle->Data()->clear();
    auto& money = MakeMoney(50);
    auto* slot = Slot("A", PartType::Gun, 0);
    auto& shop = Shop(money, &MakePrices({{1, 10}}), settings);
    try {
        shop.TryBuyPart(slot);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Car part not found");
    }
    // These three values show where the error struck: after the money was taken, 50 - 10 = 40, but
    // before the count was raised and before the purchase was announced.
    EXPECT_EQ(money.Data()->money, 40);
    EXPECT_EQ(shop.buyCount, 1);
    EXPECT_TRUE(events.empty());
}

TEST_F(CarPartsTest, AProtectedMoneyAssetStillGetsThePartPlaced) {
    auto& settings = MakeSettings(5, 1);
    struct Case {
        bool immutable;
        int moneyAfter;
    };
    // Protection logs the error in both rows, but only the immutable asset keeps its money: 50 -
    // 10 = 40 against 50. In either case the purchase carries on, so the part is placed and the
    // count goes to 2.
    for (Case c : {Case{false, 40}, Case{true, 50}}) {
        auto& money = MakeMoney(50);
        money.immutable = c.immutable;
        money.dataProtected = true;
        // Each row has its own slot and shop. The slot of the first row is already taken, and a
        // new shop counts from 1 again, which makes the price 10 once more.
        auto* slot = Slot("A", PartType::Gun, 0);
        auto& shop = Shop(money, &MakePrices({{1, 10}}), settings);
        log.Clear();
        shop.TryBuyPart(slot);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Try to set data when data protected GameData"));
        EXPECT_EQ(money.Data()->money, c.moneyAfter) << "immutable " << c.immutable;
        EXPECT_FALSE(slot->IsEmpty());
        EXPECT_EQ(shop.buyCount, 2);
    }
}

TEST_F(CarPartsTest, SelectionAndTheUpgradeVerdict) {
    auto& settings = MakeSettings(3, 3);
    auto& money = MakeMoney(30);
    auto* slot = Slot("A", PartType::Gun, 0);
    auto& shop = Shop(money, nullptr, settings);
    auto& workshop = Workshop(money, settings, 30);
    shop.TryBuyPart(slot);
    Entity* part = PartOn(*slot);
    auto* selectable = part->AddComponent<SelectableAttribute>();
    selectable->onSelected.AddListener(selectable, [this] { events.push_back("selected"); });
    selectable->onDeselected.AddListener(selectable, [this] { events.push_back("deselected"); });
    auto* upgradeable = part->GetComponent<UpgradeableAttribute>();

    // Drops the "bought" left by the purchase above.
    events.clear();
    UpgradePartSystem::LoadPart(selectable, upgradeable);
    EXPECT_EQ(events, (std::vector<std::string>{"selected", "possible"}))
        << "money equal to the upgrade price offers it";
    events.clear();
    // Loading the part that is already loaded is not skipped: the old selection is let go first,
    // then the part is selected and judged anew.
    UpgradePartSystem::LoadPart(selectable, upgradeable);
    EXPECT_EQ(events, (std::vector<std::string>{"deselected", "selected", "possible"}));

    struct Case {
        int level;
        int money;
        const char* verdict;
    };
    // The cap is 3 and the price 30. Level 2 with 30 passes both tests, levels 3 and 4 fail on the
    // cap, and level 1 with 29 fails on the money by one.
    for (Case c : {Case{2, 30, "possible"}, Case{3, 30, "not possible"},
                   Case{4, 30, "not possible"}, Case{1, 29, "not possible"}}) {
        upgradeable->partLevel = c.level;
        money.Data()->money = c.money;
        events.clear();
        workshop.CheckUpdatePossibility();
        EXPECT_EQ(events, std::vector<std::string>{c.verdict}) << c.level << " " << c.money;
    }
}

TEST_F(CarPartsTest, AnUpgradeSwapsInTheNextLevelAndPastTheCapTheLookupFails) {
    auto& settings = MakeSettings(2, 2);
    auto& money = MakeMoney(100);
    auto* slot = Slot("A", PartType::Gun, 0);
    auto& shop = Shop(money, nullptr, settings);
    Workshop(money, settings, 10);
    UpgradePartSystem::UpgradeSelectedPart();  // nothing loaded: nothing happens
    EXPECT_TRUE(events.empty());

    shop.TryBuyPart(slot);
    Entity* first = PartOn(*slot);
    auto* upgrade = WireUpgrade(*first, settings);
    int upgraded = 0;
    // Counts finished replacements only, which is what tells the good upgrade from the failed one
    // below.
    upgrade->onUpgraded.AddListener(upgrade, [&] { ++upgraded; });
    int cleared = 0;
    slot->onClear.AddListener(slot, [&] { ++cleared; });
    UpgradePartSystem::LoadPart(first->AddComponent<SelectableAttribute>(),
                                first->GetComponent<UpgradeableAttribute>());

    events.clear();
    // The loaded part's level goes from 1 to 2 and its onUpgrade runs the action, which empties
    // the slot, looks up the level 2 gun and places the clone. Then the verdict is given again.
    UpgradePartSystem::UpgradeSelectedPart();
    Entity* second = PartOn(*slot);
    ASSERT_NE(second, first);
    EXPECT_EQ(second->GetName(), "Gun 2(Clone)");
    // The replaced part is still readable here, and it is the one whose level was raised.
    EXPECT_EQ(Upgradeable(*first).partLevel, 2);
    EXPECT_EQ(upgraded, 1);
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(money.Data()->money, 100) << "upgrades cost nothing";
    // The money, 100 against a price of 10, would allow another upgrade, so it is the cap of 2
    // that refuses.
    EXPECT_EQ(events, std::vector<std::string>{"not possible"}) << "level 2 is the cap";

    // Pressed anyway: level 3 is past the catalogue.
    try {
        // The verdict is only an announcement and does not block the call. The workshop still
        // holds the first part, so that part's level goes from 2 to 3, and the catalogue ends at
        // 2.
        UpgradePartSystem::UpgradeSelectedPart();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Car part not found");
    }
    // The level was raised before the lookup and is not taken back by the error.
    EXPECT_EQ(Upgradeable(*first).partLevel, 3);
    EXPECT_TRUE(slot->IsEmpty()) << "the slot was emptied before the lookup";
    EXPECT_EQ(upgraded, 1);
}

// Starts each test with a gun bought on one slot, an empty engine slot and a second empty gun
// slot. The part gets a draggable and a move action, and DropOver plays the whole gesture. Since
// purchase and setup events are cleared, events holds only what the drop caused: the old slot's
// clearing and the new part's placing.
class MoveTest : public CarPartsTest {
  protected:
    void SetUp() override {
        CarPartsTest::SetUp();
        settings = &MakeSettings(5, 3);
        gunSlot = Slot("Gun Slot", PartType::Gun, 0);
        engineSlot = Slot("Engine Slot", PartType::Engine, 2);
        otherGunSlot = Slot("Other Gun Slot", PartType::Gun, 4);
        auto& shop = Shop(MakeMoney(0), nullptr, *settings);
        shop.TryBuyPart(gunSlot);
        part = PartOn(*gunSlot);
        // Set by hand, so the part is still the level 1 clone with a raised number. A level 2
        // clone after a move therefore proves that the level is carried over and not the object.
        part->GetComponent<UpgradeableAttribute>()->partLevel = 2;
        draggable = part->AddComponent<drag_merge::DraggableAttribute>();
        move = part->AddComponent<InstantiateOnPlaceholder>();
        move->draggableAttribute = draggable;
        move->placeableAttribute = part->GetComponent<drag_merge::PlaceableAttribute>();
        move->upgradeableAttribute = part->GetComponent<UpgradeableAttribute>();
        move->CarSettings = settings;
        move->onInstantiated.AddListener(move, [this] { events.push_back("instantiated"); });
        gunSlot->onClear.AddListener(gunSlot, [this] { events.push_back("old slot cleared"); });
        events.clear();
    }
    // Lets go of the part over `under`.
    void DropOver(Entity* under) {
        // The same event serves for press and release, since what counts is the entity under the
        // pointer on release. A null entity means that nothing was hit.
        PointerEventData up;
        up.pointerId = 0;
        up.pointerCurrentRaycast.entity = under;
        draggable->OnPointerDown(up);
        draggable->OnPointerUp(up);
        // Called directly because nothing wires the release to the move here. It has to come last,
        // as it reads what the draggable recorded.
        move->DoAction();
    }
    CarSettings* settings = nullptr;
    drag_merge::PlaceholderAttribute* gunSlot = nullptr;
    drag_merge::PlaceholderAttribute* engineSlot = nullptr;
    drag_merge::PlaceholderAttribute* otherGunSlot = nullptr;
    Entity* part = nullptr;
    drag_merge::DraggableAttribute* draggable = nullptr;
    InstantiateOnPlaceholder* move = nullptr;
};

TEST_F(MoveTest, ADropOnAnEmptySlotPlacesThatKindAtTheSameLevelAndEmptiesTheOldSlot) {
    DropOver(&engineSlot->GetEntity());
    ASSERT_NE(PartOn(*engineSlot), nullptr);
    // The kind comes from the slot and the level from the part: a level 2 gun dropped on an engine
    // slot turns into a level 2 engine.
    EXPECT_EQ(PartOn(*engineSlot)->GetName(), "Engine 2(Clone)");
    EXPECT_TRUE(gunSlot->IsEmpty());
    // The old slot is emptied before the new part is announced, so listeners to onInstantiated
    // already find it free.
    EXPECT_EQ(events, (std::vector<std::string>{"old slot cleared", "instantiated"}));
}

TEST_F(MoveTest, ADropOnASlotsButtonCountsAsADropOnTheSlot) {
    Entity* button = Make("Button");
    // The button has no slot of its own, only this reference, and the move follows it to the slot
    // to fill.
    button->AddComponent<PlaceholderButtonAttribute>()->placeholderAttribute = otherGunSlot;
    DropOver(button);
    ASSERT_NE(PartOn(*otherGunSlot), nullptr);
    EXPECT_EQ(PartOn(*otherGunSlot)->GetName(), "Gun 2(Clone)");
    EXPECT_TRUE(gunSlot->IsEmpty());
}

TEST_F(MoveTest, DropsThatChangeNothing) {
    // Nothing under the finger, the part's own (occupied) slot, an untyped slot.
    DropOver(nullptr);
    // The part's own slot counts as taken by the part itself, so letting go over it must not clear
    // it or make a second clone.
    DropOver(&gunSlot->GetEntity());
    auto* untyped = Slot("Untyped", PartType::Gun, 6, /*typed=*/false);
    DropOver(&untyped->GetEntity());
    // The same pointer, not just some part: the gun was neither moved nor replaced by an equal
    // clone.
    EXPECT_EQ(PartOn(*gunSlot), part);
    EXPECT_TRUE(untyped->IsEmpty());
    EXPECT_TRUE(events.empty());

    // Something that is no slot: two log lines.
    Entity* rock = Make("Rock");
    DropOver(rock);
    EXPECT_TRUE(log.Contains("Raycasted object: Rock"));
    EXPECT_TRUE(log.Contains("PlaceholderButton attribute is null"));
    EXPECT_EQ(PartOn(*gunSlot), part);

    // A level the catalogue lacks: the error, and nothing moved.
    part->GetComponent<UpgradeableAttribute>()->partLevel = 9;
    // Here the lookup comes before the old slot is emptied, the other way round from an upgrade,
    // so the error leaves the gun in place and the engine slot free.
    EXPECT_THROW(DropOver(&engineSlot->GetEntity()), Error);
    EXPECT_EQ(PartOn(*gunSlot), part);
    EXPECT_TRUE(engineSlot->IsEmpty());
}

TEST_F(CarPartsTest, ButtonsLabelsAndTheSlotCheck) {
    auto& settings = MakeSettings(5, 1);
    auto* slot = Slot("A", PartType::Gun, 0);
    auto& shop = Shop(MakeMoney(100), &MakePrices({{1, 15}, {2, 25}}), settings);
    (void)shop;
    auto* check = Make("Check")->AddComponent<CheckIfPlaceholderEmpty>();
    check->placeholderAttribute = slot;
    check->onPlaceholderEmpty.AddListener(check, [this] { events.push_back("empty"); });
    check->onPlaceholderNotEmpty.AddListener(check, [this] { events.push_back("taken"); });
    auto* label = Make("Label")->AddComponent<Text>();
    auto* setText = Make("Set")->AddComponent<SetBuyPriceText>();
    setText->textUi = label;
    auto* getPrice = Make("Get")->AddComponent<GetBuyActualPrice>();
    // The price travels from the shop through this event to SetBuyPriceText, which writes it to
    // the label. DoAction must be called again after a purchase, as the label is not told by
    // itself.
    getPrice->onPriceReceived.AddListener(getPrice, [setText](int p) { setText->DoAction(p); });
    auto* buy = Make("Buy")->AddComponent<BuyPartButtonAction>();

    check->DoAction();
    getPrice->DoAction();
    EXPECT_EQ(label->GetText(), "15");
    buy->DoAction();  // no slot named: nothing
    EXPECT_TRUE(slot->IsEmpty());
    // With the slot named, the same button buys for 15, the count goes from 1 to 2, and the next
    // price read is 25.
    buy->placeholderAttribute = slot;
    buy->DoAction();
    check->DoAction();
    getPrice->DoAction();
    EXPECT_EQ(label->GetText(), "25");
    // The press without a slot left no trace, not even a "not enough", and the check saw the slot
    // change from empty to taken.
    EXPECT_EQ(events, (std::vector<std::string>{"empty", "bought", "taken"}));
}

}  // namespace
}  // namespace ck::road_shooter::test
