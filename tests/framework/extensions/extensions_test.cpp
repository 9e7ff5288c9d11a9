/*
 * Checks three groups of helpers: stepping through the values of registered enumerations, finding
 * attribute components on an entity, and drawing a random list element. The enumeration helpers
 * work from the value tables registered here, so the tests cover order, wrapping, aliases and
 * types without a table. The attribute helpers are tried on live, destroyed and missing entities.
 * Only the attribute tests need the engine fixture.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/errors.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/random.hpp"
#include "framework/bases/base_attribute.hpp"
#include "framework/events/wired_event.hpp"
#include "framework/extensions/entity_attribute_extension.hpp"
#include "framework/extensions/enum_extensions.hpp"
#include "framework/extensions/list_extensions.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::framework::test {
namespace {

// Declared out of numeric order, with a gap.
enum class Stage { Third = 30, First = 10, Second = 20 };
// With a single value, both directions wrap back to where they began.
enum class Lonely { Only = 4 };
enum class Aliased : int { A = 0, B = 1, AlsoB = 1, C = 2 };
// High has its top bit set. Read as a signed 64-bit number it is -16, which would sort before Low.
enum class Wide : std::uint64_t { Low = 1, High = 0xFFFF'FFFF'FFFF'FFF0ull };
// Deliberately has no registration below, so it is an enum to C++ but unknown to the registry.
enum class Unregistered { X, Y };

}  // namespace

CK_REGISTER_ENUM(Stage, "Tests.Framework.Stage", {{"Third", 30}, {"First", 10}, {"Second", 20}});
CK_REGISTER_ENUM(Lonely, "Tests.Framework.Lonely", {{"Only", 4}});
CK_REGISTER_ENUM(Aliased, "Tests.Framework.Aliased", {{"A", 0}, {"B", 1}, {"AlsoB", 1}, {"C", 2}});
// The table holds signed 64-bit values, so High is cast and stored as -16. Numeric order then
// depends on treating the values as unsigned again.
CK_REGISTER_ENUM(Wide, "Tests.Framework.Wide",
                 {{"High", static_cast<std::int64_t>(0xFFFF'FFFF'FFFF'FFF0ull)}, {"Low", 1}});

namespace {

using ::testing::ElementsAre;

class MarkerAttribute : public BaseAttribute {};
// Derives from MarkerAttribute, so a search for the base type must find it too.
class SpecialMarker : public MarkerAttribute {};
class OtherAttribute : public BaseAttribute {};

// One value with the neighbours expected in both directions, wrapping included.
template <class E>
struct StepRow {
    E from;
    E next;
    E prev;
};

TEST(ExtensionsEnumTest, StepsThroughDeclaredValuesInNumericOrderAndWraps) {
    const StepRow<Stage> rows[] = {
        {Stage::First, Stage::Second, Stage::Third},
        {Stage::Second, Stage::Third, Stage::First},
        {Stage::Third, Stage::First, Stage::Second},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(EnumExtensions::Next(row.from), row.next) << static_cast<int>(row.from);
        EXPECT_EQ(EnumExtensions::Prev(row.from), row.prev) << static_cast<int>(row.from);
    }
    EXPECT_EQ(EnumExtensions::Next(Lonely::Only), Lonely::Only);
    EXPECT_EQ(EnumExtensions::Prev(Lonely::Only), Lonely::Only);
}

TEST(ExtensionsEnumTest, AValueWithTwoNamesIsOnePosition) {
    EXPECT_EQ(EnumExtensions::Next(Aliased::B), Aliased::C);
    // B and AlsoB are both 1, so the distinct values are 0, 1 and 2. Stepping from either name
    // must reach C and not stop at the other name for 1.
    EXPECT_EQ(EnumExtensions::Next(Aliased::AlsoB), Aliased::C);
    EXPECT_EQ(EnumExtensions::Prev(Aliased::C), Aliased::B);
    EXPECT_EQ(EnumExtensions::Next(Aliased::C), Aliased::A);
}

TEST(ExtensionsEnumTest, UnsignedValuesKeepTheirNumericOrder) {
    EXPECT_EQ(EnumExtensions::Next(Wide::Low), Wide::High);
    EXPECT_EQ(EnumExtensions::Next(Wide::High), Wide::Low);
}

template <class T>
std::string NotAnEnumMessage(T value) {
    try {
        // The result is dropped because only the exception matters; its text is returned so that
        // tests can compare it word for word.
        EnumExtensions::Next(value);
    } catch (const ArgumentError& e) {
        return e.what();
    }
    // Reached when nothing was thrown, and different from every expected message, so the
    // comparison fails visibly.
    return "no error";
}

TEST(ExtensionsEnumTest, TypesThatAreNotRegisteredEnumerationsAreRefusedByFullName) {
    EXPECT_EQ(NotAnEnumMessage(3), "Argument int is not an Enum");
    // A registered class is reported by its registry name and an unregistered one by its C++ name.
    EXPECT_EQ(NotAnEnumMessage(WiredEventInt{}),
              "Argument Brovik.Core.Events.WiredEventInt is not an Enum");
    // An enumeration the registry does not know has no declared values to step through.
    EXPECT_EQ(NotAnEnumMessage(Unregistered::X),
              "Argument framework::test::(anonymous namespace)::Unregistered is not an Enum");
    EXPECT_THROW(EnumExtensions::Prev(2.5f), ArgumentError);
}

TEST(ExtensionsEnumTest, AnUndeclaredValueIsAnError) {
    // 15 lies between First (10) and Second (20). It is refused, not moved to a neighbour, and
    // with a different error from the one for an unregistered type.
    EXPECT_THROW(EnumExtensions::Next(static_cast<Stage>(15)), ArgumentOutOfRangeError);
    EXPECT_THROW(EnumExtensions::Prev(static_cast<Stage>(15)), ArgumentOutOfRangeError);
}

class ExtensionsEntityAttributeTest : public ck::test::EngineTest {};

TEST_F(ExtensionsEntityAttributeTest, GetAttributeGivesTheFirstOfTheTypeInAttachmentOrder) {
    Entity* e = Make();
    e->AddComponent<OtherAttribute>();
    auto* special = e->AddComponent<SpecialMarker>();
    e->AddComponent<MarkerAttribute>();
    // The OtherAttribute is skipped, and the SpecialMarker wins over the exact MarkerAttribute
    // because it was attached earlier.
    EXPECT_EQ(EntityAttributeExtension::GetAttribute<MarkerAttribute>(*e), special);
    // The same search, given a Ref instead of a plain entity reference.
    EXPECT_EQ(EntityAttributeExtension::GetAttribute<SpecialMarker>(Ref<Entity>(e)), special);
    Entity* bare = Make("bare");
    // Having no such attribute is an ordinary result, null here, not an error.
    EXPECT_EQ(EntityAttributeExtension::GetAttribute<MarkerAttribute>(*bare), nullptr);
    EXPECT_FALSE(EntityAttributeExtension::HasAttribute<MarkerAttribute>(*bare));
}

TEST_F(ExtensionsEntityAttributeTest, HasAttributeIsFalseOnceTheComponentIsDestroyed) {
    Entity* e = Make();
    auto* marker = e->AddComponent<MarkerAttribute>();
    auto* other = e->AddComponent<OtherAttribute>();
    EXPECT_TRUE(EntityAttributeExtension::HasAttribute<MarkerAttribute>(*e));

    DestroyImmediate(marker);
    EXPECT_FALSE(EntityAttributeExtension::HasAttribute<MarkerAttribute>(*e));
    EXPECT_EQ(EntityAttributeExtension::GetAttribute<MarkerAttribute>(*e), nullptr);

    Destroy(other);  // deferred: counts until the end of the frame
    EXPECT_TRUE(EntityAttributeExtension::HasAttribute<OtherAttribute>(*e));
    // Finishing the frame carries out the deferred destroy.
    Frames(1);
    EXPECT_FALSE(EntityAttributeExtension::HasAttribute<OtherAttribute>(*e));
}

TEST_F(ExtensionsEntityAttributeTest, ADeadEntityReferenceIsAMissingReference) {
    Entity* e = Make();
    Ref<Entity> ref(e);
    DestroyImmediate(e);
    EXPECT_THROW(EntityAttributeExtension::HasAttribute<MarkerAttribute>(ref),
                 MissingReferenceError);
    // A Ref that was never set is reported in the same way as one whose entity has died.
    EXPECT_THROW(EntityAttributeExtension::GetAttribute<MarkerAttribute>(Ref<Entity>()),
                 MissingReferenceError);
}

TEST(ExtensionsListTest, RandomDrawsEveryElementUniformly) {
    // A fixed seed makes the sequence, and so the counts, the same on each run.
    Random::InitState(1234);
    const std::vector<std::string> list = {"a", "b", "c", "d"};
    std::map<std::string, int> counts;
    // Four elements share 8000 draws, about 2000 each, and the accepted counts are 1801 to 2199.
    // For a uniform draw the standard deviation is about 39, so the margin is roughly five of
    // those.
    const int draws = 8000;
    for (int i = 0; i < draws; ++i)
        ++counts[ListExtensions::Random(list)];
    ASSERT_EQ(counts.size(), list.size());  // nothing from outside the list
    for (const auto& [value, count] : counts) {
        EXPECT_GT(count, draws / 4 - 200) << value;
        EXPECT_LT(count, draws / 4 + 200) << value;
    }
    const std::vector<int> one = {9};
    EXPECT_EQ(ListExtensions::Random(one), 9);
}

TEST(ExtensionsListTest, RandomOfAnEmptyListIsAnIndexError) {
    const std::vector<int> empty;
    // There is no element to return, so an empty list throws instead of giving a default value.
    EXPECT_THROW(ListExtensions::Random(empty), IndexOutOfRangeError);
    EXPECT_NE(TypeRegistry::Instance().Find("Brovik.Core.Extensions.ListExtensions"), nullptr);
}

}  // namespace
}  // namespace ck::framework::test
