/*
 * Looks up a tree level's configuration row and uses it to draw sapling stock against the upgrade
 * cost.
 */
#include "ui/tree/tree_rows.h"

#include <string>

#include "backend/api/class_config.h"
#include "backend/api/number_cast.h"
#include "game/state/global_data.h"
#include "sdk/zyl_translate.h"
#include "ui/widgets/zyl_progress_ui.h"

namespace ui {

const backend::ClassfruitConfigList* LevelRow(const backend::ClassConfig& config, int32_t fruitType,
                                              int32_t level) {
  auto it = config.fruitConfigMap.find(fruitType);
  // Levels count from 1 and the list from 0, so level 1 reads entry 0. The test for level < 1 must
  // come before the cast, which would turn a negative level into a huge index.
  if (it == config.fruitConfigMap.end() || level < 1 ||
      static_cast<size_t>(level) > it->second.fruitConfigList.size()) {
    return nullptr;
  }
  return &it->second.fruitConfigList[static_cast<size_t>(level) - 1];
}

void ShowSaplingProgress(ZylProgressUI* bar, const backend::ClassConfig& config, int32_t fruitType,
                         int32_t level, bool bareAtMax) {
  if (bar == nullptr) {
    return;
  }
  const int32_t stock = game::GlobalData::TreeCount(fruitType);
  const backend::ClassfruitConfigList* row = LevelRow(config, fruitType, level);
  if (row == nullptr || (bareAtMax && level >= backend::TruncToInt32(config.treeMaxLevel))) {
    bar->SetText(std::to_string(stock));
    bar->SetProgress(0);
    return;
  }
  // The needed count in its shortest form ("5" for 5.0), as the configuration holds it.
  bar->SetText(std::to_string(stock) + "/" + sdk::ZylTranslate::ToText(row->upgradeCostTree));
  // A stock of 3 towards 5 gives 0.6, and 7 towards 5 passes 1.4 on uncapped. A cost of zero or
  // less shows a full bar instead of dividing by it.
  bar->SetProgress(row->upgradeCostTree > 0
                       ? static_cast<float>(static_cast<double>(stock) / row->upgradeCostTree)
                       : 1.0f);
}

}  // namespace ui
