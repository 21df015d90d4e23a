#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "protocol/gs.pb.h"
#include "tests/gamestate/rules_fixture.h"

#include "tests/gamestate/player_builders.h"

namespace game_test {
namespace {

using google::protobuf::util::MessageDifferencer;
using protocol::Player;

class RulesOperationsTest : public RulesFixture {};

constexpr int32_t kTop = 2'147'483'647;

TEST_F(RulesOperationsTest, UpgradePlantingTreePaysGoldAndSaplingsForTheNextLevel) {
  Player player;
  player.set_gold(1000);
  Plant(player, 1, 1, kNow - 5000);
  Stock(player, 1, 3);
  Load(player);

  protocol::UpgradePlantingTreeReq req;
  req.set_type(1);
  auto result = Handle(protocol::UpgradePlantingTree, req);
  ASSERT_EQ(result.code, 0) << result.msg;
  auto resp = result.As<protocol::UpgradePlantingTreeResp>();
  EXPECT_EQ(resp.tree().level(), 2);
  EXPECT_EQ(resp.tree().last_fruit_mature_time(), kNow - 5000);
  ASSERT_EQ(resp.items_size(), 2);
  EXPECT_EQ(resp.items(0).gold().gold(), 995);  // the level-1 row asks 5 gold, 1 sapling
  EXPECT_EQ(resp.items(0).gold().gold_delta(), -5);
  EXPECT_EQ(resp.items(1).tree().tree().num(), 2);

  Player saved = Saved();
  EXPECT_EQ(saved.gold(), 995);
  EXPECT_EQ(saved.planting_trees().at(1).level(), 2);
  EXPECT_EQ(saved.warehouse().trees().at(1).num(), 2);
}

TEST_F(RulesOperationsTest, UpgradeItemPaysTheFormulasPriceInItsCurrency) {
  Player player;
  player.set_gold(1000);
  player.set_diamond(30);
  Plant(player, 1, 3, kNow);
  Load(player);

  protocol::UpgradeItemReq value;
  value.set_type(1);
  auto result = Handle(protocol::UpgradeItem, value);
  ASSERT_EQ(result.code, 0) << result.msg;
  auto resp = result.As<protocol::UpgradeItemResp>();
  EXPECT_EQ(resp.type(), 1);
  EXPECT_EQ(resp.level(), 1);
  EXPECT_EQ(resp.items(0).gold().gold(), 850);

  protocol::UpgradeItemReq autoTime;  // paid in diamonds
  autoTime.set_type(4);
  result = Handle(protocol::UpgradeItem, autoTime);
  ASSERT_EQ(result.code, 0) << result.msg;
  EXPECT_EQ(result.As<protocol::UpgradeItemResp>().items(0).diamond().diamond(), 10);

  Player saved = Saved();
  EXPECT_EQ(saved.item_level().at(1), 1);
  EXPECT_EQ(saved.item_level().at(4), 1);
}

TEST_F(RulesOperationsTest, AutomaticHarvestIsBoughtThenStartedForOneOrEveryTree) {
  Player player;
  player.set_diamond(100);
  Plant(player, 1, 3, kNow);
  Plant(player, 2, 1, kNow)->set_can_auto_harvest(true);
  Plant(player, 3, 1, kNow);
  Load(player);

  protocol::BuyAutoHarvestReq buy;
  buy.set_type(1);
  auto bought = Handle(protocol::BuyAutoHarvest, buy);
  ASSERT_EQ(bought.code, 0) << bought.msg;
  EXPECT_EQ(bought.As<protocol::BuyAutoHarvestResp>().items(0).diamond().diamond(), 80);
  EXPECT_TRUE(Saved().planting_trees().at(1).can_auto_harvest());

  protocol::EnableAutoHarvestReq one;
  one.set_type(2);
  one.set_enable(true);
  auto started = Handle(protocol::EnableAutoHarvest, one, kNow + 1);
  ASSERT_EQ(started.code, 0) << started.msg;
  auto resp = started.As<protocol::EnableAutoHarvestResp>();
  ASSERT_EQ(resp.tree_size(), 1);
  EXPECT_EQ(resp.tree(0).auto_harvest_start_at(), kNow + 1);

  protocol::EnableAutoHarvestReq all;
  all.set_enable(true);
  started = Handle(protocol::EnableAutoHarvest, all, kNow + 2);
  ASSERT_EQ(started.code, 0) << started.msg;
  resp = started.As<protocol::EnableAutoHarvestResp>();
  ASSERT_EQ(resp.tree_size(), 2);  // the locked tree 3 is not started
  EXPECT_EQ(resp.tree(0).type(), 1);
  EXPECT_EQ(resp.tree(1).type(), 2);
  EXPECT_EQ(Saved().planting_trees().at(1).auto_harvest_start_at(), kNow + 2);
}

TEST_F(RulesOperationsTest, OfflineIncomeCountsThePeriodsOfTheAutomaticHarvestsRun) {
  Player player;
  player.set_gold(10);
  auto* apple = Plant(player, 1, 2, kNow - 95'000);  // ripens every 19 s, 9 gold a fruit
  apple->set_can_auto_harvest(true);
  apple->set_auto_harvest_start_at(kNow - 95'000);
  auto* grape = Plant(player, 2, 1, kNow - 3'000'000);  // ripe long before its harvest began:
  grape->set_can_auto_harvest(true);                    // only its level counts for that time
  grape->set_auto_harvest_start_at(kNow - 10'000);
  Plant(player, 3, 1, kNow - 3'000'000);  // no automatic harvest: left for the player
  Load(player);

  auto result = Handle(protocol::GetOfflineIncome, protocol::GetOfflineIncomeReq());
  ASSERT_EQ(result.code, 0) << result.msg;
  auto resp = result.As<protocol::GetOfflineIncomeResp>();
  EXPECT_EQ(resp.fruits_num().at(1), 5);
  EXPECT_EQ(resp.fruits_num().at(2), 1);  // 30 s grapes: the one ripe at the start
  EXPECT_FALSE(resp.fruits_num().contains(3));
  ASSERT_EQ(resp.tree_size(), 2);
  EXPECT_EQ(resp.tree(0).last_fruit_mature_time(), kNow);
  EXPECT_EQ(resp.tree(1).last_fruit_mature_time(), kNow - 10'000);
  ASSERT_EQ(resp.items_size(), 1);
  EXPECT_EQ(resp.items(0).gold().gold(), 10 + 5 * 9 + 1 * 9);

  // Asked again at once, nothing more is due.
  result = Handle(protocol::GetOfflineIncome, protocol::GetOfflineIncomeReq());
  ASSERT_EQ(result.code, 0);
  EXPECT_EQ(result.As<protocol::GetOfflineIncomeResp>().fruits_num_size(), 0);
  EXPECT_EQ(Saved().gold(), 64);
}

TEST_F(RulesOperationsTest, FastMatureRipensTheHighestPlantedCommonTree) {
  Player player;
  Plant(player, 1, 1, kNow);
  Plant(player, 2, 2, kNow);
  Plant(player, 1001, 1, kNow);
  Load(player);
  auto result = Handle(protocol::FastMature, protocol::FastMatureReq());
  ASSERT_EQ(result.code, 0) << result.msg;
  auto tree = result.As<protocol::FastMatureResp>().tree();
  EXPECT_EQ(tree.type(), 2);
  EXPECT_EQ(tree.last_fruit_mature_time(), kNow - 2 * 28'500);  // grape level 2: 28.5 s
}

// The tutorial ripens a tree at two points; a third ripening is refused, however early.
TEST_F(RulesOperationsTest, FastMatureRipensTwiceAtMost) {
  Player player;
  Plant(player, 1, 1, kNow);
  Load(player);
  for (int use = 1; use <= 2; ++use) {
    auto result = Handle(protocol::FastMature, protocol::FastMatureReq(), kNow + use * 1000);
    ASSERT_EQ(result.code, 0) << use << ": " << result.msg;
  }
  const Player before = Saved();
  for (int more = 0; more < 3; ++more) {
    EXPECT_EQ(Handle(protocol::FastMature, protocol::FastMatureReq(), kNow + 9000).code, 2010);
  }
  EXPECT_TRUE(MessageDifferencer::Equals(before, Saved()));
}

TEST_F(RulesOperationsTest, FastTimeStartsNowRestartsRipeningAndCountsTheUse) {
  Player player;
  Plant(player, 1, 2, kNow - 50'000);
  player.set_fast_time_times_free(2);
  (*player.mutable_last_op_at())["refresh"] = kDay;
  Load(player);

  protocol::FastTimeReq req;
  auto result = Handle(protocol::FastTime, req);
  ASSERT_EQ(result.code, 0) << result.msg;
  auto resp = result.As<protocol::FastTimeResp>();
  EXPECT_EQ(resp.start_at(), kNow);
  EXPECT_EQ(resp.refresh_sync().next_refresh_time(), kDay + 86'400);
  EXPECT_FALSE(resp.refresh_sync().refreshed());
  EXPECT_EQ(resp.refresh_sync().fast_time().used_times_free(), 3);

  Player saved = Saved();
  EXPECT_EQ(saved.fast_time_at(), kNow);
  EXPECT_EQ(saved.fast_time_times_free(), 3);
  EXPECT_EQ(saved.planting_trees().at(1).last_fruit_mature_time(), kNow);
  // Fast time is counted by the daily and the new-player missions.
  EXPECT_EQ(Notified(), (std::vector<std::tuple<int, int, int>>{{1, 1, 1}, {3, 1, 1}}));
  EXPECT_EQ(saved.missions().at(1).progress().at(1), 1);
}

// Fast time on a new day starts the day's counters over first, and its answer says so, so that
// the client resets its activity counters too.
TEST_F(RulesOperationsTest, FastTimeAnswersTheDailyResetItMade) {
  Player player;
  player.set_fast_time_times(2);
  player.set_fast_time_times_free(3);
  (*player.mutable_activities_times())[1001].set_free(1);
  (*player.mutable_last_op_at())["refresh"] = kDay - 86'400;
  Load(player);
  auto result = Handle(protocol::FastTime, protocol::FastTimeReq());
  ASSERT_EQ(result.code, 0) << result.msg;
  auto block = result.As<protocol::FastTimeResp>().refresh_sync();
  EXPECT_TRUE(block.refreshed());
  EXPECT_TRUE(block.activities());
  EXPECT_EQ(block.next_refresh_time(), kDay + 86'400);
  EXPECT_EQ(block.fast_time().used_times(), 0);
  EXPECT_EQ(block.fast_time().used_times_free(), 1);
  EXPECT_EQ(Saved().activities_times().at(1001).free(), 0);
}

TEST_F(RulesOperationsTest, TheDailyCountersStartOverOnceADay) {
  Player player;
  player.set_fast_time_times(2);
  player.set_fast_time_times_free(3);
  (*player.mutable_activities_times())[1001].set_ads(2);
  (*player.mutable_last_op_at())["refresh"] = kDay - 86'400;
  Load(player);

  auto first = Handle(protocol::GetRefreshAtAndSyncData, protocol::GetRefreshAtAndSyncDataReq());
  ASSERT_EQ(first.code, 0) << first.msg;
  auto block = first.As<protocol::GetRefreshAtAndSyncDataResp>();
  EXPECT_TRUE(block.refreshed());
  EXPECT_TRUE(block.activities());
  EXPECT_EQ(block.next_refresh_time(), kDay + 86'400);
  EXPECT_EQ(block.fast_time().used_times(), 0);
  EXPECT_EQ(Saved().activities_times().at(1001).ads(), 0);

  auto again = Handle(protocol::GetRefreshAtAndSyncData, protocol::GetRefreshAtAndSyncDataReq());
  EXPECT_FALSE(again.As<protocol::GetRefreshAtAndSyncDataResp>().refreshed());
}

TEST_F(RulesOperationsTest, TheShopSellsItsOffersUpToTheirLimits) {
  Player player;
  player.set_diamond(25);
  Plant(player, 1, 1, kNow);  // 20 s apples at 6 gold
  Load(player);

  protocol::GetStoreDataReq data;
  data.set_type(protocol::StoreCommon);
  auto fetched = Handle(protocol::GetStoreData, data);
  ASSERT_EQ(fetched.code, 0) << fetched.msg;
  auto goods = fetched.As<protocol::GetStoreDataResp>();
  ASSERT_EQ(goods.goods_size(), 5);
  EXPECT_EQ(goods.next_refresh_time(), kDay + 86'400);
  EXPECT_EQ(goods.refreshed_times(), 1);

  protocol::BuyFromStoreReq diamonds;  // 10 diamonds for an ad, twice a day
  diamonds.set_type(protocol::StoreCommon);
  diamonds.set_goods_id(2);
  diamonds.set_num(1);
  auto bought = Handle(protocol::BuyFromStore, diamonds);
  ASSERT_EQ(bought.code, 0) << bought.msg;
  EXPECT_EQ(bought.As<protocol::BuyFromStoreResp>().any_items(0).diamond().diamond(), 35);
  ASSERT_EQ(Handle(protocol::BuyFromStore, diamonds).code, 0);
  EXPECT_EQ(Handle(protocol::BuyFromStore, diamonds).code, 2014);

  protocol::BuyFromStoreReq gold;  // an hour of the farm for 20 diamonds
  gold.set_type(protocol::StoreCommon);
  gold.set_goods_id(4);
  gold.set_num(1);
  bought = Handle(protocol::BuyFromStore, gold);
  ASSERT_EQ(bought.code, 0) << bought.msg;
  auto items = bought.As<protocol::BuyFromStoreResp>().any_items();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0].diamond().diamond(), 25);
  EXPECT_EQ(items[1].gold().gold(), 3600 / 20 * 6);

  Player saved = Saved();
  EXPECT_EQ(saved.stores().at(1).items(1).bought_times(), 2);
  EXPECT_EQ(saved.stores().at(1).items(3).bought_times(), 1);
  EXPECT_FALSE(saved.missions().contains(1));  // no mission counts diamonds or gold bought

  protocol::RefreshStoreItemReq renew;
  renew.set_type(protocol::StoreCommon);
  auto renewed = Handle(protocol::RefreshStoreItem, renew);
  ASSERT_EQ(renewed.code, 0) << renewed.msg;
  EXPECT_EQ(Saved().stores().at(1).items(1).bought_times(), 0);
  EXPECT_EQ(Saved().diamond(), 15);
}

TEST_F(RulesOperationsTest, AGoldOfferGrantsAtLeastTheShopsMinimum) {
  Load(Player());
  protocol::BuyFromStoreReq gold;
  gold.set_type(protocol::StoreCommon);
  gold.set_goods_id(1);
  gold.set_num(1);
  auto bought = Handle(protocol::BuyFromStore, gold);
  ASSERT_EQ(bought.code, 0) << bought.msg;
  EXPECT_EQ(bought.As<protocol::BuyFromStoreResp>().any_items(0).gold().gold(), 200);
  EXPECT_EQ(Notified(), (std::vector<std::tuple<int, int, int>>{}));
}

TEST_F(RulesOperationsTest, AddStepGivesTheAllowanceOnceByAdThenForDiamonds) {
  Player player;
  player.set_diamond(15);
  (*player.mutable_item_level())[6] = 2;
  player.add_rand_seq_for_sow(5);  // a puzzle runs
  Load(player);

  protocol::AddStepReq ads;
  ads.set_use_ads(true);
  auto added = Handle(protocol::AddStep, ads);
  ASSERT_EQ(added.code, 0) << added.msg;
  EXPECT_EQ(added.As<protocol::AddStepResp>().step(), 22);
  EXPECT_EQ(Handle(protocol::AddStep, ads).code, 2010);

  protocol::AddStepReq paid;
  added = Handle(protocol::AddStep, paid);
  ASSERT_EQ(added.code, 0) << added.msg;
  EXPECT_EQ(added.As<protocol::AddStepResp>().items(0).diamond().diamond(), 5);
  EXPECT_EQ(Saved().added_step(), 44);
}

TEST_F(RulesOperationsTest, MissionsStartOverDailyAndPayTheirNextStage) {
  Player player;
  auto& daily = (*player.mutable_missions())[1];
  (*daily.mutable_progress())[1] = 4;
  daily.set_last_reset_at(kDay);
  auto& achievements = (*player.mutable_missions())[2];
  (*achievements.mutable_progress())[2] = 99;
  (*achievements.mutable_awards_received())[2] = 2;  // on the repeating stage: 100 needed
  Load(player);

  protocol::GetMissionProgressReq progress;
  progress.set_type(1);
  auto fetched = Handle(protocol::GetMissionProgress, progress);
  ASSERT_EQ(fetched.code, 0) << fetched.msg;
  auto group = fetched.As<protocol::GetMissionProgressResp>();
  EXPECT_EQ(group.mission_progress().progress().at(1), 4);
  EXPECT_EQ(group.next_reset_time(), kDay + 86'400);

  protocol::GetMissionRewardReq claim;
  claim.set_type(1);
  claim.set_key(1);
  auto paid = Handle(protocol::GetMissionReward, claim);
  ASSERT_EQ(paid.code, 0) << paid.msg;
  EXPECT_EQ(paid.As<protocol::GetMissionRewardResp>().rewards(0).diamond().diamond(), 10);
  EXPECT_EQ(Handle(protocol::GetMissionReward, claim).code, 2018);
  // The claim counts for the summary missions of the day and of the achievements.
  EXPECT_EQ(Notified(), (std::vector<std::tuple<int, int, int>>{{1, 6, 1}, {2, 6, 1}}));

  protocol::GetMissionRewardReq repeating;
  repeating.set_type(2);
  repeating.set_key(2);
  EXPECT_EQ(Handle(protocol::GetMissionReward, repeating).code, 2017);

  // The next day the daily group starts over.
  fetched = Handle(protocol::GetMissionProgress, progress, kNow + 86'400'000);
  group = fetched.As<protocol::GetMissionProgressResp>();
  EXPECT_EQ(group.mission_progress().progress_size(), 0);
  EXPECT_EQ(group.mission_progress().awards_received_size(), 0);
  EXPECT_EQ(group.next_reset_time(), kDay + 2 * 86'400);
}

TEST_F(RulesOperationsTest, MailAttachmentsAndAdRewardsAreClaimedOnce) {
  Player player;
  player.set_gold(5);
  Load(player);

  protocol::GetObjectReq claim;
  claim.set_id(7);
  auto* object = claim.add_items();
  object->set_type(1);
  object->set_subtype(1);
  object->set_num(50);
  auto claimed = Handle(protocol::GetObject, claim);
  ASSERT_EQ(claimed.code, 0) << claimed.msg;
  EXPECT_EQ(claimed.As<protocol::GetObjectResp>().items(0).gold().gold(), 55);
  EXPECT_EQ(Handle(protocol::GetObject, claim).code, 2019);

  protocol::GetObjectReq ad;
  ad.set_type(6);
  ad.set_id(-1);
  auto rewarded = Handle(protocol::GetObject, ad);
  ASSERT_EQ(rewarded.code, 0) << rewarded.msg;
  EXPECT_EQ(rewarded.As<protocol::GetObjectResp>().items(0).ads().ads(), 1);
  EXPECT_EQ(Handle(protocol::GetObject, ad).code, 2019);

  protocol::DeleteEmailReq remove;
  remove.add_email_ids(8);
  ASSERT_EQ(Handle(protocol::DeleteEmail, remove).code, 0);
  EXPECT_EQ(Handle(protocol::DeleteEmail, remove).code, 2019);
  protocol::MarkEmailReadReq read;
  read.set_email_id(8);
  EXPECT_EQ(Handle(protocol::MarkEmailRead, read).code, 2019);
  read.set_email_id(9);
  EXPECT_EQ(Handle(protocol::MarkEmailRead, read).code, 0);
  EXPECT_EQ(Saved().gold(), 55);
}

TEST_F(RulesOperationsTest, SettingsVoteAndJsonMessages) {
  Load(Player());
  protocol::SetClientSettingReq setting;
  setting.set_key("GuidePlantTree");
  setting.set_value(1);
  ASSERT_EQ(Handle(protocol::SetClientSetting, setting).code, 0);

  auto voted = Handle(protocol::GetVoteReward, protocol::GetVoteRewardReq());
  ASSERT_EQ(voted.code, 0) << voted.msg;
  EXPECT_EQ(voted.As<protocol::GetVoteRewardResp>().items(0).diamond().diamond(), 50);

  protocol::JsonMsgReq json;
  json.set_msg_id(3);
  json.set_json("{}");
  auto echoed = Handle(protocol::JsonMsg, json);
  EXPECT_EQ(echoed.As<protocol::JsonMsgResp>().json(), "{}");

  Player saved = Saved();
  EXPECT_EQ(saved.client_setting().at("GuidePlantTree"), 1);
  EXPECT_TRUE(saved.voted());
  EXPECT_EQ(saved.diamond(), 50);
}

// What a client can make the record keep is bounded: 64 settings of up to 64 bytes, 256 mails
// read and 256 deleted (the oldest gives way), 1024 claims of each kind (a further claim is
// refused), 256 mails deleted at once.
TEST_F(RulesOperationsTest, TheRecordKeepsABoundedNumberOfSettingsAndMails) {
  Player player;
  for (int i = 0; i < 64; ++i) {
    (*player.mutable_client_setting())["key" + std::to_string(i)] = 1;
  }
  for (int64_t id = 1; id <= 256; ++id) {
    (*(*player.mutable_handled_notify())[3].mutable_handleds())[id] = kNow - 1000 + id;
  }
  for (int64_t id = 1; id <= 1024; ++id) {
    (*(*player.mutable_handled_notify())[1].mutable_handleds())[id] = kNow;
    (*(*player.mutable_handled_notify())[6].mutable_handleds())[id] = kNow;
  }
  Load(player);

  protocol::SetClientSettingReq setting;
  setting.set_key("key65");
  setting.set_value(1);
  EXPECT_EQ(Handle(protocol::SetClientSetting, setting).code, 2031);
  setting.set_key("key3");
  setting.set_value(5);
  EXPECT_EQ(Handle(protocol::SetClientSetting, setting).code, 0);
  setting.set_key(std::string(65, 'k'));
  EXPECT_EQ(Handle(protocol::SetClientSetting, setting).code, 2023);

  protocol::MarkEmailReadReq read;
  read.set_email_id(5000);
  ASSERT_EQ(Handle(protocol::MarkEmailRead, read).code, 0);

  protocol::GetObjectReq claim;
  claim.set_id(5000);
  auto* object = claim.add_items();
  object->set_type(1);
  object->set_subtype(1);
  object->set_num(50);
  EXPECT_EQ(Handle(protocol::GetObject, claim).code, 2031);
  protocol::GetObjectReq ad;
  ad.set_type(6);
  ad.set_id(5000);
  EXPECT_EQ(Handle(protocol::GetObject, ad).code, 2031);

  protocol::DeleteEmailReq remove;
  for (int64_t id = 1; id <= 257; ++id) {
    remove.add_email_ids(10'000 + id);
  }
  EXPECT_EQ(Handle(protocol::DeleteEmail, remove).code, 2023);
  remove.mutable_email_ids()->RemoveLast();
  ASSERT_EQ(Handle(protocol::DeleteEmail, remove).code, 0);

  Player saved = Saved();
  EXPECT_EQ(saved.client_setting_size(), 64);
  EXPECT_EQ(saved.client_setting().at("key3"), 5);
  const auto& read_ = saved.handled_notify().at(3).handleds();
  EXPECT_EQ(read_.size(), 256u);
  EXPECT_TRUE(read_.contains(5000));
  EXPECT_FALSE(read_.contains(1));  // the oldest
  EXPECT_EQ(saved.handled_notify().at(2).handleds().size(), 256u);
  EXPECT_EQ(saved.handled_notify().at(1).handleds().size(), 1024u);
  EXPECT_EQ(saved.gold(), 0);
}

// Plays a board of the scripts' own model greedily: each step the longest chain (up to five
// pieces) of a type whose goal is still open, else of any type.
constexpr const char* kSolver = R"(
local board = require("sow_board")
function solve(seq, goals, steps)
  local b = assert(board.new(seq, goals, steps))
  local chains = {}
  local function search(path, best)
    if #path >= 3 and (best.path == nil or #path > #best.path) then
      best.path = { table.unpack(path) }
    end
    if #path == 5 then return end
    local last = path[#path]
    local t = b:piece(last.x, last.y)
    for dx = -1, 1 do
      for dy = -1, 1 do
        local x, y = last.x + dx, last.y + dy
        local fresh = b:piece(x, y) == t
        for _, p in ipairs(path) do
          if p.x == x and p.y == y then fresh = false end
        end
        if fresh then
          path[#path + 1] = { x = x, y = y }
          search(path, best)
          path[#path] = nil
        end
      end
    end
  end
  while not b.finished and b.steps > 0 do
    local wanted, any = {}, {}
    for x = 0, 5 do
      for y = 0, 4 do
        local t = b:piece(x, y)
        local target = b.removed[t + 1] < b.goals[t + 1] and wanted or any
        search({ { x = x, y = y } }, target)
      end
    end
    local chain = wanted.path or any.path
    if chain == nil then break end
    assert(b:play(chain))
    chains[#chains + 1] = chain
  end
  return chains, b.finished
end
)";

class RulesSowTest : public RulesFixture {
 protected:
  // The chains that win the puzzle of the saved record's sequence, empty when the greedy player
  // loses the board.
  protocol::FinishSowReq Solve(int steps) {
    Lua().DoString(kSolver, "solver");
    Player saved = Saved();
    platform::LuaTable seq;
    for (int i = 0; i < saved.rand_seq_for_sow_size(); ++i) {
      seq.items[i + 1] = platform::LuaValue(static_cast<int64_t>(saved.rand_seq_for_sow(i)));
    }
    Lua().DoString("goals = config.fruitGoalsDic[" + std::to_string(saved.growing_fruit_type()) +
                       "].fruitGoalslist",
                   "goals");
    auto solved = Lua().GetGlobalRef("solve")->Call(
        {platform::LuaValue(seq), Lua().GetGlobal("goals"), platform::LuaValue(steps)});
    protocol::FinishSowReq req;
    if (!solved.at(1).AsBool()) {
      return req;
    }
    for (const auto& [i, chain] : solved.at(0).AsTable().items) {
      auto* operation = req.add_operations();
      for (const auto& [j, point] : chain.AsTable().items) {
        auto* p = operation->add_points();
        p->set_x(static_cast<int32_t>(point.Field("x")->AsInteger()));
        p->set_y(static_cast<int32_t>(point.Field("y")->AsInteger()));
      }
    }
    return req;
  }
  protocol::FinishSowReq Win(int steps) {
    protocol::FinishSowReq req = Solve(steps);
    EXPECT_GT(req.operations_size(), 0) << "the greedy player lost this board";
    return req;
  }
};

TEST_F(RulesSowTest, AWonMapPuzzleGrantsItsSaplingOnce) {
  Load(Player());  // a new player: full energy, the tutorial's first puzzle sows apples
  protocol::StartSowReq start;
  auto started = Handle(protocol::StartSow, start);
  ASSERT_EQ(started.code, 0) << started.msg;
  auto resp = started.As<protocol::StartSowResp>();
  EXPECT_EQ(resp.fruit_type(), 1);
  ASSERT_EQ(resp.rand_seq_size(), 32);
  for (uint64_t value : resp.rand_seq()) {
    EXPECT_LT(value & 0xFFFFFFFFu, 0x80000000u);
  }
  ASSERT_EQ(resp.items_size(), 1);
  EXPECT_EQ(resp.items(0).energy().energy_delta(), -1);
  EXPECT_EQ(resp.items(0).energy().energy(), 0);
  EXPECT_EQ(resp.items(0).energy().energy_ts(), kNow / 1000 - 39 * 300);
  EXPECT_TRUE(resp.has_refresh_sync());

  protocol::FinishSowReq won = Win(20);
  protocol::FinishSowReq tampered = won;
  tampered.mutable_operations(0)->mutable_points()->SwapElements(0, 2);
  tampered.mutable_operations(0)->mutable_points(1)->set_x(5);
  tampered.mutable_operations(0)->mutable_points(1)->set_y(4);
  EXPECT_EQ(Handle(protocol::FinishSow, tampered).code, 2027);
  protocol::FinishSowReq unfinished = won;
  unfinished.mutable_operations()->RemoveLast();
  EXPECT_EQ(Handle(protocol::FinishSow, unfinished).code, 2028);

  auto finished = Handle(protocol::FinishSow, won);
  ASSERT_EQ(finished.code, 0) << finished.msg;
  auto items = finished.As<protocol::FinishSowResp>().items();
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items[0].tree().tree().type(), 1);
  EXPECT_EQ(items[0].tree().tree().num(), 1);
  EXPECT_EQ(Notified(), (std::vector<std::tuple<int, int, int>>{{1, 2, 1}, {2, 2, 1}, {3, 2, 1}}));

  Player saved = Saved();
  EXPECT_EQ(saved.warehouse().trees().at(1).num(), 1);
  EXPECT_EQ(saved.rand_seq_for_sow_size(), 0);
  EXPECT_EQ(Handle(protocol::FinishSow, won).code, 2026);  // a win is paid once
}

// A new player's tutorial, request by request as the game sends them: two apple puzzles, the
// apple planted and ripened and picked, its first upgrade, then the puzzle of the grape, which is
// planted and ripened. The game sends a step's completion and the step's own request in no
// fixed order, so the path must hold either way.
class RulesTutorialTest : public RulesSowTest, public ::testing::WithParamInterface<bool> {
 protected:
  int64_t now_ = kNow;

  RuleResult Send(int32_t msgId, const google::protobuf::Message& req) {
    now_ += 1000;
    return Handle(msgId, req, now_);
  }
  void Complete(const char* step) {
    protocol::SetClientSettingReq req;
    req.set_key(step);
    req.set_value(1);
    ASSERT_EQ(Send(protocol::SetClientSetting, req).code, 0) << step;
  }
  // A map puzzle of level 0 with its step's completion sent before or after it; the fruit sown.
  int32_t SowAndWin(const char* step) {
    if (GetParam()) {
      Complete(step);
    }
    for (int attempt = 0; attempt < 10; ++attempt) {
      auto started = Send(protocol::StartSow, protocol::StartSowReq());
      EXPECT_EQ(started.code, 0) << started.msg;
      if (attempt == 0 && !GetParam()) {
        Complete(step);
      }
      protocol::FinishSowReq won = Solve(20);
      if (won.operations_size() > 0) {
        auto finished = Send(protocol::FinishSow, won);
        EXPECT_EQ(finished.code, 0) << finished.msg;
        return started.As<protocol::StartSowResp>().fruit_type();
      }
    }
    ADD_FAILURE() << "the greedy player lost every board";
    return 0;
  }
  void Plant(int32_t type) {
    protocol::PlantTreeReq req;
    req.set_type(type);
    auto planted = Send(protocol::PlantTree, req);
    ASSERT_EQ(planted.code, 0) << planted.msg;
  }
};

TEST_P(RulesTutorialTest, TheTutorialsPathSucceeds) {
  Load(Player());
  EXPECT_EQ(SowAndWin("GuidePuzzleFirst"), 1);
  Complete("GuidePuzzleFirstStart");
  Complete("GuidePuzzleFirstEnd");
  Complete("GuidePlantTree");
  Plant(1);
  EXPECT_EQ(SowAndWin("GuidePuzzleSecond"), 1);
  ASSERT_EQ(Saved().warehouse().trees().at(1).num(), 1);

  auto ripened = Send(protocol::FastMature, protocol::FastMatureReq());
  ASSERT_EQ(ripened.code, 0) << ripened.msg;
  EXPECT_EQ(ripened.As<protocol::FastMatureResp>().tree().type(), 1);
  protocol::HarvestFruitsReq pick;
  pick.set_type(1);
  pick.set_num(1);
  auto picked = Send(protocol::HarvestFruits, pick);
  ASSERT_EQ(picked.code, 0) << picked.msg;
  EXPECT_GT(picked.As<protocol::HarvestFruitsResp>().items(0).gold().gold_delta(), 0);
  Complete("GuidePickFruit");

  Complete("GuideUpgradeTree");
  pick.set_num(0);
  ASSERT_EQ(Send(protocol::HarvestFruits, pick).code, 0);
  protocol::UpgradePlantingTreeReq upgrade;
  upgrade.set_type(1);
  auto upgraded = Send(protocol::UpgradePlantingTree, upgrade);
  ASSERT_EQ(upgraded.code, 0) << upgraded.msg;
  EXPECT_EQ(upgraded.As<protocol::UpgradePlantingTreeResp>().tree().level(), 2);

  EXPECT_EQ(SowAndWin("GuidePuzzleThird"), 2);
  Plant(2);
  ripened = Send(protocol::FastMature, protocol::FastMatureReq());
  ASSERT_EQ(ripened.code, 0) << ripened.msg;
  EXPECT_EQ(ripened.As<protocol::FastMatureResp>().tree().type(), 2);
}

INSTANTIATE_TEST_SUITE_P(Orders, RulesTutorialTest, ::testing::Bool(), [](const auto& info) {
  return info.param ? "CompletionFirst" : "CompletionAfter";
});

// A won sapling on top of a full warehouse leaves the count at the top of its field.
TEST_F(RulesSowTest, AWinOnAFullWarehouseStaysAtTheTop) {
  Player player;
  Stock(player, 1, kTop);
  Load(player);
  auto started = Handle(protocol::StartSow, protocol::StartSowReq());
  ASSERT_EQ(started.code, 0) << started.msg;
  ASSERT_EQ(started.As<protocol::StartSowResp>().fruit_type(), 1);
  auto finished = Handle(protocol::FinishSow, Win(20));
  ASSERT_EQ(finished.code, 0) << finished.msg;
  EXPECT_EQ(finished.As<protocol::FinishSowResp>().items(0).tree().tree().num(), kTop);
  EXPECT_EQ(Saved().warehouse().trees().at(1).num(), kTop);
}

TEST_F(RulesSowTest, AnActivityPuzzlePaidWithDiamondsCountsItsUse) {
  Player player;
  player.set_diamond(25);
  Load(player);
  protocol::StartSowReq start;
  start.set_type_id(1001);
  start.set_currency_type(2);
  auto started = Handle(protocol::StartSow, start);
  ASSERT_EQ(started.code, 0) << started.msg;
  auto resp = started.As<protocol::StartSowResp>();
  EXPECT_EQ(resp.fruit_type(), 1001);
  EXPECT_EQ(resp.items(0).diamond().diamond(), 5);
  Player saved = Saved();
  EXPECT_EQ(saved.activities_times().at(1001).diamond(), 1);
  EXPECT_EQ(saved.growing_fruit_type(), 1001);
  // The same record starts the same board again on the server's replay.
  Load(player);
  EXPECT_EQ(Handle(protocol::StartSow, start).response, started.response);
}

// Every refusal answers its positive code and leaves the record exactly as it was.
struct Refusal {
  const char* name;
  std::function<void(Player&)> setUp;
  int32_t msgId;
  std::function<std::unique_ptr<google::protobuf::Message>()> request;
  int32_t code;
};

template <typename Req>
std::function<std::unique_ptr<google::protobuf::Message>()> Make(
    std::function<void(Req&)> fill = {}) {
  return [fill] {
    auto req = std::make_unique<Req>();
    if (fill) {
      fill(*req);
    }
    return std::unique_ptr<google::protobuf::Message>(std::move(req));
  };
}

void Rich(Player& p) {
  p.set_gold(100'000);
  p.set_diamond(1'000);
  (*p.mutable_last_op_at())["refresh"] = RulesFixture::kDay;
}

// A count at the top of its 32-bit field stays there: the operation is answered as at any other
// count and the record still saves.
struct AtTheTop {
  const char* name;
  std::function<void(Player&)> setUp;
  int32_t msgId;
  std::function<std::unique_ptr<google::protobuf::Message>()> request;
  std::function<int32_t(const Player&)> count;
};

void TodaysShop(Player& p) {
  (*p.mutable_last_op_at())["refresh"] = RulesFixture::kDay;
  (*p.mutable_last_op_at())["store1"] = RulesFixture::kDay;
  auto& shop = (*p.mutable_stores())[protocol::StoreCommon];
  shop.set_refresh_times(kTop);
  auto* offer = shop.add_items();
  offer->set_type(1);
  offer->set_subtype(2);
  offer->set_num(10);
  offer->set_price(5);
  offer->set_currency(2);
  offer->set_bought_times(kTop);
}

const AtTheTop kAtTheTop[] = {
    {"AnActivityBoughtWithDiamonds",
     [](Player& p) {
       Rich(p);
       (*p.mutable_activities_times())[1001].set_diamond(kTop);
     },
     protocol::StartSow, Make<protocol::StartSowReq>([](auto& r) {
       r.set_type_id(1001);
       r.set_currency_type(2);
     }),
     [](const Player& p) { return p.activities_times().at(1001).diamond(); }},
    {"AnOfferWithoutALimit",
     [](Player& p) {
       Rich(p);
       TodaysShop(p);
     },
     protocol::BuyFromStore, Make<protocol::BuyFromStoreReq>([](auto& r) {
       r.set_type(protocol::StoreCommon);
       r.set_goods_id(1);
       r.set_num(3);
     }),
     [](const Player& p) { return p.stores().at(1).items(0).bought_times(); }},
    {"TheShopsRefreshes",
     [](Player& p) {
       Rich(p);
       TodaysShop(p);
     },
     protocol::RefreshStoreItem,
     Make<protocol::RefreshStoreItemReq>([](auto& r) { r.set_type(protocol::StoreCommon); }),
     [](const Player& p) { return p.stores().at(1).refresh_times(); }},
    {"TheClaimsOfARepeatingStage",
     [](Player& p) {
       auto& achievements = (*p.mutable_missions())[2];
       (*achievements.mutable_progress())[2] = kTop;
       (*achievements.mutable_awards_received())[2] = kTop;
     },
     protocol::GetMissionReward, Make<protocol::GetMissionRewardReq>([](auto& r) {
       r.set_type(2);
       r.set_key(2);
     }),
     [](const Player& p) { return p.missions().at(2).awards_received().at(2); }},
};

class RulesAtTheTopTest : public RulesFixture, public ::testing::WithParamInterface<AtTheTop> {};

TEST_P(RulesAtTheTopTest, StaysAtTheTopAndTheRecordSaves) {
  Player player;
  GetParam().setUp(player);
  Load(player);
  auto result = Handle(GetParam().msgId, *GetParam().request());
  ASSERT_EQ(result.code, 0) << result.msg;
  EXPECT_EQ(GetParam().count(Saved()), kTop);
}

INSTANTIATE_TEST_SUITE_P(Operations, RulesAtTheTopTest, ::testing::ValuesIn(kAtTheTop),
                         [](const auto& info) { return std::string(info.param.name); });

const Refusal kRefusals[] = {
    {"UpgradeTreeWithoutGold",
     [](Player& p) {
       Plant(p, 1, 1, 0);
       Stock(p, 1, 5);
       p.set_gold(4);
     },
     protocol::UpgradePlantingTree,
     Make<protocol::UpgradePlantingTreeReq>([](auto& r) { r.set_type(1); }), 2001},
    {"UpgradeTreeWithoutSaplings",
     [](Player& p) {
       Rich(p);
       Plant(p, 1, 2, 0);
       Stock(p, 1, 1);
     },
     protocol::UpgradePlantingTree,
     Make<protocol::UpgradePlantingTreeReq>([](auto& r) { r.set_type(1); }), 2003},
    {"UpgradeTreeAtMaxLevel",
     [](Player& p) {
       Rich(p);
       Plant(p, 1, 10, 0);
       Stock(p, 1, 50);
     },
     protocol::UpgradePlantingTree,
     Make<protocol::UpgradePlantingTreeReq>([](auto& r) { r.set_type(1); }), 2005},
    {"UpgradeMissingTree", Rich, protocol::UpgradePlantingTree,
     Make<protocol::UpgradePlantingTreeReq>([](auto& r) { r.set_type(2); }), 1004},
    {"UpgradeItemWithoutStars", Rich, protocol::UpgradeItem,
     Make<protocol::UpgradeItemReq>([](auto& r) { r.set_type(2); }), 2006},
    {"UpgradeItemWithoutGold", [](Player& p) { p.set_gold(149); }, protocol::UpgradeItem,
     Make<protocol::UpgradeItemReq>([](auto& r) { r.set_type(1); }), 2001},
    {"UpgradeItemAtMaxLevel",
     [](Player& p) {
       Rich(p);
       (*p.mutable_item_level())[1] = 50;
     },
     protocol::UpgradeItem, Make<protocol::UpgradeItemReq>([](auto& r) { r.set_type(1); }), 2005},
    {"UpgradeUnknownItem", Rich, protocol::UpgradeItem,
     Make<protocol::UpgradeItemReq>([](auto& r) { r.set_type(7); }), 2023},
    {"AutoHarvestBelowItsLevel",
     [](Player& p) {
       Rich(p);
       Plant(p, 1, 2, 0);
     },
     protocol::BuyAutoHarvest, Make<protocol::BuyAutoHarvestReq>([](auto& r) { r.set_type(1); }),
     2007},
    {"AutoHarvestWithoutDiamonds",
     [](Player& p) {
       p.set_diamond(19);
       Plant(p, 1, 3, 0);
     },
     protocol::BuyAutoHarvest, Make<protocol::BuyAutoHarvestReq>([](auto& r) { r.set_type(1); }),
     2002},
    {"AutoHarvestBoughtTwice",
     [](Player& p) {
       Rich(p);
       Plant(p, 1, 3, 0)->set_can_auto_harvest(true);
     },
     protocol::BuyAutoHarvest, Make<protocol::BuyAutoHarvestReq>([](auto& r) { r.set_type(1); }),
     2008},
    {"AutoHarvestStartedLocked", [](Player& p) { Plant(p, 1, 3, 0); }, protocol::EnableAutoHarvest,
     Make<protocol::EnableAutoHarvestReq>([](auto& r) {
       r.set_type(1);
       r.set_enable(true);
     }),
     2009},
    {"AutoHarvestStartedForNoTree", [](Player& p) { Plant(p, 1, 3, 0); },
     protocol::EnableAutoHarvest,
     Make<protocol::EnableAutoHarvestReq>([](auto& r) { r.set_enable(true); }), 2009},
    {"FastMatureAfterTheTutorial",
     [](Player& p) {
       Plant(p, 1, 1, 0);
       (*p.mutable_client_setting())["GuideSlideMove"] = 1;
     },
     protocol::FastMature, Make<protocol::FastMatureReq>(), 2022},
    {"FastMatureWithoutTree", Rich, protocol::FastMature, Make<protocol::FastMatureReq>(), 1004},
    {"FastTimeWithoutFreeUses",
     [](Player& p) {
       Rich(p);
       p.set_fast_time_times_free(3);
     },
     protocol::FastTime, Make<protocol::FastTimeReq>(), 2010},
    {"FastTimeWithoutAdUses",
     [](Player& p) {
       Rich(p);
       p.set_fast_time_times(2);
     },
     protocol::FastTime, Make<protocol::FastTimeReq>([](auto& r) { r.set_use_ads(true); }), 2010},
    {"FastTimeWhileRunning",
     [](Player& p) {
       Rich(p);
       p.set_fast_time_at(RulesFixture::kNow - 1000);
     },
     protocol::FastTime, Make<protocol::FastTimeReq>(), 2011},
    {"UnknownShop", Rich, protocol::GetStoreData,
     Make<protocol::GetStoreDataReq>([](auto& r) { r.set_type(protocol::StoreAll); }), 2012},
    {"UnknownOffer", Rich, protocol::BuyFromStore, Make<protocol::BuyFromStoreReq>([](auto& r) {
       r.set_type(protocol::StoreCommon);
       r.set_goods_id(6);
       r.set_num(1);
     }),
     2013},
    {"OfferWithoutDiamonds", [](Player& p) { p.set_diamond(19); }, protocol::BuyFromStore,
     Make<protocol::BuyFromStoreReq>([](auto& r) {
       r.set_type(protocol::StoreCommon);
       r.set_goods_id(4);
       r.set_num(1);
     }),
     2002},
    {"OfferBoughtZeroTimes", Rich, protocol::BuyFromStore,
     Make<protocol::BuyFromStoreReq>([](auto& r) {
       r.set_type(protocol::StoreCommon);
       r.set_goods_id(1);
       r.set_num(0);
     }),
     2023},
    {"ShopRefreshWithoutDiamonds", [](Player& p) { p.set_diamond(9); }, protocol::RefreshStoreItem,
     Make<protocol::RefreshStoreItemReq>([](auto& r) { r.set_type(protocol::StoreCommon); }), 2002},
    {"StepsWithoutDiamonds",
     [](Player& p) {
       p.set_diamond(9);
       p.add_rand_seq_for_sow(5);
     },
     protocol::AddStep, Make<protocol::AddStepReq>(), 2002},
    {"StepsOutsideAPuzzle", Rich, protocol::AddStep,
     Make<protocol::AddStepReq>([](auto& r) { r.set_use_ads(true); }), 2026},
    {"FinishWithoutAPuzzle", Rich, protocol::FinishSow, Make<protocol::FinishSowReq>(), 2026},
    {"LockedMapLevel", Rich, protocol::StartSow,
     Make<protocol::StartSowReq>([](auto& r) { r.set_mapid(1); }), 2025},
    {"MapLevelWithoutEnergy", [](Player& p) { p.set_energy_ts(RulesFixture::kNow / 1000); },
     protocol::StartSow, Make<protocol::StartSowReq>(), 2004},
    {"UnknownMapLevel", Rich, protocol::StartSow,
     Make<protocol::StartSowReq>([](auto& r) { r.set_mapid(30); }), 2023},
    {"ActivityWithoutFreeUses",
     [](Player& p) {
       Rich(p);
       (*p.mutable_activities_times())[1001].set_free(1);
     },
     protocol::StartSow, Make<protocol::StartSowReq>([](auto& r) { r.set_type_id(1001); }), 2010},
    {"ActivityWithoutDiamonds", [](Player& p) { p.set_diamond(19); }, protocol::StartSow,
     Make<protocol::StartSowReq>([](auto& r) {
       r.set_type_id(1001);
       r.set_currency_type(2);
     }),
     2002},
    {"ActivityOfACommonFruit", Rich, protocol::StartSow,
     Make<protocol::StartSowReq>([](auto& r) { r.set_type_id(5); }), 1001},
    {"UnknownMissionType", Rich, protocol::GetMissionProgress,
     Make<protocol::GetMissionProgressReq>([](auto& r) { r.set_type(4); }), 2015},
    {"UnknownMission", Rich, protocol::GetMissionReward,
     Make<protocol::GetMissionRewardReq>([](auto& r) {
       r.set_type(1);
       r.set_key(3);
     }),
     2016},
    {"IncompleteMission", Rich, protocol::GetMissionReward,
     Make<protocol::GetMissionRewardReq>([](auto& r) {
       r.set_type(1);
       r.set_key(2);
     }),
     2017},
    {"SecondVote", [](Player& p) { p.set_voted(true); }, protocol::GetVoteReward,
     Make<protocol::GetVoteRewardReq>(), 2021},
    {"MailWithoutObjects", Rich, protocol::GetObject,
     Make<protocol::GetObjectReq>([](auto& r) { r.set_id(3); }), 2020},
    {"MailWithAnUnknownItem", Rich, protocol::GetObject, Make<protocol::GetObjectReq>([](auto& r) {
       r.set_id(3);
       auto* item = r.add_items();
       item->set_type(1);
       item->set_subtype(1);
       item->set_num(5);
       item = r.add_items();
       item->set_type(2);
       item->set_num(5);
     }),
     2020},
    {"DeleteNoMail", Rich, protocol::DeleteEmail, Make<protocol::DeleteEmailReq>(), 2023},
    {"EmptySettingKey", Rich, protocol::SetClientSetting, Make<protocol::SetClientSettingReq>(),
     2023},
};

class RulesRefusalTest : public RulesFixture, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RulesRefusalTest, RefusesWithItsCodeAndKeepsTheRecord) {
  Player player;
  GetParam().setUp(player);
  Load(player);
  Player before = Saved();
  auto result = Handle(GetParam().msgId, *GetParam().request());
  EXPECT_EQ(result.code, GetParam().code) << result.msg;
  EXPECT_FALSE(result.msg.empty());
  EXPECT_TRUE(MessageDifferencer::Equals(before, Saved()));
  EXPECT_TRUE(Notified().empty());
}

INSTANTIATE_TEST_SUITE_P(Operations, RulesRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game_test
