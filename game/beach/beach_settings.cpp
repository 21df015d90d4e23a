/*
 * Generates a random beach into the class's static state. BeachCombing makes weighted picks from
 * the FishConfigs tables, draws a cell and a layer for each, and passes them to AddFishData, which
 * turns the cell into a position and a list of cells to dig. LayerCount has to be set before items
 * are placed, because a layer equal to it means on top of the sand. The weight functions take no
 * part in the generation.
 */
#include "game/beach/beach_settings.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "game/beach/fish_configs.h"
#include "platform/core/engine_log.h"

namespace game {
namespace {

using sdk::ZylMath;

void Log(const std::string& text) {
  platform::EngineLog::Log(text);
}

// Uniform in [a, b], both ends included, as the engine's float draw.
float Uniform(float a, float b) {
  return a + (b - a) * ZylMath::RandomValue();
}

std::string CellsText(const std::vector<sdk::Vector2Int>& cells) {
  std::ostringstream text;
  for (const sdk::Vector2Int& c : cells) {
    text << "(" << c.x << ", " << c.y << ")";
  }
  return text.str();
}

}  // namespace

// The four rows hold 3, 2, 3 and 2 cells, and the generator draws columns within these widths.
int BeachSettings::RowWidth(int y) {
  return y % 2 == 0 ? GridX : GridXMin;
}

// In a row of 3 the factors are -2, 0 and 2, giving x of about -173, 0 and 173; in a row of 2 they
// are -1 and 1, giving about -87 and 87. Odd rows thus sit half a cell in, and rows are 150 apart.
sdk::Vector2 BeachSettings::PositionWithGrid(int x, int y, int w) {
  return {GridRadiusX * static_cast<float>(2 * x + 1 - w),
          1.5f * GridRadius * static_cast<float>(y)};
}

float BeachSettings::BeachWidth() {
  return 2 * GridRadiusX * static_cast<float>(GridX);
}

// Neighbouring rows interlock, so each row after the first adds 1.5 radii rather than 2: 200 + 3 *
// 150 = 650.
float BeachSettings::BeachHeight() {
  return 2 * GridRadius + 1.5f * GridRadius * static_cast<float>(GridY - 1);
}

bool BeachSettings::BeachCombing(int32_t id) {
  const auto& creatures = FishConfigs::fishConfigWithMapDic();
  const auto& trash = FishConfigs::trashConfigWithMapDic();
  const auto creaturesOfMap = creatures.find(id);
  const auto trashOfMap = trash.find(id);
  if (creaturesOfMap == creatures.end() || trashOfMap == trash.end()) {
    platform::EngineLog::Error("没有这个地图的配置：" + std::to_string(id));
    return false;
  }
  mapID = id;
  fishDataList.clear();
  fishCount = 0;
  fishCountPicked = 0;
  shovelCount = 5;
  // Set before the first AddFishData, which compares layers with it. Map 0 gets layers 0 and 1,
  // and 2 then stands for the top.
  LayerCount = id + 2;

  const int kinds = 1 + ZylMath::randomForever(0.5f, 2);
  bool isTop = false;
  bool isNest = false;
  for (int i = 0; i < kinds; ++i) {
    // Each pick is from the map's full table, so a kind can come up again; with two creatures in a
    // map's table, three picks must repeat one.
    const FishConfig* config = ZylMath::randomWeight(creaturesOfMap->second);
    if (config == nullptr) {
      continue;  // the tables always give one
    }
    Log("随机到了类型：" + FishTypeName(config->fishType));
    // The row is drawn first because it decides how many columns there are. RandomRange leaves out
    // its upper bound, so rows run from 0 to 3.
    const int y = ZylMath::RandomRange(0, GridY);
    const int x = ZylMath::RandomRange(0, RowWidth(y));
    int z = 0;
    if (i > 0 && !isTop && ZylMath::isRandomDone(0.15f, 1)) {
      z = LayerCount;
      isTop = true;
      Log("出现顶层！！！");
    } else {
      z = ZylMath::RandomRange(0, LayerCount);
    }
    if (!isNest && z != LayerCount && ZylMath::isRandomDone(0.15f, 1)) {
      isNest = true;
      Log("出现一窝！！！");
      const int count = ZylMath::RandomRange(3, 6);
      for (int k = 0; k < count; ++k) {
        // The nest shares a cell and a layer, but AddFishData draws a new point for each member
        // and counts each in fishCount.
        AddFishData(config->fishType, {x, y, z});
      }
    } else {
      AddFishData(config->fishType, {x, y, z});
    }
  }

  const int pieces = ZylMath::RandomRange(1, 4);
  for (int i = 0; i < pieces; ++i) {
    const FishConfig* config = ZylMath::randomWeight(trashOfMap->second);
    if (config == nullptr) {
      continue;
    }
    const int y = ZylMath::RandomRange(0, GridY);
    const int x = ZylMath::RandomRange(0, RowWidth(y));
    // The upper bound of LayerCount + 1 lets trash lie on top as well, with no limit of one a
    // beach as for creatures.
    const int z = ZylMath::RandomRange(0, LayerCount + 1);
    AddFishData(config->fishType, {x, y, z});
  }

  // Stable, so items of one layer stay in the order they were placed, creatures before trash.
  std::stable_sort(
      fishDataList.begin(), fishDataList.end(),
      [](const BeachFishData& a, const BeachFishData& b) { return a.CompareTo(b) < 0; });
  return true;
}

void BeachSettings::AddFishData(FishType type, Vector3Int cell) {
  if (IsFish(type)) {
    ++fishCount;
  }
  BeachFishData& item = fishDataList.emplace_back();
  item.gridIndex = cell;
  // The item takes the size its picture is drawn at (weight 0), so that the picture stays on
  // the beach and the cells dug open cover it.
  const auto& configs = FishConfigs::fishConfigDic();
  const auto config = configs.find(type);
  item.size = config != configs.end() ? config->second.size : sdk::Vector2{};

  const sdk::Vector2 centre = PositionWithGrid(cell.x, cell.y, RowWidth(cell.y));
  // The point comes from the rectangle around the hexagon, about 173 by 200, so it can fall
  // outside the cell itself near a corner.
  float x = Uniform(0, 2 * GridRadiusX) - GridRadiusX + centre.x;
  float y = Uniform(0, 2 * GridRadius) - GridRadius + centre.y;
  const float halfW = BeachWidth() / 2;
  const float height = BeachHeight();
  // The four tests hold the centre half a picture away from each edge. A picture 100 wide keeps x
  // within about 210 of the middle, as half the beach is about 260.
  if (x < item.size.x / 2 - halfW) {
    x = item.size.x / 2 - halfW;
    Log("鱼随机的【左】边超出边界");
  }
  if (x > halfW - item.size.x / 2) {
    x = halfW - item.size.x / 2;
    Log("鱼随机的【右】边超出边界");
  }
  if (y < item.size.y / 2 - GridRadius) {
    y = item.size.y / 2 - GridRadius;
    Log("鱼随机的【下】边超出边界");
  }
  if (y > height - item.size.y / 2 - GridRadius) {
    y = height - item.size.y / 2 - GridRadius;
    Log("鱼随机的【上】边超出边界");
  }
  item.pos = {x, y};

  if (cell.z == LayerCount) {
    return;  // on top: nothing to dig
  }
  // A cell must be dug when its centre lies under the picture or less than 20 units beyond its
  // edge; a picture 100 wide reaches 70 to each side.
  const float reachX = item.size.x / 2 + GridRadius / 5;
  const float reachY = item.size.y / 2 + GridRadius / 5;
  for (int row = 0; row < GridY; ++row) {
    for (int column = 0; column < RowWidth(row); ++column) {
      const sdk::Vector2 c = PositionWithGrid(column, row, RowWidth(row));
      if (std::fabs(c.x - item.pos.x) < reachX && std::fabs(c.y - item.pos.y) < reachY) {
        item.needGridList.push_back({column, row});
      }
    }
  }
  if (!item.needGridList.empty()) {
    Log("需要挖开的格子：" + CellsText(item.needGridList));
  } else {
    // A small picture can lie between the cell centres and reach none. Its own cell stands in,
    // since an empty list is what marks an item on top.
    item.needGridList.push_back({cell.x, cell.y});
    Log("没有格子在范围内，加入初始格子");
  }
}

float BeachSettings::SizeScaleWithWeight(int32_t w) {
  const float scale = std::cbrt(1 + 0.1f * static_cast<float>(w));
  Log("重量值：" + std::to_string(w) + "\n尺寸缩放：" + std::to_string(scale));
  return scale;
}

// A type without a table entry has size zero at whatever weight.
sdk::Vector2 BeachSettings::SizeWithWeight(FishType type, int32_t w) {
  const auto& configs = FishConfigs::fishConfigDic();
  const auto config = configs.find(type);
  const sdk::Vector2 size = config != configs.end() ? config->second.size : sdk::Vector2{};
  const float scale = SizeScaleWithWeight(w);
  return {size.x * scale, size.y * scale};
}

FishSizeType BeachSettings::SizeTypeWithWeight(int32_t w) {
  if (w < 30) {
    return FishSizeType::FishSizeSmall;
  }
  if (w < 60) {
    return FishSizeType::FishSizeMid;
  }
  if (w < 90) {
    return FishSizeType::FishSizeBig;
  }
  return FishSizeType::FishSizeMax;
}

}  // namespace game
