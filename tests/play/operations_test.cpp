#include <functional>
#include <set>

#include "backend/api/config.h"
#include "game/mission/mission_config.h"
#include "tests/play/play_fixture.h"

#include "tests/gamestate/player_builders.h"

namespace play_test {
namespace {

using game::GlobalData;
using game::RefreshSyncType;
using game_test::Plant;
using game_test::Stock;
using protocol::Gs;
using road_test::DataService;
using road_test::OpLog;

// The device clock of the fixture, and the start of its day in seconds.
constexpr int64_t kNow = 1'800'000'000'000;
constexpr int64_t kDay = kNow / 1000 - kNow / 1000 % 86'400;

void Rich(Player& p) {
  p.set_gold(100'000);
  p.set_diamond(1'000);
  (*p.mutable_last_op_at())["refresh"] = kDay;
}

class OperationsTest : public PlayFixture {
 public:
  // The client's fold of a shop answer, as the store screen does it.
  void FetchStore() {
    protocol::GetStoreDataReq req;
    req.set_type(protocol::StoreCommon);
    auto goods = Ok(&Gs::GetStoreData, req);
    GlobalData::storeRefreshTime()[protocol::StoreCommon] = goods.next_refresh_time();
    GlobalData::UpdateStoreData(protocol::StoreCommon, goods);
  }

  using PlayFixture::Ok;
  using PlayFixture::Send;
};

// One operation that the rules accept: `run` sends it (after what the client sends first) and
// folds each reply into the player state as the client does.
struct Success {
  const char* name;
  int32_t msgId;
  std::function<void(Player&)> setUp;
  std::function<void(OperationsTest&)> run;
  std::optional<int32_t> missionType;  // the mission group the client keeps a copy of
};

const Success kSuccesses[] = {
    {"GetObject",
     protocol::GetObject,
     [](Player& p) { p.set_gold(5); },
     [](OperationsTest& t) {
       protocol::GetObjectReq req;
       req.set_id(7);
       auto* item = req.add_items();
       item->set_type(1);
       item->set_subtype(1);
       item->set_num(50);
       auto resp = t.Ok(&Gs::GetObject, req);
       GlobalData::UpdateAnyItems(resp.items());
       EXPECT_EQ(GlobalData::userData().gold(), 55);
     },
     {}},
    {"DeleteEmail",
     protocol::DeleteEmail,
     [](Player&) {},
     [](OperationsTest& t) {
       protocol::DeleteEmailReq req;
       req.add_email_ids(8);
       t.Ok(&Gs::DeleteEmail, req);
     },
     {}},
    {"FixData",
     protocol::FixData,
     [](Player&) {},
     [](OperationsTest& t) { t.Ok(&Gs::FixData, protocol::FixDataReq()); },
     {}},
    {"MarkEmailRead",
     protocol::MarkEmailRead,
     [](Player&) {},
     [](OperationsTest& t) {
       protocol::MarkEmailReadReq req;
       req.set_email_id(9);
       t.Ok(&Gs::MarkEmailRead, req);
     },
     {}},
    {"SetClientSetting",
     protocol::SetClientSetting,
     [](Player&) {},
     [](OperationsTest& t) {
       protocol::SetClientSettingReq req;
       req.set_key("GuidePlantTree");
       req.set_value(1);
       t.Ok(&Gs::SetClientSetting, req);
       GlobalData::UpdateClientSetting(req.key(), req.value());
     },
     {}},
    {"JsonMsg",
     protocol::JsonMsg,
     [](Player&) {},
     [](OperationsTest& t) {
       protocol::JsonMsgReq req;
       req.set_msg_id(3);
       req.set_json(R"({"a":1})");
       EXPECT_EQ(t.Ok(&Gs::JsonMsg, req).json(), req.json());
     },
     {}},
    {"Echo",
     protocol::Echo,
     [](Player&) {},
     [](OperationsTest& t) {
       protocol::EchoReq req;
       req.set_msg("hello");
       EXPECT_EQ(t.Ok(&Gs::Echo, req).msg(), "hello");
     },
     {}},
    {"PlantTree",
     protocol::PlantTree,
     [](Player& p) { Stock(p, 1, 2); },
     [](OperationsTest& t) {
       protocol::PlantTreeReq req;
       req.set_type(1);
       auto resp = t.Ok(&Gs::PlantTree, req);
       GlobalData::UpdatePlantTree(resp.tree());
       GlobalData::UpdateAnyItem(resp.item());
       EXPECT_TRUE(GlobalData::HasPlantTree(1));
     },
     {}},
    {"HarvestFruits",
     protocol::HarvestFruits,
     [](Player& p) {
       p.set_gold(10);
       Plant(p, 1, 3, kNow - 50'000);
     },
     [](OperationsTest& t) {
       // The plot advances its tree before it asks; the rules must land on the same time.
       protocol::PlantingTree* tree = GlobalData::PlantTreeWithType(1);
       GlobalData::PlantTreeBeforePick(*tree, 0);
       const int64_t local = tree->last_fruit_mature_time();
       protocol::HarvestFruitsReq req;
       req.set_type(1);
       auto resp = t.Ok(&Gs::HarvestFruits, req);
       ASSERT_EQ(resp.tree_size(), 1);
       EXPECT_EQ(resp.tree(0).last_fruit_mature_time(), local);
       for (const auto& planted : resp.tree()) {
         GlobalData::UpdatePlantTree(planted);
       }
       GlobalData::UpdateAnyItems(resp.items());
       EXPECT_GT(GlobalData::userData().gold(), 10);
     },
     {}},
    {"UpgradePlantingTree",
     protocol::UpgradePlantingTree,
     [](Player& p) {
       p.set_gold(1000);
       Plant(p, 1, 1, kNow - 5000);
       Stock(p, 1, 3);
     },
     [](OperationsTest& t) {
       protocol::UpgradePlantingTreeReq req;
       req.set_type(1);
       auto resp = t.Ok(&Gs::UpgradePlantingTree, req);
       GlobalData::UpdatePlantTree(resp.tree());
       GlobalData::UpdateAnyItems(resp.items());
       EXPECT_EQ(GlobalData::StarNow(), 2);
     },
     {}},
    {"FastTime",
     protocol::FastTime,
     [](Player& p) {
       Plant(p, 1, 2, kNow - 50'000);
       (*p.mutable_last_op_at())["refresh"] = kDay;
     },
     [](OperationsTest& t) {
       auto resp = t.Ok(&Gs::FastTime, protocol::FastTimeReq());
       GlobalData::DoFastTime(resp.start_at());
       if (resp.has_refresh_sync()) {
         GlobalData::UpdateRefreshSync(resp.refresh_sync(), RefreshSyncType::RefreshSyncFastTime);
       }
       EXPECT_TRUE(GlobalData::IsFastTimeNow());
     },
     {}},
    {"UpgradeItem",
     protocol::UpgradeItem,
     [](Player& p) { p.set_gold(1000); },
     [](OperationsTest& t) {
       protocol::UpgradeItemReq req;
       req.set_type(1);
       auto resp = t.Ok(&Gs::UpgradeItem, req);
       GlobalData::UpdateEffectLevelWithType(resp.type(), resp.level());
       GlobalData::UpdateAnyItems(resp.items());
     },
     {}},
    {"GetOfflineIncome",
     protocol::GetOfflineIncome,
     [](Player& p) {
       auto* apple = Plant(p, 1, 2, kNow - 95'000);
       apple->set_can_auto_harvest(true);
       apple->set_auto_harvest_start_at(kNow - 95'000);
     },
     [](OperationsTest& t) {
       auto resp = t.Ok(&Gs::GetOfflineIncome, protocol::GetOfflineIncomeReq());
       EXPECT_EQ(resp.fruits_num().at(1), 5);
       for (const auto& tree : resp.tree()) {
         GlobalData::UpdatePlantTree(tree);
       }
       GlobalData::UpdateAnyItems(resp.items());
     },
     {}},
    {"BuyAutoHarvest",
     protocol::BuyAutoHarvest,
     [](Player& p) {
       p.set_diamond(100);
       Plant(p, 1, 3, kNow);
     },
     [](OperationsTest& t) {
       protocol::BuyAutoHarvestReq req;
       req.set_type(1);
       auto resp = t.Ok(&Gs::BuyAutoHarvest, req);
       GlobalData::PlantTreeWithType(1)->set_can_auto_harvest(true);
       GlobalData::UpdateAnyItems(resp.items());
     },
     {}},
    {"EnableAutoHarvest",
     protocol::EnableAutoHarvest,
     [](Player& p) { Plant(p, 2, 1, kNow)->set_can_auto_harvest(true); },
     [](OperationsTest& t) {
       protocol::EnableAutoHarvestReq req;
       req.set_type(2);
       req.set_enable(true);
       auto resp = t.Ok(&Gs::EnableAutoHarvest, req);
       for (const auto& tree : resp.tree()) {
         GlobalData::UpdatePlantTree(tree);
       }
       EXPECT_EQ(GlobalData::PlantTreeWithType(2)->auto_harvest_start_at(), kNow);
     },
     {}},
    {"GetStoreData",
     protocol::GetStoreData,
     [](Player& p) { Plant(p, 1, 1, kNow); },
     [](OperationsTest& t) {
       t.FetchStore();
       EXPECT_EQ(GlobalData::storeRefreshTime()[protocol::StoreCommon], kDay + 86'400);
     },
     {}},
    {"BuyFromStore",
     protocol::BuyFromStore,
     [](Player& p) { p.set_diamond(25); },
     [](OperationsTest& t) {
       t.FetchStore();
       protocol::BuyFromStoreReq req;
       req.set_type(protocol::StoreCommon);
       req.set_goods_id(2);
       req.set_num(1);
       GlobalData::UpdateAnyItems(t.Ok(&Gs::BuyFromStore, req).any_items());
       GlobalData::BuyProductSuccess(protocol::StoreCommon, 2, 1);
       EXPECT_EQ(GlobalData::userData().diamond(), 35);
     },
     {}},
    {"RefreshStoreItem",
     protocol::RefreshStoreItem,
     [](Player& p) { p.set_diamond(25); },
     [](OperationsTest& t) {
       t.FetchStore();
       protocol::RefreshStoreItemReq req;
       req.set_type(protocol::StoreCommon);
       GlobalData::UpdateAnyItems(t.Ok(&Gs::RefreshStoreItem, req).any_items());
       EXPECT_EQ(GlobalData::userData().diamond(), 15);
       // The screen shows the new offers by asking for them again.
       t.FetchStore();
     },
     {}},
    {"GetRefreshAtAndSyncData",
     protocol::GetRefreshAtAndSyncData,
     [](Player& p) {
       p.set_fast_time_times(2);
       p.set_fast_time_times_free(3);
       (*p.mutable_activities_times())[1001].set_ads(2);
       (*p.mutable_last_op_at())["refresh"] = kDay - 86'400;
     },
     [](OperationsTest& t) {
       auto resp = t.Ok(&Gs::GetRefreshAtAndSyncData, protocol::GetRefreshAtAndSyncDataReq());
       EXPECT_TRUE(resp.refreshed());
       GlobalData::UpdateRefreshSync(resp, RefreshSyncType::RefreshSyncAll);
       EXPECT_EQ(GlobalData::nextRefreshTime(), kDay + 86'400);
     },
     {}},
    {"StartSow",
     protocol::StartSow,
     [](Player&) {},
     [](OperationsTest& t) {
       const int32_t before = GlobalData::EnergyNow();
       auto resp = t.Ok(&Gs::StartSow, protocol::StartSowReq());
       GlobalData::UpdateAnyItems(resp.items());
       if (resp.has_refresh_sync()) {
         GlobalData::UpdateRefreshSync(resp.refresh_sync(), RefreshSyncType::RefreshSyncActivity);
       }
       EXPECT_EQ(GlobalData::EnergyNow(), before - 1);
       EXPECT_EQ(resp.rand_seq_size(), 32);
     },
     {}},
    {"StartSowOfAnActivityForDiamonds",
     protocol::StartSow,
     [](Player& p) { p.set_diamond(25); },
     [](OperationsTest& t) {
       protocol::StartSowReq req;
       req.set_type_id(1001);
       req.set_currency_type(2);
       auto resp = t.Ok(&Gs::StartSow, req);
       GlobalData::UpdateAnyItems(resp.items());
       if (resp.has_refresh_sync()) {
         GlobalData::UpdateRefreshSync(resp.refresh_sync(), RefreshSyncType::RefreshSyncActivity);
       }
       // The catalogue counts the use itself.
       auto& times = GlobalData::ActivityTimesWithType(1001);
       times.set_diamond(times.diamond() + 1);
     },
     {}},
    {"AddStep",
     protocol::AddStep,
     [](Player& p) {
       p.set_diamond(15);
       p.add_rand_seq_for_sow(5);
     },
     [](OperationsTest& t) {
       auto resp = t.Ok(&Gs::AddStep, protocol::AddStepReq());
       EXPECT_EQ(resp.step(), GlobalData::StepCount());
       GlobalData::UpdateAnyItems(resp.items());
     },
     {}},
    {"FinishSow",
     protocol::FinishSow,
     [](Player&) {},
     [](OperationsTest& t) {
       t.SowAndWin(protocol::StartSowReq());
       EXPECT_EQ(GlobalData::TreeCount(1), 1);
     },
     {}},
    {"GetMissionProgress", protocol::GetMissionProgress,
     [](Player& p) {
       auto& daily = (*p.mutable_missions())[1];
       (*daily.mutable_progress())[1] = 4;
       daily.set_last_reset_at(kDay);
     },
     [](OperationsTest& t) {
       protocol::GetMissionProgressReq req;
       req.set_type(1);
       auto resp = t.Ok(&Gs::GetMissionProgress, req);
       (*GlobalData::userData().mutable_missions())[1] = resp.mission_progress();
       GlobalData::missionModel().missionRefreshTime[1] = resp.next_reset_time();
       EXPECT_EQ(resp.next_reset_time(), kDay + 86'400);
     },
     1},
    {"GetMissionReward",
     protocol::GetMissionReward,
     [](Player& p) {
       auto& daily = (*p.mutable_missions())[1];
       (*daily.mutable_progress())[1] = 4;
       daily.set_last_reset_at(kDay);
     },
     [](OperationsTest& t) {
       protocol::GetMissionRewardReq req;
       req.set_type(1);
       req.set_key(1);
       auto resp = t.Ok(&Gs::GetMissionReward, req);
       GlobalData::UpdateAnyItems(resp.rewards());
       EXPECT_EQ(GlobalData::userData().diamond(), 10);
     },
     {}},
    {"FastMature",
     protocol::FastMature,
     [](Player& p) {
       Plant(p, 1, 1, kNow);
       Plant(p, 2, 2, kNow);
     },
     [](OperationsTest& t) {
       auto resp = t.Ok(&Gs::FastMature, protocol::FastMatureReq());
       GlobalData::UpdatePlantTree(resp.tree());
       EXPECT_EQ(resp.tree().type(), 2);
     },
     {}},
    {"GetVoteReward",
     protocol::GetVoteReward,
     [](Player&) {},
     [](OperationsTest& t) {
       GlobalData::UpdateAnyItems(t.Ok(&Gs::GetVoteReward, protocol::GetVoteRewardReq()).items());
       GlobalData::userData().set_voted(true);
     },
     {}},
};

class SuccessTest : public OperationsTest, public ::testing::WithParamInterface<Success> {};

// The entry is stored under the next sequence id with the request, and the record the rules
// saved is the one the client folded.
TEST_P(SuccessTest, StoresTheEntryAndTheClientsFoldHoldsTheSavedRecord) {
  Player player;
  GetParam().setUp(player);
  StartWith(player);
  GetParam().run(*this);
  ASSERT_FALSE(HasFailure());
  std::vector<OpLog> entries = DataService::DB().GetAllOpLog(pid_);
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(backend::Consts::SeqId(), entries.size());
  EXPECT_EQ(entries.back().SeqId, entries.size());
  bool found = false;
  for (const OpLog& entry : entries) {
    found = found || entry.MsgId == GetParam().msgId;
  }
  EXPECT_TRUE(found);
  if (GetParam().msgId != protocol::RefreshStoreItem) {
    EXPECT_EQ(entries.back().MsgId, GetParam().msgId);
  }
  EXPECT_EQ(Stored().seq_id(), entries.size());
  ExpectClientAgrees(GetParam().name, GetParam().missionType);
}

INSTANTIATE_TEST_SUITE_P(Operations, SuccessTest, ::testing::ValuesIn(kSuccesses),
                         [](const auto& info) { return std::string(info.param.name); });

// Every operation id of the game has a success above, except the one the game never sends,
// which the rules always refuse (below).
TEST(SuccessTable, CoversEveryOperation) {
  std::set<int32_t> covered;
  for (const Success& success : kSuccesses) {
    covered.insert(success.msgId);
  }
  for (int32_t id = protocol::GetObject; id <= protocol::GetVoteReward; ++id) {
    EXPECT_EQ(covered.contains(id), id != protocol::AddTree) << id;
  }
}

// The level map shows at most five levels, each open once the star total reaches its
// `needStar`; every level it shows open must start, every one it shows locked be refused as
// locked, whatever the star total.
TEST_F(OperationsTest, EveryLevelTheMapShowsOpenStartsAndEveryLockedOneIsRefused) {
  for (int32_t stars : {0, 1, 2, 3, 5, 60}) {
    SCOPED_TRACE("stars " + std::to_string(stars));
    Player player;
    int32_t left = stars;
    for (int32_t type = 1; left > 0; ++type) {
      Plant(player, type, std::min(10, left), kNow);
      left -= std::min(10, left);
    }
    StartWith(player);
    ASSERT_EQ(GlobalData::StarNow(), stars);
    const auto config = backend::Config::GetInstance();
    ASSERT_NE(config, nullptr);
    const auto levels =
        std::min<size_t>(config->mapConfig.size(), static_cast<size_t>(config->maxMapID));
    ASSERT_GE(levels, 1u);
    EXPECT_LE(levels, 5u) << "the map has five level slots";
    for (size_t level = 0; level < levels; ++level) {
      const bool open = static_cast<int32_t>(config->mapConfig[level].needStar) <= stars;
      protocol::StartSowReq req;
      req.set_mapid(static_cast<int32_t>(level));
      auto result = Send(&Gs::StartSow, req);
      EXPECT_EQ(result.Error.Code, open ? 0 : 2025)
          << "level " << level << ": " << result.Error.Msg;
    }
    backend::LogicInitor::Destroy();
    DataService::DB().Close();
  }
}

// The upgrade panel's price, currency, star requirement and top level are the client's reading
// of the configuration and its two formulas; the rules must charge and refuse by the same.
TEST_F(OperationsTest, UpgradesCostWhatThePanelShowsAndNeedItsStars) {
  Player base;
  for (int32_t type = 1; type <= 6; ++type) {
    Plant(base, type, 10, kNow);  // 60 stars
  }
  StartWith(base);
  const auto config = backend::Config::GetInstance();
  const auto funcs = backend::Config::GetFuncs();
  ASSERT_NE(config, nullptr);
  ASSERT_NE(funcs, nullptr);
  ASSERT_GE(config->upgradableItemMap.size(), 6u);
  for (int32_t type = 1; type <= 6; ++type) {
    const auto& row = config->upgradableItemMap[static_cast<size_t>(type - 1)];
    const auto maxLevel = static_cast<int32_t>(row.maxLevel);
    const bool gold = static_cast<int32_t>(row.currency) == 1;
    for (int32_t level : {0, 3, maxLevel - 1, maxLevel}) {
      const auto cost = static_cast<int64_t>(funcs->getUpgradeItemCost(type, level));
      const auto stars = static_cast<int32_t>(funcs->getUpgradeItemNeedStar(type, level));
      for (int64_t shortBy : {int64_t{1}, int64_t{0}}) {
        SCOPED_TRACE("type " + std::to_string(type) + " level " + std::to_string(level) +
                     " short by " + std::to_string(shortBy));
        Player player = base;
        (*player.mutable_item_level())[type] = level;
        player.set_gold(gold ? cost - shortBy : 0);
        player.set_diamond(gold ? 0 : cost - shortBy);
        LoadLocal(player);
        GlobalData::InitFromServer(player);
        int32_t expected = 0;
        if (level >= maxLevel) {
          expected = 2005;
        } else if (GlobalData::StarNow() < stars) {
          expected = 2006;
        } else if (shortBy > 0 && cost > 0) {
          expected = gold ? 2001 : 2002;
        }
        protocol::UpgradeItemReq req;
        req.set_type(type);
        auto result = Send(&Gs::UpgradeItem, req);
        ASSERT_EQ(result.Error.Code, expected) << result.Error.Msg;
        if (expected == 0) {
          EXPECT_EQ(result.Resp->level(), level + 1);
          GlobalData::UpdateEffectLevelWithType(result.Resp->type(), result.Resp->level());
          GlobalData::UpdateAnyItems(result.Resp->items());
          EXPECT_EQ(GlobalData::userData().gold() + GlobalData::userData().diamond(), 0);
          ExpectClientAgrees("an upgrade");
        }
      }
    }
  }
}

// The home screen starts a level only when the client's energy is at least 1 (else it shows
// the "Error2004" toast itself); the rules must start and refuse by the same count, and spend
// one point the client then sees gone.
TEST_F(OperationsTest, APuzzleStartsExactlyWhenTheClientCountsEnergy) {
  StartWith(Player());
  const struct {
    int64_t energyTsAgoS;
    int32_t buyEnergy;
  } cases[] = {{0, 0}, {299, 0},     {300, 0},  {601, 0},  {12'000, 0}, {100'000, 0},
               {0, 1}, {100'000, 3}, {-600, 2}, {-600, 3}, {-10, 0},    {299, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE("energy time " + std::to_string(c.energyTsAgoS) + " s ago, bought " +
                 std::to_string(c.buyEnergy));
    Player player;
    player.set_energy_ts(kNow / 1000 - c.energyTsAgoS);
    player.set_buy_energy(c.buyEnergy);
    LoadLocal(player);
    GlobalData::InitFromServer(player);
    const int32_t before = GlobalData::EnergyNow();
    auto result = Send(&Gs::StartSow, protocol::StartSowReq());
    ASSERT_EQ(result.Error.Code, before >= 1 ? 0 : 2004) << before << " " << result.Error.Msg;
    if (result.Error.Code == 0) {
      GlobalData::UpdateAnyItems(result.Resp->items());
      EXPECT_EQ(GlobalData::EnergyNow(), before - 1);
      ExpectClientAgrees("a puzzle start");
    }
  }
}

// One harvest as the plot sends it: the tree, how long it has ripened, the upgrades and fast
// time, and the fruits the rules must pay for.
struct Harvest {
  const char* name;
  int32_t level;
  int64_t elapsedMs;  // since the tree's last ripening
  int32_t num;
  std::optional<int64_t> fastTimeAgoMs;
  int32_t matureLevel;  // of the ripening-time upgrade
  int32_t valueLevel;   // of the price upgrade
  int32_t taken;
};

const Harvest kHarvests[] = {
    {"OneRipeTheRestKept", 1, 25'000, 0, std::nullopt, 0, 0, 1},
    {"OneOfSeveral", 3, 50'000, 1, std::nullopt, 0, 0, 1},
    {"NothingRipeYet", 3, 10'000, 0, std::nullopt, 0, 0, 0},
    {"OneAskedNoneRipe", 3, 5'000, 1, std::nullopt, 0, 0, 0},
    {"CappedAtTheLevel", 5, 1'000'000, 0, std::nullopt, 0, 0, 5},
    {"FastTimeRunning", 4, 30'000, 0, 10'000, 0, 0, 4},
    {"FastTimeAtItsLastMoment", 4, 20'000, 0, 120'000, 0, 0, 3},
    {"FastTimeOver", 2, 30'000, 0, 200'000, 0, 0, 1},
    {"RipeningUpgraded", 3, 40'000, 0, std::nullopt, 5, 0, 2},
    {"PriceUpgraded", 2, 40'000, 0, std::nullopt, 0, 4, 2},
    {"RipeningInTheFuture", 2, -5'000, 0, std::nullopt, 0, 0, 0},
};

class HarvestTest : public OperationsTest, public ::testing::WithParamInterface<Harvest> {};

// The plot's own step lands on the rules' new time stamp, and the gold is the client's price
// for each fruit taken.
TEST_P(HarvestTest, TheClientsStepAndPriceAgreeWithTheRules) {
  const Harvest& c = GetParam();
  Player player;
  player.set_gold(10);
  Plant(player, 1, c.level, kNow - c.elapsedMs);
  if (c.fastTimeAgoMs) {
    player.set_fast_time_at(kNow - *c.fastTimeAgoMs);
  }
  (*player.mutable_item_level())[3] = c.matureLevel;
  (*player.mutable_item_level())[1] = c.valueLevel;
  StartWith(player);
  EXPECT_EQ(GlobalData::IsFastTimeNow(), c.fastTimeAgoMs && *c.fastTimeAgoMs <= 120'000);

  protocol::PlantingTree* tree = GlobalData::PlantTreeWithType(1);
  GlobalData::PlantTreeBeforePick(*tree, c.num);
  const int64_t local = tree->last_fruit_mature_time();
  protocol::HarvestFruitsReq req;
  req.set_type(1);
  req.set_num(c.num);
  auto resp = Ok(&Gs::HarvestFruits, req);
  ASSERT_EQ(resp.tree_size(), 1);
  EXPECT_EQ(resp.tree(0).last_fruit_mature_time(), local);
  ASSERT_EQ(resp.items_size(), 1);
  EXPECT_EQ(resp.items(0).gold().gold_delta(),
            int64_t{c.taken} * GlobalData::FruitPriceWithType(1, c.level, false));
  GlobalData::UpdatePlantTree(resp.tree(0));
  GlobalData::UpdateAnyItems(resp.items());
  ExpectClientAgrees(c.name);
}

INSTANTIATE_TEST_SUITE_P(Operations, HarvestTest, ::testing::ValuesIn(kHarvests),
                         [](const auto& info) { return std::string(info.param.name); });

// One refusal: `send` sends the request through its sender and answers the result code.
struct Refusal {
  const char* name;
  std::function<void(Player&)> setUp;
  std::function<int32_t(OperationsTest&)> send;
  int32_t code;
};

template <typename Req, typename Resp>
std::function<int32_t(OperationsTest&)> Sends(void (*sender)(Req, Gs::Callback<Resp>),
                                              std::function<void(Req&)> fill = {}) {
  return [sender, fill](OperationsTest& t) {
    Req req;
    if (fill) {
      fill(req);
    }
    return t.Send(sender, req).Error.Code;
  };
}

const Refusal kRefusals[] = {
    {"GetObjectWithoutObjects", Rich,
     Sends(&Gs::GetObject, std::function([](protocol::GetObjectReq& r) { r.set_id(3); })), 2020},
    {"DeleteNoMail", Rich, Sends(&Gs::DeleteEmail), 2023},
    {"MarkADeletedMailRead",
     [](Player& p) { (*p.mutable_handled_notify())[2].mutable_handleds()->insert({8, kNow}); },
     Sends(&Gs::MarkEmailRead,
           std::function([](protocol::MarkEmailReadReq& r) { r.set_email_id(8); })),
     2019},
    {"EmptySettingKey", Rich, Sends(&Gs::SetClientSetting), 2023},
    {"AddTreeFromAClient", Rich,
     Sends(&Gs::AddTree, std::function([](protocol::AddTreeReq& r) {
             r.set_type(1);
             r.set_num(1);
           })),
     2030},
    {"PlantWithoutSapling", Rich,
     Sends(&Gs::PlantTree, std::function([](protocol::PlantTreeReq& r) { r.set_type(1); })), 1002},
    {"HarvestWithoutTree", Rich,
     Sends(&Gs::HarvestFruits,
           std::function([](protocol::HarvestFruitsReq& r) { r.set_type(5); })),
     1004},
    {"UpgradeTreeWithoutGold",
     [](Player& p) {
       Plant(p, 1, 1, 0);
       Stock(p, 1, 5);
       p.set_gold(4);
     },
     Sends(&Gs::UpgradePlantingTree,
           std::function([](protocol::UpgradePlantingTreeReq& r) { r.set_type(1); })),
     2001},
    {"UpgradeTreeAboveItsMaximum",
     [](Player& p) {
       Rich(p);
       Plant(p, 1, 10, 0);
       Stock(p, 1, 50);
     },
     Sends(&Gs::UpgradePlantingTree,
           std::function([](protocol::UpgradePlantingTreeReq& r) { r.set_type(1); })),
     2005},
    {"FastTimeWhileRunning",
     [](Player& p) {
       Rich(p);
       p.set_fast_time_at(kNow - 1000);
     },
     Sends(&Gs::FastTime), 2011},
    {"UpgradeItemWithoutStars", Rich,
     Sends(&Gs::UpgradeItem, std::function([](protocol::UpgradeItemReq& r) { r.set_type(2); })),
     2006},
    {"AutoHarvestWithoutDiamonds",
     [](Player& p) {
       p.set_diamond(19);
       Plant(p, 1, 3, 0);
     },
     Sends(&Gs::BuyAutoHarvest,
           std::function([](protocol::BuyAutoHarvestReq& r) { r.set_type(1); })),
     2002},
    {"AutoHarvestStartedLocked", [](Player& p) { Plant(p, 1, 3, 0); },
     Sends(&Gs::EnableAutoHarvest, std::function([](protocol::EnableAutoHarvestReq& r) {
             r.set_type(1);
             r.set_enable(true);
           })),
     2009},
    {"UnknownShop", Rich,
     Sends(&Gs::GetStoreData,
           std::function([](protocol::GetStoreDataReq& r) { r.set_type(protocol::StoreAll); })),
     2012},
    {"OfferWithoutDiamonds", [](Player& p) { p.set_diamond(19); },
     Sends(&Gs::BuyFromStore, std::function([](protocol::BuyFromStoreReq& r) {
             r.set_type(protocol::StoreCommon);
             r.set_goods_id(4);
             r.set_num(1);
           })),
     2002},
    {"ShopRefreshWithoutDiamonds", [](Player& p) { p.set_diamond(9); },
     Sends(&Gs::RefreshStoreItem, std::function([](protocol::RefreshStoreItemReq& r) {
             r.set_type(protocol::StoreCommon);
           })),
     2002},
    {"LockedMapLevel", Rich,
     Sends(&Gs::StartSow, std::function([](protocol::StartSowReq& r) { r.set_mapid(1); })), 2025},
    {"MapLevelWithoutEnergy", [](Player& p) { p.set_energy_ts(kNow / 1000); }, Sends(&Gs::StartSow),
     2004},
    {"StepsWithoutDiamonds",
     [](Player& p) {
       p.set_diamond(9);
       p.add_rand_seq_for_sow(5);
     },
     Sends(&Gs::AddStep), 2002},
    {"FinishWithoutAPuzzle", Rich, Sends(&Gs::FinishSow), 2026},
    {"UnknownMissionType", Rich,
     Sends(&Gs::GetMissionProgress,
           std::function([](protocol::GetMissionProgressReq& r) { r.set_type(4); })),
     2015},
    {"IncompleteMission", Rich,
     Sends(&Gs::GetMissionReward, std::function([](protocol::GetMissionRewardReq& r) {
             r.set_type(1);
             r.set_key(2);
           })),
     2017},
    {"FastMatureWithoutTree", Rich, Sends(&Gs::FastMature), 1004},
    {"SecondVote", [](Player& p) { p.set_voted(true); }, Sends(&Gs::GetVoteReward), 2021},
};

class RefusalTest : public OperationsTest, public ::testing::WithParamInterface<Refusal> {};

// A refusal answers its rule code, stores no entry, keeps the counter and the record, and the
// next operation takes the id the refused one did not use.
TEST_P(RefusalTest, AnswersItsCodeAndLeavesNoEntry) {
  Player player;
  GetParam().setUp(player);
  StartWith(player);
  const Player before = Stored();
  EXPECT_EQ(GetParam().send(*this), GetParam().code);
  EXPECT_TRUE(DataService::DB().GetAllOpLog(pid_).empty());
  EXPECT_EQ(backend::Consts::SeqId(), 0u);
  EXPECT_EQ(backend::OpLogManager::GetQueueLen(), 0u);
  EXPECT_EQ(Stored().SerializeAsString(), before.SerializeAsString());
  EXPECT_EQ(Echo("after"), 0);
  EXPECT_EQ(backend::Consts::SeqId(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Operations, RefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace play_test
