// The beach generator on fixed seeds: the layers, where the items lie, what must be dug to reach
// each, and the tables and sizes it draws from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/beach/beach_settings.h"
#include "game/beach/fish_configs.h"
#include "sdk/zyl_math.h"
#include "tests/platform/core/log_capture.h"

namespace game {
namespace {

using B = BeachSettings;

bool IsCell(int x, int y) {
  // The row is checked first, so RowWidth is only asked about rows that exist. Even rows have
  // three cells and odd rows two, so (2, 0) is a cell and (2, 1) is not.
  return y >= 0 && y < B::GridY && x >= 0 && x < B::RowWidth(y);
}

// Whether a point lies in the hexagon of a cell (a corner straight up, as the cells are drawn).
bool InCell(sdk::Vector2 p, sdk::Vector2Int cell) {
  const sdk::Vector2 c = B::PositionWithGrid(cell.x, cell.y, B::RowWidth(cell.y));
  const float dx = std::fabs(p.x - c.x), dy = std::fabs(p.y - c.y);
  // The upright sides bound dx; the slanted edges sink from the corner by tan 30 degrees, 0.57735,
  // for each unit sideways. With a radius of 100, a point 60 to the side may be at most 100 -
  // 34.64 = 65.36 up or down.
  return dx <= B::GridRadiusX && dy <= B::GridRadius - dx * 0.57735f;
}

// An item can be reached when digging its cells opens some of its picture: a point of its
// rectangle lies in one of them.
bool Reachable(const BeachFishData& item) {
  // An empty list gives false, so callers must first set aside the items on top, which need no
  // digging.
  for (const sdk::Vector2Int& cell : item.needGridList) {
    // Samples 9 by 9 points, edges included: i = 0 is the left edge, 4 the middle and 8 the right
    // edge. A picture 160 wide is thus probed every 20 units.
    for (int i = 0; i <= 8; ++i) {
      for (int j = 0; j <= 8; ++j) {
        const sdk::Vector2 p{item.pos.x + item.size.x * (static_cast<float>(i) / 8 - 0.5f),
                             item.pos.y + item.size.y * (static_cast<float>(j) / 8 - 0.5f)};
        if (InCell(p, cell)) {
          return true;
        }
      }
    }
  }
  return false;
}

std::set<FishType> TypesOf(const std::vector<FishConfig>& configs) {
  std::set<FishType> types;
  for (const FishConfig& c : configs) {
    types.insert(c.fishType);
  }
  return types;
}

// Checks one generated beach against what every beach of the map must be.
void ExpectSoundBeach(int map, const std::string& label) {
  // Adds the map and seed to every failure reported below, including those inside the loops.
  SCOPED_TRACE(label);
  EXPECT_EQ(B::mapID, map);
  // Map 0 has two buried layers, 0 and 1. A z equal to LayerCount, here 2, means lying on top of
  // them, which is why the range check below includes LayerCount itself.
  EXPECT_EQ(B::LayerCount, map + 2);
  EXPECT_EQ(B::shovelCount, 5);
  EXPECT_EQ(B::fishCountPicked, 0);
  // The at() calls throw for a map without tables, so this check is only for maps that
  // BeachCombing accepted.
  const auto creatures = TypesOf(FishConfigs::fishConfigWithMapDic().at(map));
  const auto trash = TypesOf(FishConfigs::trashConfigWithMapDic().at(map));
  int creatureCount = 0, trashCount = 0;
  const float halfW = B::BeachWidth() / 2;
  for (size_t i = 0; i < B::fishDataList.size(); ++i) {
    const BeachFishData& item = B::fishDataList[i];
    const Vector3Int g = item.gridIndex;
    SCOPED_TRACE("item " + std::to_string(i) + " at (" + std::to_string(g.x) + ", " +
                 std::to_string(g.y) + ", " + std::to_string(g.z) + ")");
    if (i > 0) {
      // Neighbours may share a layer, hence GE; what must not happen is a deeper item coming
      // before a higher one.
      EXPECT_GE(B::fishDataList[i - 1].gridIndex.z, g.z) << "highest layer first";
    }
    EXPECT_TRUE(IsCell(g.x, g.y));
    EXPECT_GE(g.z, 0);
    EXPECT_LE(g.z, B::LayerCount);
    // The picture stays on the beach.
    EXPECT_GT(item.size.x, 0);
    // x is centred on the beach, so it runs from -halfW to halfW; the small margin absorbs float
    // rounding.
    EXPECT_GE(item.pos.x - item.size.x / 2, -halfW - 1e-3f);
    EXPECT_LE(item.pos.x + item.size.x / 2, halfW + 1e-3f);
    // y starts at the centre of row 0, so the beach reaches one radius below zero and ends at its
    // height less that radius: 650 - 100 = 550 for a radius of 100.
    EXPECT_GE(item.pos.y - item.size.y / 2, -B::GridRadius - 1e-3f);
    EXPECT_LE(item.pos.y + item.size.y / 2, B::BeachHeight() - B::GridRadius + 1e-3f);
    if (g.z == B::LayerCount) {
      EXPECT_TRUE(item.needGridList.empty()) << "an item on top needs no digging";
    } else {
      EXPECT_FALSE(item.needGridList.empty());
      for (const sdk::Vector2Int& cell : item.needGridList) {
        EXPECT_TRUE(IsCell(cell.x, cell.y)) << cell.x << ", " << cell.y;
      }
      EXPECT_TRUE(Reachable(item));
    }
    // A new beach has nothing marked as pickable, not even the items on top.
    EXPECT_FALSE(item.isPickable);
    EXPECT_FALSE(item.isPicked);
  }
  // The kinds: an item keeps no type, but its size is its picture's, and the pictures' sizes
  // differ (TheTablesWeighEachKindByItsNumber).
  for (const BeachFishData& item : B::fishDataList) {
    bool matched = false;
    for (const auto& [type, config] : FishConfigs::fishConfigDic()) {
      // Exact comparison of floats works because an item carries the size from the table unscaled.
      // The second half rejects a kind that exists but belongs to another map.
      if (config.size == item.size && (creatures.count(type) || trash.count(type))) {
        matched = true;
        (IsFish(type) ? creatureCount : trashCount) += 1;
        // Stops at the first match, so an item is counted once, either as a creature or as trash.
        break;
      }
    }
    EXPECT_TRUE(matched) << "an item of a kind the map does not hide";
  }
  // fishCount leaves the trash out, so it equals the creatures found by size and not the length of
  // the list.
  EXPECT_EQ(B::fishCount, creatureCount);
  EXPECT_GE(trashCount, 1);
  EXPECT_LE(trashCount, 3);
  EXPECT_GE(creatureCount, 1);
  // A nest puts down five creatures where a plain draw puts one, so three draws with one nest give
  // 1 + 1 + 5 = 7.
  EXPECT_LE(creatureCount, 3 + 4) << "three kinds at most, one of them a nest of five";
}

TEST(BeachGenerator, FixedSeedsGiveSoundBeachesOnEveryMap) {
  for (int map = 0; map <= 2; ++map) {
    for (uint32_t seed : {1u, 7u, 42u, 1234u, 99991u}) {
      // Seeding before each beach makes it independent of the beaches generated earlier, so a
      // failing pair of map and seed can be rerun alone.
      sdk::ZylMath::SetRandomSeed(seed);
      // ExpectSoundBeach reads the static state that this call leaves behind, so there is no point
      // in going on when it fails.
      ASSERT_TRUE(B::BeachCombing(map));
      ExpectSoundBeach(map, "map " + std::to_string(map) + ", seed " + std::to_string(seed));
    }
  }
}

TEST(BeachGenerator, ASeedGivesTheSameBeachAgain) {
  sdk::ZylMath::SetRandomSeed(2024);
  ASSERT_TRUE(B::BeachCombing(1));
  // Has to be a copy: the second BeachCombing fills the same static list again.
  const std::vector<BeachFishData> first = B::fishDataList;
  sdk::ZylMath::SetRandomSeed(2024);
  ASSERT_TRUE(B::BeachCombing(1));
  // Stops before the loop, which indexes both lists by the length of the first.
  ASSERT_EQ(B::fishDataList.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(B::fishDataList[i].pos, first[i].pos);
    EXPECT_EQ(B::fishDataList[i].gridIndex, first[i].gridIndex);
  }
}

// Many beaches of map 0, read through the generator's own log lines: which kinds were drawn,
// where a draw went on top and where a nest was made.
TEST(BeachGenerator, DrawsFollowTheirRulesOverManyBeaches) {
  // Enough beaches for the tolerances below: a share of one half over 3000 has a standard
  // deviation of about 0.009, so 0.04 is more than four of them. The seeds are fixed, so a run
  // repeats exactly.
  constexpr int kBeaches = 3000;
  std::map<int, int> kinds;
  std::map<std::string, int> creatureDraws;
  std::map<FishType, int> trash;
  std::set<std::pair<int, int>> columnsByRowParity;
  int tops = 0, nests = 0;
  for (int n = 0; n < kBeaches; ++n) {
    // Made anew for each beach, so the counts per beach see only that beach's messages.
    platform_test::LogCapture log;
    sdk::ZylMath::SetRandomSeed(static_cast<uint32_t>(n) + 1);
    ASSERT_TRUE(B::BeachCombing(0));
    int draws = 0, topsHere = 0, nestsHere = 0;
    for (const auto& m : log.Messages()) {
      // rfind with position 0 can only match at the start, so this tests for a prefix. What
      // follows the prefix is the name of the kind, for example FishCiTun.
      if (m.text.rfind("随机到了类型：", 0) == 0) {
        ++draws;
        ++creatureDraws[m.text.substr(std::string("随机到了类型：").size())];
      } else if (m.text == "出现顶层！！！") {
        // draws already includes the draw being placed, so 2 stands for the second one.
        EXPECT_GE(draws, 2) << "the first draw is never on top (seed " << n + 1 << ")";
        ++topsHere;
      } else if (m.text == "出现一窝！！！") {
        ++nestsHere;
      }
    }
    EXPECT_GE(draws, 1);
    EXPECT_LE(draws, 3);
    EXPECT_LE(topsHere, 1) << "seed " << n + 1;
    EXPECT_LE(nestsHere, 1) << "seed " << n + 1;
    // Counts beaches by their number of draws, so the three entries add up to kBeaches.
    ++kinds[draws];
    tops += topsHere;
    nests += nestsHere;
    // Layers 0 and 1, and 2 on top.
    EXPECT_EQ(B::LayerCount, 2);
    for (const BeachFishData& item : B::fishDataList) {
      EXPECT_LE(item.gridIndex.z, 2);
      columnsByRowParity.insert({item.gridIndex.y % 2, item.gridIndex.x});
    }
    for (const auto& [type, config] : FishConfigs::fishConfigDic()) {
      // Trash has no log line that is read here, so it is counted from the items by size, which
      // tells the kinds apart because no two pictures have the same size.
      if (IsFish(type)) {
        continue;
      }
      for (const BeachFishData& item : B::fishDataList) {
        trash[type] += item.size == config.size ? 1 : 0;
      }
    }
  }
  // One kind with a half chance, two and three with a quarter each.
  EXPECT_NEAR(kinds[1] / double(kBeaches), 0.5, 0.04);
  EXPECT_NEAR(kinds[2] / double(kBeaches), 0.25, 0.04);
  EXPECT_NEAR(kinds[3] / double(kBeaches), 0.25, 0.04);
  EXPECT_GT(tops, 0);
  EXPECT_GT(nests, 0);
  // Weights 4 and 5 for the two creatures of map 0.
  const double puffers = creatureDraws["FishCiTun"];
  const double stars = creatureDraws["FishHaiXing"];
  // The two lookups above would add a missing name with a zero, so a size of 2 says that no third
  // kind was drawn.
  EXPECT_EQ(creatureDraws.size(), 2u);
  // Weights 4 and 5 give the first kind 4 / (4 + 5), about 0.444 of the draws.
  EXPECT_NEAR(puffers / (puffers + stars), 4.0 / 9, 0.03);
  // The five pieces of trash weigh nearly the same.
  ASSERT_EQ(trash.size(), 5u);
  int all = 0;
  for (const auto& [type, count] : trash) {
    all += count;
  }
  // Five equal shares would be 0.2 each. The weights are the kinds' own numbers and so differ a
  // little, which the tolerance of 0.03 has room for.
  for (const auto& [type, count] : trash) {
    EXPECT_NEAR(count / double(all), 0.2, 0.03) << FishTypeName(type);
  }
  // Odd rows have columns 0 and 1, even rows 0, 1 and 2.
  EXPECT_EQ(columnsByRowParity,
            (std::set<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}}));
}

TEST(BeachGenerator, AMapWithoutTablesIsRefusedAndLeavesTheBeach) {
  sdk::ZylMath::SetRandomSeed(5);
  // A good beach comes first, so that there is something a refused map could damage.
  ASSERT_TRUE(B::BeachCombing(2));
  const size_t items = B::fishDataList.size();
  const int layers = B::LayerCount;
  // One number below the first map, the one just past the last, and one far beyond.
  for (int map : {-1, 3, 100}) {
    platform_test::LogCapture log;
    EXPECT_FALSE(B::BeachCombing(map)) << map;
    // Each refusal logs exactly one error; the capture is new for each map, so the counts do not
    // add up.
    EXPECT_EQ(log.Count(platform::LogType::Error), 1) << map;
    EXPECT_EQ(B::mapID, 2);
    EXPECT_EQ(B::LayerCount, layers);
    EXPECT_EQ(B::fishDataList.size(), items);
  }
}

TEST(BeachGenerator, PlacingOnTopOrBuriedDecidesTheCellsToDig) {
  sdk::ZylMath::SetRandomSeed(11);
  ASSERT_TRUE(B::BeachCombing(0));
  // The call above is only needed for the two layers of map 0. Its items go, and fishCount with
  // them, since AddFishData adds to the count it finds.
  B::fishDataList.clear();
  B::fishCount = 0;
  struct Case {
    FishType type;
    Vector3Int cell;
    int fishCount;  // after placing
  };
  const Case cases[] = {
      {FishType::FishHaiXing, {1, 0, 2}, 1},     // on top of both layers
      {FishType::FishCiTun, {0, 1, 0}, 2},       // deepest layer, odd row
      {FishType::TrashGuanTou, {2, 2, 1}, 2},    // trash counts no creature
      {FishType::TrashPiJiuPing, {1, 3, 2}, 2},  // trash on top
  };
  // The cases build on one another: the two creatures bring the count to 1 and then 2, and the two
  // pieces of trash leave it at 2.
  for (const Case& c : cases) {
    B::AddFishData(c.type, c.cell);
    // AddFishData appends without sorting, so the item just placed is the last one even when it
    // lies higher than those before it.
    const BeachFishData& item = B::fishDataList.back();
    EXPECT_EQ(item.gridIndex, c.cell);
    EXPECT_EQ(B::fishCount, c.fishCount);
    EXPECT_EQ(item.size, FishConfigs::fishConfigDic().at(c.type).size);
    if (c.cell.z == B::LayerCount) {
      EXPECT_TRUE(item.needGridList.empty());
    } else {
      EXPECT_TRUE(Reachable(item));
    }
  }
}

TEST(BeachGenerator, CellsLieInCentredRowsAndTheItemsOrderByLayer) {
  struct Case {
    int x, y, w;
    sdk::Vector2 centre;
  };
  const float rx = B::GridRadiusX;
  const Case cases[] = {
      {0, 0, 3, {-2 * rx, 0}}, {1, 0, 3, {0, 0}},    {2, 0, 3, {2 * rx, 0}},
      {0, 1, 2, {-rx, 150}},   {1, 1, 2, {rx, 150}}, {1, 3, 2, {rx, 450}},
  };
  // Cells are 2 * rx apart and each row is centred on 0, so x is (2 * column - (width - 1)) * rx:
  // column 0 of three gives -2 * rx, column 0 of two gives -rx. Rows are 150 apart, which puts row
  // 3 at 450.
  for (const Case& c : cases) {
    const sdk::Vector2 p = B::PositionWithGrid(c.x, c.y, c.w);
    EXPECT_NEAR(p.x, c.centre.x, 1e-3) << c.x << ", " << c.y;
    EXPECT_NEAR(p.y, c.centre.y, 1e-3) << c.x << ", " << c.y;
  }
  // The widest row has three cells of 2 * rx each.
  EXPECT_NEAR(B::BeachWidth(), 6 * rx, 1e-3);
  // Four rows span 3 * 150 between their centres, plus a radius of 100 at either end: 450 + 200 =
  // 650.
  EXPECT_FLOAT_EQ(B::BeachHeight(), 650);
  EXPECT_FLOAT_EQ(B::GridRadiusMin, 99);

  BeachFishData low, high;
  low.gridIndex.z = 0;
  high.gridIndex.z = 2;
  // A negative result puts the object before its argument, so higher layers sort first, the order
  // ExpectSoundBeach asks of the finished list.
  EXPECT_LT(high.CompareTo(low), 0);
  EXPECT_GT(low.CompareTo(high), 0);
  EXPECT_EQ(low.CompareTo(low), 0);
}

TEST(BeachGenerator, WeightsScaleTheSizeByTheirCubeRoot) {
  struct Case {
    int weight;
    float scale;
    FishSizeType sizeType;
  };
  const Case cases[] = {
      {0, 1, FishSizeType::FishSizeSmall},
      {29, std::cbrt(3.9f), FishSizeType::FishSizeSmall},
      {30, std::cbrt(4.0f), FishSizeType::FishSizeMid},
      {59, std::cbrt(6.9f), FishSizeType::FishSizeMid},
      {60, std::cbrt(7.0f), FishSizeType::FishSizeBig},
      {70, 2, FishSizeType::FishSizeBig},
      {89, std::cbrt(9.9f), FishSizeType::FishSizeBig},
      {90, std::cbrt(10.0f), FishSizeType::FishSizeMax},
      {260, 3, FishSizeType::FishSizeMax},
  };
  // The scale is the cube root of 1 + weight / 10: 70 gives the root of 8, which is 2, and 260 the
  // root of 27, which is 3. The size types change at 30, 60 and 90, each bound belonging to the
  // larger type, so the table holds both sides of each.
  for (const Case& c : cases) {
    EXPECT_NEAR(B::SizeScaleWithWeight(c.weight), c.scale, 1e-5) << c.weight;
    EXPECT_EQ(B::SizeTypeWithWeight(c.weight), c.sizeType) << c.weight;
  }
  const sdk::Vector2 base = FishConfigs::fishConfigDic().at(FishType::FishLanYu).size;
  // Weight 70 has the scale 2, so both sides of the picture double and its shape is kept.
  const sdk::Vector2 doubled = B::SizeWithWeight(FishType::FishLanYu, 70);
  EXPECT_FLOAT_EQ(doubled.x, base.x * 2);
  EXPECT_FLOAT_EQ(doubled.y, base.y * 2);
}

TEST(BeachGenerator, TheTablesWeighEachKindByItsNumber) {
  const auto& dic = FishConfigs::fishConfigDic();
  // Six creatures and five pieces of trash; FishNone and FishAll have no entry, so at() would
  // throw for them.
  EXPECT_EQ(dic.size(), 11u);
  EXPECT_EQ(dic.count(FishType::FishNone), 0u);
  EXPECT_EQ(dic.count(FishType::FishAll), 0u);
  std::set<std::pair<float, float>> sizes;
  for (const auto& [type, config] : dic) {
    sizes.insert({config.size.x, config.size.y});
    EXPECT_EQ(config.fishType, type);
    // The number of a kind is also its weight in the draw, so renumbering FishType changes how
    // often things appear.
    EXPECT_EQ(config.randomWeight, static_cast<int32_t>(type));
    EXPECT_EQ(config.ToString(), std::to_string(static_cast<int32_t>(type)));
    EXPECT_EQ(config.weightBase, 1);
    EXPECT_FLOAT_EQ(config.scaleBase, 0.15f);
    EXPECT_GT(config.size.x, 0) << FishTypeName(type) << ": its picture";
    EXPECT_GT(config.size.y, 0) << FishTypeName(type);
  }
  // Other tests here recognise an item's kind by its size alone, so a new kind whose picture has
  // the size of another would make them miscount.
  EXPECT_EQ(sizes.size(), dic.size()) << "every kind's picture has a size of its own";
  using T = FishType;
  const std::map<int, std::vector<T>> creatures = {{0, {T::FishCiTun, T::FishHaiXing}},
                                                   {1, {T::FishLanYu, T::FishPangXie}},
                                                   {2, {T::FishShanBei, T::FishJiJuXie}}};
  const std::map<int, std::vector<T>> trash = {
      {0,
       {T::TrashPiJiuPing, T::TrashPiXie, T::TrashSuLiaoPing, T::TrashYiLaGuan, T::TrashGuanTou}},
      {1, {T::TrashPiJiuPing}},
      {2, {T::TrashPiXie}}};
  // Pointers let one loop go over both tables without copying the maps.
  for (const auto& [tables, expected] :
       {std::pair{&FishConfigs::fishConfigWithMapDic(), &creatures},
        std::pair{&FishConfigs::trashConfigWithMapDic(), &trash}}) {
    // Equal sizes, together with at() finding each expected map below, rule out a table for an
    // extra map.
    ASSERT_EQ(tables->size(), expected->size());
    for (const auto& [map, types] : *expected) {
      std::vector<T> got;
      for (const FishConfig& c : tables->at(map)) {
        got.push_back(c.fishType);
      }
      // Compares vectors, so the order of the kinds within a map counts as well.
      EXPECT_EQ(got, types) << "map " << map;
    }
  }
  EXPECT_TRUE(IsFish(T::FishLanYu));
  // FishNone passes as a fish although it has no table entry, so a true from IsFish does not
  // promise that a config exists.
  EXPECT_TRUE(IsFish(T::FishNone));
  EXPECT_FALSE(IsFish(T::FishAll));
  EXPECT_FALSE(IsFish(T::TrashPiXie));
}

}  // namespace
}  // namespace game
