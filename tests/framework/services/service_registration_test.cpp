// The names scene files use for the services and helpers: the components are placeable with
// the operations data may wire; the stateless calculation is only named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/type_registry.hpp"

namespace ck::framework::test {
namespace {

struct ServiceRegistration {
    const char* name;
    const char* base;  // nullptr: a record without a base
    bool placeable;
    std::vector<std::string> operations;  // own operations
};

class ServiceRegistrationTest : public ::testing::TestWithParam<ServiceRegistration> {};

TEST_P(ServiceRegistrationTest, IsRegisteredUnderItsName) {
    const ServiceRegistration& r = GetParam();
    const TypeInfo* type = TypeRegistry::Instance().Find(r.name);
    ASSERT_NE(type, nullptr) << r.name;
    EXPECT_EQ(type->Name(), r.name);
    if (r.base) {
        ASSERT_NE(type->Base(), nullptr);
        EXPECT_EQ(type->Base()->Name(), r.base);
    } else {
        EXPECT_EQ(type->Base(), nullptr);
    }
    EXPECT_EQ(!type->IsAbstract(), r.placeable);
    std::vector<std::string> operations;
    for (const OperationInfo& o : type->OwnOperations())
        operations.push_back(o.name);
    EXPECT_EQ(operations, r.operations);
}

INSTANTIATE_TEST_SUITE_P(
    Services, ServiceRegistrationTest,
    ::testing::Values(
        ServiceRegistration{"Brovik.Core.Services.PlayerPreferenceService",
                            "Brovik.Core.Services.BaseService",
                            true,
                            {"SetPlayerName", "SetPlayerScore", "SetPlayerCashAmount",
                             "SetFirstLaunch", "SetSoundEnabled", "SetVibrationEnabled"}},
        ServiceRegistration{"Brovik.Core.Services.FpsCounterHelper", "Engine.Component", true, {}},
        ServiceRegistration{"Brovik.Core.Services.DrawNormalsHelper", "Engine.Component", true, {}},
        // Static operations only: named, but nothing to place.
        ServiceRegistration{"Brovik.Core.Services.MeshVolumeCalculation", nullptr, false, {}}));

}  // namespace
}  // namespace ck::framework::test
