#include "game/state/farm_formulas.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

#include "backend/api/class_config.h"
#include "platform/lua/lua_record.h"
#include "platform/lua/lua_state.h"
#include "protocol/player_db_data.pb.h"
#include "standin/vesk/message_table.h"
#include "tests/gamestate/rules_fixture.h"

extern "C" {
#include <lua.h>
}

namespace game_test {
namespace {

using backend::ClassConfig;
using protocol::PlantingTree;
using protocol::Player;

constexpr int64_t kNow = 1'800'000'000'000;

// One fruit type (1) with one row per level, and the six upgrade rows.
ClassConfig SmallConfig(double matureTime = 10, double value = 10) {
  ClassConfig config;
  config.maxEnergy = 30;
  config.energyRecoverDuration = 300;
  config.maxStep = 20;
  config.fruitTypeCommonMax = 6;
  config.fruitTypeSpecialStart = 1000;
  config.fruitTypeSpecialMax = 1001;
  config.fasttimeDuration = 120;
  config.fasttimeSpeedUp = 2;
  config.autoHarvestDuration = 3600;
  config.storeMinGold = 200;
  for (int level = 1; level <= 10; ++level) {
    backend::ClassfruitConfigList row;
    row.matureTime = matureTime;
    row.value = value;
    config.fruitConfigMap[1].fruitConfigList.push_back(row);
  }
  for (double increment : {5.0, 10.0, 3.0, 10.0, 1.0, 1.0}) {
    backend::ClassupgradableItemMap item;
    item.increment = increment;
    config.upgradableItemMap.push_back(item);
  }
  return config;
}

PlantingTree Tree(int level, int64_t lastMature) {
  PlantingTree tree;
  tree.set_type(1);
  tree.set_level(level);
  tree.set_last_fruit_mature_time(lastMature);
  return tree;
}

TEST(FarmFormulasTest, EnergyRegainsUpToTheMaximumWithTheStoredEnergyOnTop) {
  ClassConfig config = SmallConfig();
  Player player;
  (*player.mutable_item_level())[5] = 2;
  EXPECT_EQ(game::farm::EnergyMax(config, player), 42);  // 30 + level 2 + 10

  player.set_energy_ts(kNow / 1000 - 3 * 300 - 299);
  player.set_buy_energy(4);
  EXPECT_EQ(game::farm::EnergyNow(config, player, kNow), 3 + 4);

  player.set_energy_ts(0);  // long ago: the regained part stops at the maximum
  EXPECT_EQ(game::farm::EnergyNow(config, player, kNow), 42 + 4);

  player.set_energy_ts(kNow / 1000 + 600);  // a stamp in the future takes from the stored part
  EXPECT_EQ(game::farm::EnergyNow(config, player, kNow), 4 - 2);

  config.energyRecoverDuration = 0.9;  // truncates to 0: nothing is regained
  player.set_energy_ts(0);
  EXPECT_EQ(game::farm::EnergyNow(config, player, kNow), 4);
}

TEST(FarmFormulasTest, FruitPriceIsRaisedInSinglePrecisionAndRoundedUp) {
  ClassConfig config = SmallConfig();
  Player player;
  (*player.mutable_item_level())[1] = 2;
  EXPECT_EQ(game::farm::FruitPrice(config, player, 1, 1, false), 13);  // 1.1 x 1.1 x 10 = 12.1
  EXPECT_EQ(game::farm::FruitPrice(config, player, 1, 1, true), 10);
  (*player.mutable_item_level())[1] = 0;
  EXPECT_EQ(game::farm::FruitPrice(config, player, 1, 1, false), 11);  // 1.1f x 10 is 11 in float
  EXPECT_THROW(game::farm::FruitPrice(config, player, 1, 11, false), std::out_of_range);
  EXPECT_THROW(game::farm::FruitPrice(config, player, 2, 1, false), std::out_of_range);
}

TEST(FarmFormulasTest, RipeningAndTheBoostsAreLengthenedOrShortenedByTheirUpgrades) {
  ClassConfig config = SmallConfig(12);
  Player player;
  (*player.mutable_item_level())[3] = 10;  // 3 % a level: 12 s / 1.3
  (*player.mutable_item_level())[2] = 5;   // fast time 120 s x 1.5
  (*player.mutable_item_level())[4] = 1;   // automatic harvest 3600 s x 1.1
  EXPECT_DOUBLE_EQ(game::farm::MatureTime(config, player, 1, 1, false), 12 / 1.3);
  EXPECT_EQ(game::farm::MatureTimeMs(config, player, 1, 1, false), 9230);
  EXPECT_DOUBLE_EQ(game::farm::MatureTime(config, player, 1, 1, true), 12);
  EXPECT_EQ(game::farm::FastTimeMsDuration(config, player, false), 180'000);
  EXPECT_EQ(game::farm::FastTimeMsDuration(config, player, true), 120'000);
  EXPECT_EQ(game::farm::AutoPickMsDuration(config, player, false), 3'960'000);
  EXPECT_EQ(game::farm::StepCount(config, player), 20);
}

TEST(FarmFormulasTest, FastTimeHoldsFromItsStartUpToAndIncludingItsEnd) {
  ClassConfig config = SmallConfig();
  Player player;
  player.set_fast_time_at(kNow);
  EXPECT_FALSE(game::farm::IsFastTimeNow(config, player, kNow - 1));
  EXPECT_TRUE(game::farm::IsFastTimeNow(config, player, kNow));
  EXPECT_TRUE(game::farm::IsFastTimeNow(config, player, kNow + 120'000));
  EXPECT_FALSE(game::farm::IsFastTimeNow(config, player, kNow + 120'001));
}

struct HarvestCase {
  const char* name;
  int level;
  int64_t sinceMs;  // since the last ripening
  int count;
  int taken;
  int64_t keptMs;  // growth left: the new stamp is now minus this
};

class HarvestStepTest : public ::testing::TestWithParam<HarvestCase> {};

TEST_P(HarvestStepTest, TakesWholeFruitsAndKeepsTheGrowthInProgress) {
  const auto& c = GetParam();
  ClassConfig config = SmallConfig(10);
  auto step = game::farm::PlantTreeBeforePick(config, Player(), Tree(c.level, kNow - c.sinceMs),
                                              c.count, kNow);
  EXPECT_EQ(step.taken, c.taken);
  EXPECT_EQ(step.lastFruitMatureTime, kNow - c.keptMs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HarvestStepTest,
    ::testing::Values(HarvestCase{"AllCappedAtLevel2", 2, 25'000, 0, 2, 0},
                      HarvestCase{"OneOfTwoAndAHalf", 5, 25'000, 1, 1, 15'000},
                      HarvestCase{"OneAtLevel3", 3, 25'000, 1, 1, 15'000},
                      HarvestCase{"AllAtLevel3", 3, 25'000, 0, 2, 5'000},
                      HarvestCase{"AllOfAFullTree", 3, 50'000, 0, 3, 0},
                      HarvestCase{"OneOfAFullTree", 3, 50'000, 1, 1, 20'000},
                      HarvestCase{"MoreThanRipeTakesTheWholeOnes", 5, 25'000, 4, 2, 5'000},
                      HarvestCase{"NothingRipeYet", 3, 4'000, 1, 0, 4'000},
                      HarvestCase{"AStampInTheFutureTakesNothing", 3, -5'000, 0, 0, -5'000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FarmFormulasTest, FastTimeShortensTheCycleAndASpeedUpOfZeroRipensNothing) {
  ClassConfig config = SmallConfig(10);
  Player player;
  player.set_fast_time_at(kNow - 1000);
  PlantingTree tree = Tree(3, kNow - 10'000);
  auto step = game::farm::PlantTreeBeforePick(config, player, tree, 0, kNow);
  EXPECT_EQ(step.taken, 2);  // 5 s cycles
  EXPECT_EQ(game::farm::CycleMs(config, player, tree, kNow), 5000);

  config.fasttimeSpeedUp = 0;
  step = game::farm::PlantTreeBeforePick(config, player, tree, 0, kNow);
  EXPECT_EQ(step.taken, 0);
  EXPECT_EQ(step.lastFruitMatureTime, kNow - 10'000);
  EXPECT_EQ(game::farm::CycleMs(config, player, tree, kNow), 0);

  ClassConfig instant = SmallConfig(0);  // a ripening time of 0 ripens nothing either
  step = game::farm::PlantTreeBeforePick(instant, Player(), tree, 0, kNow);
  EXPECT_EQ(step.taken, 0);
  EXPECT_EQ(step.lastFruitMatureTime, kNow - 10'000);
}

TEST(FarmFormulasTest, StarsAndTheGoldOfAShopOffer) {
  ClassConfig config = SmallConfig(20, 5);
  Player player;
  EXPECT_EQ(game::farm::GoldWithTime(config, player, 60), 200);  // nothing planted: the minimum
  (*player.mutable_planting_trees())[1] = Tree(3, 0);
  EXPECT_EQ(game::farm::StarNow(player), 3);
  EXPECT_EQ(game::farm::GoldWithTime(config, player, 3600), 180 * 6);
  (*player.mutable_planting_trees())[2] = Tree(2, 0);  // no configuration row: yields nothing
  (*player.mutable_planting_trees())[2].set_type(2);
  EXPECT_EQ(game::farm::StarNow(player), 5);
  EXPECT_EQ(game::farm::GoldWithTime(config, player, 3600), 180 * 6);
}

// The client's formulas and the rule scripts' give the same numbers for the same record, time
// and constants: the shipped constants, and awkward ones with fractions everywhere.
class RulesProbe {
 protected:
  // The shipped constants changed by `tweak` (Lua over `config`), in the scripts and the client.
  void Start(const char* tweak) {
    lua_.AddLoader(ReadRuleScript);
    lua_.DoString("require 'config'", "config");
    lua_.DoString(tweak, "tweak");
    lua_.DoString(kProbe, "probe");
    platform::LuaRecordReader::Read(lua_.GetGlobal("config"), config_);
  }

  platform::LuaArgs Probe(const Player& player, int fruitType, int count, int64_t now) {
    auto lock = lua_.Lock();
    standin::PushMessage(lua_.Raw(), player);
    lua_setglobal(lua_.Raw(), "player");
    return lua_.GetGlobalRef("probe")->Call(
        {platform::LuaValue(fruitType), platform::LuaValue(count), platform::LuaValue(now)});
  }

  static constexpr const char* kProbe = R"(
local f = require("farm_formulas")
function probe(fruitType, count, now)
  local tree = player.planting_trees[fruitType]
  local taken, last = f.harvestStep(player, tree, count, now)
  return f.fruitPrice(player, fruitType, tree.level, false), f.matureTimeMs(player, fruitType,
      tree.level, false), taken, last, f.cycleMs(player, tree, now), f.energyNow(player, now),
      f.isFastTimeNow(player, now), f.stars(player), f.goldWithTime(player, 3600),
      f.autoPickMs(player), pick(fruitType, count, now)
end
-- The harvest the rules answer for the same pick (the client asks for 0 or 1), on a working
-- copy that is then dropped.
function pick(fruitType, count, now)
  if count > 1 then
    return false, false
  end
  local _, view = require("working_copy").open(player)
  local resp = require("harvest_rules")(view, { type = fruitType, num = count }, now)
  return resp.items[1].gold.gold_delta, resp.tree[1].last_fruit_mature_time
end
)";

  platform::LuaState lua_;
  ClassConfig config_;
};

class FormulaAgreementTest : public RulesProbe, public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { Start(GetParam()); }
};

TEST_P(FormulaAgreementTest, ClientAndScriptsAgreeOnRandomRecords) {
  std::mt19937_64 random(20270115);
  auto uniform = [&random](int64_t low, int64_t high) {
    return std::uniform_int_distribution<int64_t>(low, high)(random);
  };
  const int types[] = {1, 2, 6, 1001};
  for (int round = 0; round < 400; ++round) {
    Player player;
    for (int item = 1; item <= 6; ++item) {
      (*player.mutable_item_level())[item] = static_cast<int32_t>(uniform(0, 20));
    }
    int64_t now = kNow + uniform(0, 86'400'000);
    for (int type : types) {
      auto& tree = (*player.mutable_planting_trees())[type];
      tree.set_type(type);
      tree.set_level(static_cast<int32_t>(uniform(1, 10)));
      tree.set_last_fruit_mature_time(now - uniform(-2'000, 400'000));
    }
    player.set_fast_time_at(now - uniform(0, 400'000));
    player.set_buy_energy(static_cast<int32_t>(uniform(-5, 50)));
    player.set_energy_ts(now / 1000 - uniform(-1'000, 20'000));
    int type = types[uniform(0, 3)];
    int count = static_cast<int>(uniform(0, 2));
    const PlantingTree& tree = player.planting_trees().at(type);
    SCOPED_TRACE("round " + std::to_string(round));

    auto lua = Probe(player, type, count, now);
    ASSERT_EQ(lua.size(), 12u);
    auto step = game::farm::PlantTreeBeforePick(config_, player, tree, count, now);
    EXPECT_EQ(lua[0].AsInteger(),
              game::farm::FruitPrice(config_, player, type, tree.level(), false));
    EXPECT_EQ(lua[1].AsInteger(),
              game::farm::MatureTimeMs(config_, player, type, tree.level(), false));
    EXPECT_EQ(lua[2].AsInteger(), step.taken);
    EXPECT_EQ(lua[3].AsInteger(), step.lastFruitMatureTime);
    EXPECT_EQ(lua[4].AsInteger(), game::farm::CycleMs(config_, player, tree, now));
    EXPECT_EQ(lua[5].AsInteger(), game::farm::EnergyNow(config_, player, now));
    EXPECT_EQ(lua[6].AsBool(), game::farm::IsFastTimeNow(config_, player, now));
    EXPECT_EQ(lua[7].AsInteger(), game::farm::StarNow(player));
    EXPECT_EQ(lua[8].AsInteger(), game::farm::GoldWithTime(config_, player, 3600));
    EXPECT_EQ(lua[9].AsInteger(), game::farm::AutoPickMsDuration(config_, player, false));
    // The picked gold and the tree the harvest answers are the client's own advance.
    if (count <= 1) {
      EXPECT_EQ(lua[10].AsInteger(),
                step.taken * game::farm::FruitPrice(config_, player, type, tree.level(), false));
      EXPECT_EQ(lua[11].AsInteger(), step.lastFruitMatureTime);
    }
  }
}

// Constants under which nothing ripens or nothing is regained, on both sides alike: a ripening
// upgrade whose divisor (1 + increment x level / 100) is 0 or below makes no fruit ripe, as does
// a ripening time of 0; a recovery period below 1 second, or below 0, regains no energy.
struct StillCase {
  const char* name;
  const char* tweak;
  int matureLevel;  // of the ripening upgrade
  bool ripens;
  bool regains;
};

const StillCase kStillCases[] = {
    {"AsShipped", "", 10, true, true},
    {"ADivisorOfZero", "config.upgradableItemMap[3].increment = -10", 10, false, true},
    {"ADivisorBelowZero", "config.upgradableItemMap[3].increment = -10", 15, false, true},
    {"ADivisorJustAboveZero", "config.upgradableItemMap[3].increment = -10", 9, true, true},
    {"ARipeningTimeOfZero",
     "for _, row in ipairs(config.fruitConfigMap[1].fruitConfigList) do row.matureTime = 0 end", 0,
     false, true},
    {"ANegativeRecoveryPeriod", "config.energyRecoverDuration = -300", 0, true, false},
    {"ARecoveryPeriodBelowOneSecond", "config.energyRecoverDuration = 0.5", 0, true, false},
};

class StillTest : public RulesProbe, public ::testing::TestWithParam<StillCase> {
 protected:
  void SetUp() override { Start(GetParam().tweak); }
};

TEST_P(StillTest, NothingRipensOrIsRegainedWhereTheConstantsStopIt) {
  const StillCase& c = GetParam();
  {
    Player player;
    (*player.mutable_item_level())[3] = c.matureLevel;
    auto& tree = (*player.mutable_planting_trees())[1];
    tree.set_type(1);
    tree.set_level(3);
    tree.set_last_fruit_mature_time(kNow - 1'000'000);
    player.set_energy_ts(kNow / 1000 - 100'000);
    player.set_buy_energy(2);

    auto step = game::farm::PlantTreeBeforePick(config_, player, tree, 0, kNow);
    EXPECT_EQ(step.taken > 0, c.ripens);
    EXPECT_EQ(game::farm::CycleMs(config_, player, tree, kNow) > 0, c.ripens);
    EXPECT_EQ(game::farm::GoldWithTime(config_, player, 3600) > 200, c.ripens);
    EXPECT_EQ(game::farm::EnergyNow(config_, player, kNow) > 2, c.regains);
    if (!c.ripens) {
      EXPECT_EQ(step.lastFruitMatureTime, kNow - 1'000'000);
    }

    auto lua = Probe(player, 1, 0, kNow);
    ASSERT_EQ(lua.size(), 12u);
    EXPECT_EQ(lua[1].AsInteger(), game::farm::MatureTimeMs(config_, player, 1, 3, false));
    EXPECT_EQ(lua[2].AsInteger(), step.taken);
    EXPECT_EQ(lua[3].AsInteger(), step.lastFruitMatureTime);
    EXPECT_EQ(lua[4].AsInteger(), game::farm::CycleMs(config_, player, tree, kNow));
    EXPECT_EQ(lua[5].AsInteger(), game::farm::EnergyNow(config_, player, kNow));
    EXPECT_EQ(lua[8].AsInteger(), game::farm::GoldWithTime(config_, player, 3600));
    EXPECT_EQ(lua[10].AsInteger(), step.taken * lua[0].AsInteger());
  }
}

class StarTotalTest : public RulesProbe, public ::testing::Test {
 protected:
  void SetUp() override { Start(""); }
};

// The star total is a 32-bit count on both sides: trees whose levels add up beyond it count
// its top.
TEST_F(StarTotalTest, StopsAtTheTopOfItsField) {
  Player player;
  for (int type : {1, 2, 3}) {
    auto& tree = (*player.mutable_planting_trees())[type];
    tree.set_type(type);
    tree.set_level(type == 1 ? 1 : 2'147'483'647);
  }
  EXPECT_EQ(game::farm::StarNow(player), 2'147'483'647);
  auto lua = Probe(player, 1, 0, kNow);
  ASSERT_EQ(lua.size(), 12u);
  EXPECT_EQ(lua[7].AsInteger(), 2'147'483'647);
}

INSTANTIATE_TEST_SUITE_P(Cases, StillTest, ::testing::ValuesIn(kStillCases),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Configs, FormulaAgreementTest, ::testing::Values("", R"(
for k, item in ipairs(config.upgradableItemMap) do item.increment = 2.7 + k * 1.3 end
for _, fruit in pairs(config.fruitConfigMap) do
  for level, row in ipairs(fruit.fruitConfigList) do
    row.matureTime = 7.3 + level * 1.7
    row.value = 3.9 + level * 2.2
  end
end
config.fasttimeSpeedUp = 2.5
config.fasttimeDuration = 90.7
config.autoHarvestDuration = 1234.567
config.energyRecoverDuration = 77.9
config.maxEnergy = 25.5
config.storeMinGold = 150.5
)"));

}  // namespace
}  // namespace game_test
