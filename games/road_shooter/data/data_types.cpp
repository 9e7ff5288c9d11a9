// Registered names of the road shooter's data, as asset and scene files use them.
#include "engine/core/type_registry.hpp"
#include "games/road_shooter/data/game_models.hpp"
#include "games/road_shooter/data/realtime_data.hpp"

namespace ck::road_shooter {

// The numbers must equal those of the enum class in the header. Add new kinds with new numbers,
// because renumbering would change the meaning of values already stored as numbers.
CK_REGISTER_ENUM(PartType, "Tarvo.Scripts.Data.PartType", {{"Engine", 0}, {"Gun", 1}});
CK_REGISTER_ENUM(GameState, "Tarvo.Scripts.Data.GameState",
                 {{"Pause", 0}, {"Start", 1}, {"Lose", 2}, {"Victory", 3}});

// The bodies are empty because these two add nothing to framework::WiredEvent; they exist to give
// its GameState and bool forms names of their own.
CK_REGISTER_RECORD(WiredEventGameState, "Tarvo.Scripts.Events.WiredEventGameState") {}
CK_REGISTER_RECORD(WiredEventBool, "Tarvo.Scripts.Events.WiredEventBool") {}

// Records take their name from kTypeName, so the registration and the constant in the struct
// cannot drift apart.
CK_REGISTER_RECORD(GameDataModel, GameDataModel::kTypeName) {
    type.Base<datastore::Model>().Field("money", &GameDataModel::money);
}
CK_REGISTER_RECORD(CarPart, CarPart::kTypeName) {
    type.Base<datastore::Model>()
        .Field("level", &CarPart::level)
        .Field("type", &CarPart::type)
        .Field("prefab", &CarPart::prefab);
}
// carPartsStyle refers to a separate CarPartList asset, so several car settings can share one
// catalogue.
CK_REGISTER_RECORD(CarSettingsModel, CarSettingsModel::kTypeName) {
    type.Base<datastore::Model>()
        .Field("carPartsStyle", &CarSettingsModel::carPartsStyle)
        .Field("maxPartLevel", &CarSettingsModel::maxPartLevel)
        .Field("carSpeed", &CarSettingsModel::carSpeed)
        .Field("wheelRotateSpeed", &CarSettingsModel::wheelRotateSpeed);
}
CK_REGISTER_RECORD(BuyPriceModel, BuyPriceModel::kTypeName) {
    type.Base<datastore::Model>()
        .Field("count", &BuyPriceModel::count)
        .Field("price", &BuyPriceModel::price);
}
CK_REGISTER_RECORD(EnemyModel, EnemyModel::kTypeName) {
    type.Base<datastore::Model>()
        .Field("maxHp", &EnemyModel::maxHp)
        .Field("reward", &EnemyModel::reward)
        .Field("selfSpeed", &EnemyModel::selfSpeed);
}
CK_REGISTER_RECORD(EnemyGroupModel, EnemyGroupModel::kTypeName) {
    type.Base<datastore::Model>()
        .Field("speed", &EnemyGroupModel::speed)
        .Field("addSpeedOverTime", &EnemyGroupModel::addSpeedOverTime)
        .Field("addSpeedRate", &EnemyGroupModel::addSpeedRate)
        .Field("addSpeedValue", &EnemyGroupModel::addSpeedValue);
}
CK_REGISTER_RECORD(WeaponSettingsModel, WeaponSettingsModel::kTypeName) {
    type.Base<datastore::Model>()
        .Field("bulletPrefab", &WeaponSettingsModel::bulletPrefab)
        .Field("shootingRate", &WeaponSettingsModel::shootingRate)
        .Field("addRandomShootRateValue", &WeaponSettingsModel::addRandomShootRateValue)
        .Field("shootingForce", &WeaponSettingsModel::shootingForce)
        .Field("addRandomShootSpreading", &WeaponSettingsModel::addRandomShootSpreading);
}

// The asset types down to WeaponSettings register only their base: the authored values belong to
// the record given as template argument, whose fields are registered above. A new value therefore
// goes into the record's registration, not here.
CK_REGISTER_TYPE(GameData, "Tarvo.Scripts.Data.GameData") {
    type.Base<datastore::ScriptableModel<GameDataModel>>();
}
CK_REGISTER_TYPE(CarSettings, "Tarvo.Scripts.Data.CarSettings") {
    type.Base<datastore::ScriptableModel<CarSettingsModel>>();
}
CK_REGISTER_TYPE(CarPartList, "Tarvo.Scripts.Data.CarPartList") {
    type.Base<datastore::ScriptableList<CarPart>>();
}
CK_REGISTER_TYPE(BuyPriceList, "Tarvo.Scripts.Data.BuyPriceList") {
    type.Base<datastore::ScriptableList<BuyPriceModel>>();
}
CK_REGISTER_TYPE(EnemyData, "Tarvo.Scripts.Data.EnemyData") {
    type.Base<datastore::ScriptableModel<EnemyModel>>();
}
CK_REGISTER_TYPE(EnemyGroupData, "Tarvo.Scripts.Data.EnemyGroupData") {
    type.Base<datastore::ScriptableModel<EnemyGroupModel>>();
}
CK_REGISTER_TYPE(WeaponSettings, "Tarvo.Scripts.Data.WeaponSettings") {
    type.Base<datastore::ScriptableModel<WeaponSettingsModel>>();
}
// Derives straight from Asset without a datastore record, so its own members are registered here.
CK_REGISTER_TYPE(ChunkList, "Tarvo.Scripts.Data.ChunkList") {
    type.Base<Asset>()
        .Field("finishChunk", &ChunkList::finishChunk)
        .Field("bossChunk", &ChunkList::bossChunk)
        .Field("data", &ChunkList::data);
}

// Clear is virtual, so calling this one operation on any realtime asset runs that asset's own
// override: the car's speed goes to 0, the aimed point to the origin, and the game state to Pause
// without an event.
CK_REGISTER_TYPE(BaseRealtimeData, "Tarvo.Scripts.Data.BaseRealtimeData") {
    type.Base<Asset>().Operation("Clear", &BaseRealtimeData::Clear);
}
CK_REGISTER_TYPE(CarRealtimeData, "Tarvo.Scripts.Data.CarRealtimeData") {
    type.Base<BaseRealtimeData>().Field("speed", &CarRealtimeData::speed);
}
// The state itself is not a field, because writing it directly would skip the announcement.
// SetState stores and announces; Change announces the current state again.
CK_REGISTER_TYPE(GameStateRealtimeData, "Tarvo.Scripts.Data.GameStateRealtimeData") {
    type.Base<BaseRealtimeData>()
        .Operation("SetState", &GameStateRealtimeData::SetState)
        .Operation("Change", &GameStateRealtimeData::Change);
}
CK_REGISTER_TYPE(ShootingRealtimeData, "Tarvo.Scripts.Data.ShootingRealtimeData") {
    type.Base<BaseRealtimeData>().Field("targetPosition", &ShootingRealtimeData::targetPosition);
}

}  // namespace ck::road_shooter
