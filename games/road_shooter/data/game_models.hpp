#pragma once
// The road shooter's authored data: money, car settings and the part catalogue, purchase
// prices, enemy kinds and groups, weapon settings, and the road's chunk templates.
//
// Every record starts at zero, false or none: the values are authored in the asset files.
#include <cstdint>
#include <vector>

#include "datastore/assets/scriptable_list.hpp"
#include "datastore/assets/scriptable_model.hpp"
#include "datastore/models/model.hpp"
#include "engine/core/asset.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/object.hpp"
#include "engine/math/types.hpp"

namespace ck::road_shooter {

enum class PartType : std::int32_t { Engine = 0, Gun = 1 };

struct GameDataModel : datastore::Model {
    static constexpr const char* kTypeName = "Tarvo.Scripts.Data.GameDataModel";
    int money = 0;
};

// One catalogue entry: a part template of one kind and level.
struct CarPart : datastore::Model {
    static constexpr const char* kTypeName = "Tarvo.Scripts.Data.CarPart";
    int level = 0;
    PartType type = PartType::Engine;
    // Must carry a PlaceableAttribute.
    Ref<Entity> prefab;
};

class CarPartList : public datastore::ScriptableList<CarPart> {};

struct CarSettingsModel : datastore::Model {
    static constexpr const char* kTypeName = "Tarvo.Scripts.Data.CarSettingsModel";
    // Searched when a part is bought, moved or upgraded.
    Ref<CarPartList> carPartsStyle;
    int maxPartLevel = 0;
    // The car's translation per second while driving.
    Vector3 carSpeed{0.0f};
    // Degrees per second each wheel turns about its own x axis.
    float wheelRotateSpeed = 0.0f;
};

// The price of the purchase with ordinal `count` (the first purchase of a scene is 1).
struct BuyPriceModel : datastore::Model {
    static constexpr const char* kTypeName = "Tarvo.Scripts.Data.BuyPriceModel";
    int count = 0;
    int price = 0;
};

struct EnemyModel : datastore::Model {
    static constexpr const char* kTypeName = "Tarvo.Scripts.Data.EnemyModel";
    int maxHp = 0;
    // Authored only: kill rewards are set where the reward is given.
    int reward = 0;
    Vector3 selfSpeed{0.0f};
};

struct EnemyGroupModel : datastore::Model {
    static constexpr const char* kTypeName = "Tarvo.Scripts.Data.EnemyGroupModel";
    Vector3 speed{0.0f};
    bool addSpeedOverTime = false;
    float addSpeedRate = 0.0f;
    Vector3 addSpeedValue{0.0f};
};

struct WeaponSettingsModel : datastore::Model {
    static constexpr const char* kTypeName = "Tarvo.Scripts.Data.WeaponSettingsModel";
    // Must carry a rigid body.
    Ref<Entity> bulletPrefab;
    float shootingRate = 0.0f;
    float addRandomShootRateValue = 0.0f;
    float shootingForce = 0.0f;
    Vector3 addRandomShootSpreading{0.0f};
};

class GameData : public datastore::ScriptableModel<GameDataModel> {};
class CarSettings : public datastore::ScriptableModel<CarSettingsModel> {};
class BuyPriceList : public datastore::ScriptableList<BuyPriceModel> {};
class EnemyData : public datastore::ScriptableModel<EnemyModel> {};
class EnemyGroupData : public datastore::ScriptableModel<EnemyGroupModel> {};
class WeaponSettings : public datastore::ScriptableModel<WeaponSettingsModel> {};

// The road's chunk templates (a plain data asset, never saved).
class ChunkList : public Asset {
  public:
    Ref<Entity> finishChunk;
    Ref<Entity> bossChunk;
    // Ordinary chunks, drawn at random.
    std::vector<Ref<Entity>> data;
};

}  // namespace ck::road_shooter
