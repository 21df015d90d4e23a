#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include "game/state/global_data.h"
#include "protocol/gs.pb.h"
#include "tests/gamestate/rules_fixture.h"

namespace game_test {
namespace {

using game::GlobalData;
using game::RefreshSyncType;
using protocol::Player;

// What of the record the client keeps in its working copy; the daily missions only once they
// were fetched (progress reaches the client as posts until then).
Player ClientPart(const Player& player, bool missions) {
  Player part;
  part.set_gold(player.gold());
  part.set_diamond(player.diamond());
  part.set_buy_energy(player.buy_energy());
  part.set_energy_ts(player.energy_ts());
  *part.mutable_planting_trees() = player.planting_trees();
  if (player.has_warehouse()) {
    *part.mutable_warehouse() = player.warehouse();
  }
  *part.mutable_item_level() = player.item_level();
  part.set_fast_time_at(player.fast_time_at());
  part.set_fast_time_times(player.fast_time_times());
  part.set_fast_time_times_free(player.fast_time_times_free());
  *part.mutable_stores() = player.stores();
  *part.mutable_client_setting() = player.client_setting();
  part.set_voted(player.voted());
  if (missions && player.missions().contains(1)) {
    (*part.mutable_missions())[1] = player.missions().at(1);
  }
  return part;
}

// A session of operations through the rules, each successful reply folded into the client's
// working copy the way the request catalogue does: afterwards the copy holds what the rules
// hold, since every reply carries new values rather than changes.
class ClientFoldTest : public RulesFixture {
 protected:
  template <typename Resp>
  Resp Run(int32_t msgId, const google::protobuf::Message& req, int64_t ts) {
    auto result = Handle(msgId, req, ts);
    EXPECT_EQ(result.code, 0) << req.GetTypeName() << ": " << result.msg;
    return result.As<Resp>();
  }
  void ExpectSameRecord(const char* after, bool missions = false) {
    std::string difference;
    google::protobuf::util::MessageDifferencer differencer;
    differencer.ReportDifferencesToString(&difference);
    EXPECT_TRUE(differencer.Compare(ClientPart(Saved(), missions),
                                    ClientPart(GlobalData::userData(), missions)))
        << "after " << after << ": " << difference;
  }
};

TEST_F(ClientFoldTest, TheFoldedCopyHoldsTheRulesRecordThroughASession) {
  Player start;
  start.set_gold(1000);
  start.set_diamond(100);
  auto& saplings = (*start.mutable_warehouse()->mutable_trees())[1];
  saplings.set_type(1);
  saplings.set_num(10);
  Load(start);
  GlobalData::InitFromServer(start);
  int64_t ts = kNow;

  protocol::PlantTreeReq plant;
  plant.set_type(1);
  auto planted = Run<protocol::PlantTreeResp>(protocol::PlantTree, plant, ts);
  GlobalData::UpdatePlantTree(planted.tree());
  GlobalData::UpdateAnyItem(planted.item());
  ExpectSameRecord("PlantTree");

  protocol::UpgradePlantingTreeReq upgrade;
  upgrade.set_type(1);
  for (int i = 0; i < 2; ++i) {
    auto upgraded =
        Run<protocol::UpgradePlantingTreeResp>(protocol::UpgradePlantingTree, upgrade, ts += 1000);
    GlobalData::UpdatePlantTree(upgraded.tree());
    GlobalData::UpdateAnyItems(upgraded.items());
  }
  ExpectSameRecord("UpgradePlantingTree");

  protocol::UpgradeItemReq item;
  item.set_type(1);
  auto raised = Run<protocol::UpgradeItemResp>(protocol::UpgradeItem, item, ts += 1000);
  GlobalData::UpdateEffectLevelWithType(raised.type(), raised.level());
  GlobalData::UpdateAnyItems(raised.items());
  ExpectSameRecord("UpgradeItem");

  protocol::BuyAutoHarvestReq unlock;
  unlock.set_type(1);
  auto unlocked = Run<protocol::BuyAutoHarvestResp>(protocol::BuyAutoHarvest, unlock, ts += 1000);
  GlobalData::PlantTreeWithType(1)->set_can_auto_harvest(true);
  GlobalData::UpdateAnyItems(unlocked.items());
  protocol::EnableAutoHarvestReq enable;
  enable.set_type(1);
  enable.set_enable(true);
  auto enabled =
      Run<protocol::EnableAutoHarvestResp>(protocol::EnableAutoHarvest, enable, ts += 1000);
  for (const auto& tree : enabled.tree()) {
    GlobalData::UpdatePlantTree(tree);
  }
  ExpectSameRecord("automatic harvest");

  auto income = Run<protocol::GetOfflineIncomeResp>(protocol::GetOfflineIncome,
                                                    protocol::GetOfflineIncomeReq(), ts += 100'000);
  EXPECT_GT(income.fruits_num().at(1), 0);
  for (const auto& tree : income.tree()) {
    GlobalData::UpdatePlantTree(tree);
  }
  GlobalData::UpdateAnyItems(income.items());
  ExpectSameRecord("GetOfflineIncome");

  auto fast = Run<protocol::FastTimeResp>(protocol::FastTime, protocol::FastTimeReq(), ts += 1000);
  GlobalData::UpdateRefreshSync(fast.refresh_sync(), RefreshSyncType::RefreshSyncFastTime);
  GlobalData::DoFastTime(fast.start_at());
  protocol::HarvestFruitsReq pick;
  pick.set_type(1);
  auto picked = Run<protocol::HarvestFruitsResp>(protocol::HarvestFruits, pick, ts += 30'000);
  for (const auto& tree : picked.tree()) {
    GlobalData::UpdatePlantTree(tree);
  }
  GlobalData::UpdateAnyItems(picked.items());
  ExpectSameRecord("FastTime and HarvestFruits");

  protocol::GetStoreDataReq shop;
  shop.set_type(protocol::StoreCommon);
  GlobalData::UpdateStoreData(
      1, Run<protocol::GetStoreDataResp>(protocol::GetStoreData, shop, ts += 1000));
  protocol::BuyFromStoreReq buy;
  buy.set_type(protocol::StoreCommon);
  buy.set_goods_id(3);
  buy.set_num(1);
  auto bought = Run<protocol::BuyFromStoreResp>(protocol::BuyFromStore, buy, ts += 1000);
  GlobalData::UpdateAnyItems(bought.any_items());
  GlobalData::BuyProductSuccess(1, 3, 1);
  ExpectSameRecord("BuyFromStore");

  protocol::SetClientSettingReq setting;
  setting.set_key("GuidePlantTree");
  setting.set_value(1);
  Run<protocol::SetClientSettingResp>(protocol::SetClientSetting, setting, ts += 1000);
  GlobalData::UpdateClientSetting("GuidePlantTree", 1);
  auto vote =
      Run<protocol::GetVoteRewardResp>(protocol::GetVoteReward, protocol::GetVoteRewardReq(), ts);
  GlobalData::UpdateAnyItems(vote.items());
  GlobalData::userData().set_voted(true);
  protocol::GetMissionProgressReq missions;
  missions.set_type(1);
  auto progress =
      Run<protocol::GetMissionProgressResp>(protocol::GetMissionProgress, missions, ts += 1000);
  (*GlobalData::userData().mutable_missions())[1] = progress.mission_progress();
  ExpectSameRecord("settings, vote and missions", true);
}

}  // namespace
}  // namespace game_test
