// The names scene files use: every action, condition and system is registered under its
// namespace with its authored fields in declaration order and the operations data may wire.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/type_registry.hpp"

namespace ck::framework::test {
namespace {

// One expected registry entry. The lists hold only what the type itself declares, so inherited
// members such as onAction must not appear in them, and the order of the strings counts because
// whole vectors are compared.
struct Registration {
    const char* name;
    const char* base;
    std::vector<std::string> fields;      // own fields, in order
    std::vector<std::string> operations;  // own operations
};

// Reduces registry records to their names in the original order, so a plain vector comparison
// checks content, count and order together, and a failure prints readable names.
std::vector<std::string> Names(const std::vector<FieldInfo>& fields) {
    std::vector<std::string> out;
    for (const auto& f : fields)
        out.push_back(f.name);
    return out;
}
// Same reduction for operations; the argument type selects the overload, which lets the test call
// Names for both lists.
std::vector<std::string> Names(const std::vector<OperationInfo>& operations) {
    std::vector<std::string> out;
    for (const auto& o : operations)
        out.push_back(o.name);
    return out;
}

class RegistrationTest : public ::testing::TestWithParam<Registration> {};

// Looks the type up by its registered name and compares base, fields and operations with the
// expected entry. The two ASSERT checks stop the test before a null type or base would be
// dereferenced. Since lists are compared whole, adding, removing or reordering a field or
// operation in a registered type requires the same change in its entry below.
TEST_P(RegistrationTest, IsRegisteredWithItsFieldsAndOperations) {
    const Registration& r = GetParam();
    const TypeInfo* type = TypeRegistry::Instance().Find(r.name);
    ASSERT_NE(type, nullptr) << r.name;
    EXPECT_EQ(type->Name(), r.name);
    ASSERT_NE(type->Base(), nullptr);
    EXPECT_EQ(type->Base()->Name(), r.base);
    EXPECT_FALSE(type->IsAbstract());  // scene files can place it
    EXPECT_EQ(Names(type->OwnFields()), r.fields);
    EXPECT_EQ(Names(type->OwnOperations()), r.operations);
}

// Base names shared by many entries. Types whose base takes a payload or runs on the fixed update
// spell their base out in full instead.
const char* const kAction = "Brovik.Core.Actions.BaseAction";
const char* const kUpdate = "Brovik.Core.Actions.IterableUpdateAction";
const char* const kSystem = "Brovik.Core.Systems.BaseSystem";

// Actions derived directly from the plain base action. Their operation lists are empty because
// DoAction, which data can wire, isn't declared by these types themselves. Events count as fields:
// Delay lists onTimeElapsed and InstantiatePrefab lists onInstantiate, each at its place in the
// order. EmptyAction has two empty lists, so anything it declared itself would fail the test.
INSTANTIATE_TEST_SUITE_P(
    OneShot, RegistrationTest,
    ::testing::Values(
        Registration{
            "Brovik.Core.Actions.OneShot.AddExplosionForce", kAction, {"explosiveAttribute"}, {}},
        Registration{"Brovik.Core.Actions.OneShot.ChangeTimescale", kAction, {"timeScale"}, {}},
        Registration{"Brovik.Core.Actions.OneShot.Collect", kAction, {"collectibleAttribute"}, {}},
        Registration{"Brovik.Core.Actions.OneShot.Delay",
                     kAction,
                     {"delay", "addRandomValue", "useUnscaledTime", "onTimeElapsed"},
                     {}},
        Registration{"Brovik.Core.Actions.OneShot.Destroy",
                     kAction,
                     {"destroyableAttribute", "destroyImmediate"},
                     {}},
        Registration{"Brovik.Core.Actions.OneShot.EmptyAction", kAction, {}, {}},
        Registration{"Brovik.Core.Actions.OneShot.InstantiatePrefab",
                     kAction,
                     {"parent", "prefab", "scale", "parentType", "onInstantiate"},
                     {}},
        Registration{"Brovik.Core.Actions.OneShot.LoadScene",
                     kAction,
                     {"sceneName", "reloadCurrentScene"},
                     {}},
        Registration{
            "Brovik.Core.Actions.OneShot.ParticleSystemPlay", kAction, {"particleSystem"}, {}},
        Registration{"Brovik.Core.Actions.OneShot.PlayAudioSource",
                     kAction,
                     {"audioSource", "restartWhenIsPlaying"},
                     {}},
        Registration{"Brovik.Core.Actions.OneShot.PlayOneShotAudio",
                     kAction,
                     {"audioSource", "audioClip", "randomPitch"},
                     {}},
        Registration{"Brovik.Core.Actions.OneShot.RigidbodyChangeMass",
                     kAction,
                     {"rigidbodyAttribute", "mass", "addRandomRange"},
                     {}},
        Registration{"Brovik.Core.Actions.OneShot.ChangeFirstLaunchState",
                     kAction,
                     {"firstLaunchState"},
                     {}}));

// The two player checks derive from bases typed by their payload, Engine.Collision for collisions
// and Engine.Collider for triggers, and those type arguments are part of the base's registered
// name. CheckIsFirstLaunch takes no payload and uses the plain base.
INSTANTIATE_TEST_SUITE_P(
    Conditions, RegistrationTest,
    ::testing::Values(Registration{"Brovik.Core.Actions.Conditions.CheckIfCollideWithPlayer",
                                   "Brovik.Core.Actions.BaseAction<Engine.Collision>",
                                   {"collideWithPlayer", "collideWithOther"},
                                   {}},
                      Registration{"Brovik.Core.Actions.Conditions.CheckIfTriggerWithPlayer",
                                   "Brovik.Core.Actions.BaseAction<Engine.Collider>",
                                   {"triggerWithPlayer", "triggerWithOther"},
                                   {}},
                      Registration{"Brovik.Core.Actions.Conditions.CheckIsFirstLaunch",
                                   kAction,
                                   {"onFirstLaunch", "onOtherLaunch"},
                                   {}}));

// RigidbodyAddForce is the one entry here with the fixed-update base; the others use kUpdate.
// StartAction is listed only for the two types that register it themselves, so an empty operation
// list doesn't mean that a type has nothing to wire, just that it adds nothing to its base.
INSTANTIATE_TEST_SUITE_P(
    Iterable, RegistrationTest,
    ::testing::Values(
        Registration{"Brovik.Core.Actions.Iterable.RigidbodyAddForce",
                     "Brovik.Core.Actions.IterableFixedUpdateAction",
                     {"rigidbodyAttribute", "moveForce", "maxSpeed", "disableYLimit", "direction"},
                     {"SetDirection"}},
        Registration{"Brovik.Core.Actions.Iterable.TransformAutoRotate",
                     kUpdate,
                     {"transformableAttribute", "rotationSpeed", "localSpace", "unscaledTime"},
                     {}},
        Registration{"Brovik.Core.Actions.Iterable.TransformDirectionMove",
                     kUpdate,
                     {"transformableAttribute", "moveSpeed", "localSpace"},
                     {}},
        Registration{"Brovik.Core.Actions.Iterable.TransformRotateByMeshFaces",
                     kUpdate,
                     {"transformableAttribute", "mesh", "currentFace", "rotationSpeed"},
                     {"StartAction", "RotateNext"}},
        Registration{"Brovik.Core.Actions.Iterable.TransformRotateFaceToMainCamera",
                     kUpdate,
                     {"transformableAttribute", "offset"},
                     {"StartAction"}},
        Registration{
            "Brovik.Core.Actions.Iterable.TransformRotateTowardsRigidbodyVelocity",
            kUpdate,
            {"rigidbodyAttribute", "transformableAttribute", "activationThreshold", "x", "y", "z"},
            {}}));

// Grouped by namespace rather than by base: RefreshCollectSystem carries a system's name but is
// registered as an action, with no fields or operations of its own. The remaining three derive
// from kSystem and each list Init and Refresh as their own operations.
INSTANTIATE_TEST_SUITE_P(
    Systems, RegistrationTest,
    ::testing::Values(Registration{"Brovik.Core.Systems.CollectSystem",
                                   kSystem,
                                   {"onRefresh", "onAllCollected"},
                                   {"Init", "Refresh"}},
                      Registration{"Brovik.Core.Systems.RefreshCollectSystem", kAction, {}, {}},
                      Registration{"Brovik.Core.Systems.SpawnAreaSystem",
                                   kSystem,
                                   {"onSpawn"},
                                   {"Init", "Refresh", "StartSpawning"}},
                      Registration{"Brovik.Core.Systems.SpawnPointSystem",
                                   kSystem,
                                   {"defaultCubePrefab", "bombPrefab", "bonusPrefab", "bombChance",
                                    "bonusChance", "prefabToSpawn", "onSpawn"},
                                   {"Init", "Refresh", "StartSpawning", "SpawnExtraBlock",
                                    "SpawnBombManual", "SpawnBonusManual"}}));

// Pins names, numbers and order together. Comparing the whole list also makes a fourth value fail,
// so extending the enumeration means updating this test.
TEST(ParentTypeTest, IsAnEnumerationOfThreeNamedValues) {
    const EnumInfo* info =
        TypeRegistry::Instance().FindEnum("Brovik.Core.Actions.OneShot.ParentType");
    ASSERT_NE(info, nullptr);
    // The outer parentheses around the expected vector are needed: without them the preprocessor
    // would split the macro's argument at the commas inside the template arguments and braces.
    EXPECT_EQ(info->values, (std::vector<std::pair<std::string, std::int64_t>>{
                                {"None", 0}, {"This", 1}, {"ParentOfThis", 2}}));
}

}  // namespace
}  // namespace ck::framework::test
