#include "game/state/global_data.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "game/state/farm_formulas.h"
#include "tests/backend/backend_fixture.h"

namespace game_test {
namespace {

using game::GlobalData;
using game::RefreshSyncType;

constexpr int64_t kNow = 1'800'000'000'000;

// The player state over the running rule scripts' constants, at a fixed server time.
class GlobalDataTest : public backend_test::BackendFixture {
 protected:
  void SetUp() override {
    BackendFixture::SetUp();
    InstallRules();
    backend::LuaEnvManager::Init();
    backend::ServerTime::SetDeviceClock([] { return int64_t{1'000}; });
    backend::ServerTime::SetServerTime(kNow);
    GlobalData::InitFromServer(protocol::Player());
  }

  static protocol::AnyItem Gold(int64_t gold) {
    protocol::AnyItem item;
    item.mutable_gold()->set_gold(gold);
    return item;
  }
  static protocol::AnyItem Saplings(int type, int num) {
    protocol::AnyItem item;
    item.mutable_tree()->mutable_tree()->set_type(type);
    item.mutable_tree()->mutable_tree()->set_num(num);
    return item;
  }
};

TEST_F(GlobalDataTest, EntriesAssignTheirHoldingsNewValuesInOrder) {
  google::protobuf::RepeatedPtrField<protocol::AnyItem> items;
  *items.Add() = Gold(100);
  *items.Add() = Saplings(2, 3);
  items.Add();  // no member: logged and skipped
  *items.Add() = Gold(80);
  *items.Add() = Saplings(2, 1);
  auto* energy = items.Add()->mutable_energy();
  energy->set_energy(4);
  energy->set_energy_ts(0);
  items.Add()->mutable_ads()->set_ads(9);
  items.Add()->mutable_diamond()->set_diamond(0);
  GlobalData::userData().set_diamond(5);
  GlobalData::userData().set_energy_ts(77);

  GlobalData::UpdateAnyItems(items);
  const auto& player = GlobalData::userData();
  EXPECT_EQ(player.gold(), 80);
  EXPECT_EQ(player.warehouse().trees().at(2).num(), 1);
  EXPECT_EQ(player.buy_energy(), 4);
  EXPECT_EQ(player.energy_ts(), 0);
  EXPECT_EQ(player.diamond(), 0);
  EXPECT_EQ(log_.Count(platform::LogType::Error), 1);
}

TEST_F(GlobalDataTest, ReturnedTreesUpdateThePlotInPlace) {
  protocol::PlantingTree planted;
  planted.set_type(1);
  planted.set_level(1);
  GlobalData::UpdatePlantTree(planted);
  protocol::PlantingTree* plot = GlobalData::PlantTreeWithType(1);
  ASSERT_NE(plot, nullptr);

  protocol::PlantingTree grape;  // another plot joins; the first stays the same object
  grape.set_type(2);
  grape.set_level(1);
  GlobalData::UpdatePlantTree(grape);
  protocol::PlantingTree upgraded = planted;
  upgraded.set_level(3);
  upgraded.set_can_auto_harvest(true);
  upgraded.set_last_fruit_mature_time(kNow - 25'000);
  GlobalData::UpdatePlantTree(upgraded);
  EXPECT_EQ(GlobalData::PlantTreeWithType(1), plot);
  EXPECT_EQ(plot->level(), 3);
  EXPECT_TRUE(GlobalData::IsAnyTreeAuto());
  EXPECT_EQ(GlobalData::StarNow(), 4);
  EXPECT_FALSE(GlobalData::HasPlantTree(3));

  // Apples of level 3 ripen in 18 s: one picked of 1.39 leaves 7 s of growth, 6999.99 ms in
  // single precision, truncated.
  GlobalData::PlantTreeBeforePick(*plot, 1);
  EXPECT_EQ(plot->last_fruit_mature_time(), kNow - 6'999);

  GlobalData::DoFastTime(kNow);
  EXPECT_EQ(GlobalData::LastFastTime(), kNow);
  EXPECT_TRUE(GlobalData::IsFastTimeNow());
  EXPECT_EQ(GlobalData::PlantTreeWithType(2)->last_fruit_mature_time(), kNow);
}

TEST_F(GlobalDataTest, DerivedValuesUseTheRunningScriptsConstantsAtTheServerTime) {
  auto config = backend::Config::GetInstance();
  ASSERT_NE(config, nullptr);
  auto& player = GlobalData::userData();
  (*player.mutable_item_level())[1] = 3;
  player.set_energy_ts(kNow / 1000 - 650);
  player.set_buy_energy(1);
  EXPECT_EQ(GlobalData::EnergyNow(), 2 + 1);  // 300 s a point
  EXPECT_EQ(GlobalData::EnergyMax(), 40);
  EXPECT_EQ(GlobalData::StepCount(), 20);
  EXPECT_EQ(GlobalData::FruitPriceWithType(1, 2, false),
            game::farm::FruitPrice(*config, player, 1, 2, false));
  EXPECT_EQ(GlobalData::MatureTimeMsWithType(1, 2, false), 19'000);
  EXPECT_EQ(GlobalData::FastTimeMsDuration(false), 120'000);
  EXPECT_EQ(GlobalData::AutoPickMsDuration(true), 3'600'000);
  EXPECT_THROW(GlobalData::FruitPriceWithType(1, 11, false), std::out_of_range);
}

TEST_F(GlobalDataTest, RefreshBlocksApplyByKind) {
  auto& player = GlobalData::userData();
  auto reset = [&player] {
    player.set_fast_time_times(2);
    player.set_fast_time_times_free(1);
    GlobalData::ActivityTimesWithType(1001).set_free(1);
  };
  protocol::GetRefreshAtAndSyncDataResp block;
  block.set_next_refresh_time(12345);
  block.set_activities(true);
  block.mutable_fast_time()->set_used_times(1);

  reset();
  GlobalData::UpdateRefreshSync(block, RefreshSyncType::RefreshSyncActivity);
  EXPECT_EQ(GlobalData::nextRefreshTime(), 12345);
  EXPECT_EQ(player.fast_time_times(), 2);
  EXPECT_EQ(player.activities_times().at(1001).free(), 0);

  reset();
  GlobalData::UpdateRefreshSync(block, RefreshSyncType::RefreshSyncAll);
  EXPECT_EQ(player.fast_time_times(), 2);
  EXPECT_EQ(player.activities_times().at(1001).free(), 1);

  reset();
  GlobalData::UpdateRefreshSync(block, RefreshSyncType::RefreshSyncFastTime);
  EXPECT_EQ(player.fast_time_times(), 1);
  EXPECT_EQ(player.fast_time_times_free(), 0);
  EXPECT_EQ(player.activities_times().at(1001).free(), 1);

  block.clear_fast_time();
  block.set_refreshed(true);
  reset();
  GlobalData::UpdateRefreshSync(block, RefreshSyncType::RefreshSyncAll);
  EXPECT_EQ(player.fast_time_times(), 0);
  EXPECT_EQ(player.fast_time_times_free(), 0);
  EXPECT_EQ(player.activities_times().at(1001).free(), 0);
}

TEST_F(GlobalDataTest, APurchaseFindsItsOfferAgainAfterTheShopWasRefreshed) {
  protocol::GetStoreDataResp shop;
  for (int id = 1; id <= 3; ++id) {
    shop.add_goods()->set_id(id);
  }
  shop.set_refreshed_times(4);
  GlobalData::UpdateStoreData(1, shop);
  shop.mutable_goods()->RemoveLast();
  GlobalData::UpdateStoreData(1, shop);  // a refresh answered while the purchase was out

  GlobalData::BuyProductSuccess(1, 2, 1);
  const auto& store = GlobalData::userData().stores().at(1);
  EXPECT_EQ(store.refresh_times(), 4);
  ASSERT_EQ(store.items_size(), 2);
  EXPECT_EQ(store.items(1).bought_times(), 1);
  GlobalData::BuyProductSuccess(1, 3, 1);  // gone: logged, nothing changes
  EXPECT_EQ(log_.Count(platform::LogType::Error), 1);
}

TEST_F(GlobalDataTest, ALoginResetsTheRefreshTimesAndTheWarehouseIsMadeOnFirstCount) {
  GlobalData::nextRefreshTime() = 5;
  GlobalData::storeRefreshTime()[1] = -1;
  GlobalData::missionModel().missionRefreshTime[1] = 99;
  GlobalData::missionModel().isMissionCompleteDic[2] = true;
  GlobalData::InitFromServer(protocol::Player());
  EXPECT_EQ(GlobalData::nextRefreshTime(), 0);
  EXPECT_EQ(GlobalData::storeRefreshTime(), (std::map<int32_t, int64_t>{{0, 0}, {1, 0}, {2, 0}}));
  EXPECT_EQ(GlobalData::missionModel().missionRefreshTime.size(), 5u);
  EXPECT_EQ(GlobalData::missionModel().missionRefreshTime.at(1), 0);
  EXPECT_FALSE(GlobalData::missionModel().isMissionCompleteDic.at(2));

  EXPECT_FALSE(GlobalData::userData().has_warehouse());
  EXPECT_EQ(GlobalData::TreeCount(3), 0);
  EXPECT_TRUE(GlobalData::userData().has_warehouse());
  GlobalData::UpdateTreeCount(3, 2);
  EXPECT_EQ(GlobalData::TreeCount(3), 2);
  GlobalData::UpdateClientSetting("GuidePlantTree", 1);
  GlobalData::UpdateEffectLevelWithType(6, 2);
  EXPECT_EQ(GlobalData::EffectLevelWithType(6), 2);
  EXPECT_EQ(GlobalData::userData().client_setting().at("GuidePlantTree"), 1);
}

TEST_F(GlobalDataTest, MissionRowsComeFromTheScriptsConfigurationAndTheStoredProgress) {
  protocol::ProgressivelyMissions daily;
  (*daily.mutable_progress())[1] = 1;  // the first mission's stage is reached and claimed
  (*daily.mutable_awards_received())[1] = 1;
  (*daily.mutable_progress())[2] = 3;  // the second's is reached
  (*GlobalData::userData().mutable_missions())[game::MissionDailyTask] = daily;

  GlobalData::initMissionData(game::MissionAll);

  const auto& model = GlobalData::missionModel();
  ASSERT_EQ(model.allMissionsData.at(game::MissionDailyTask).size(), 4u);  // the summary last
  EXPECT_EQ(model.allMissionsData.at(game::MissionAchievement).size(), 2u);
  EXPECT_EQ(model.allMissionsData.at(game::MissionNewPlayer).size(), 2u);
  const auto& rows = model.allMissionsData.at(game::MissionDailyTask);
  EXPECT_EQ(rows[0].state, game::MsReceived);
  EXPECT_EQ(rows[1].currentProgress, 3);
  EXPECT_EQ(rows[1].state, game::MsCompleted);
  EXPECT_TRUE(model.isMissionCompleteDic.at(game::MissionDailyTask));
}

// While the scripts do not run there is no configuration: the rows are empty, as the other
// readers of the configuration give their empty values.
TEST_F(GlobalDataTest, MissionRowsWithoutRunningScriptsAreEmpty) {
  backend::LuaEnvManager::Destroy();
  GlobalData::initMissionData(game::MissionAll);
  for (const auto& [type, rows] : GlobalData::missionModel().allMissionsData) {
    EXPECT_TRUE(rows.empty()) << type;
  }
}

}  // namespace
}  // namespace game_test
