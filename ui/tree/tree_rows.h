#pragma once

#include <cstdint>

namespace backend {
struct ClassConfig;
struct ClassfruitConfigList;
}  // namespace backend

namespace ui {

class ZylProgressUI;

// The configuration row of a fruit type's tree level, or null when the configuration has none
// (the formulas of the player state throw for such a level, so the panels ask first).
const backend::ClassfruitConfigList* LevelRow(const backend::ClassConfig& config, int32_t fruitType,
                                              int32_t level);

// The saplings of the fruit type in stock towards the upgrade from `level`: "stock/needed" and
// their share, from the level's row. With bareAtMax, the highest level (or one without a row)
// shows the bare stock and an empty bar instead.
void ShowSaplingProgress(ZylProgressUI* bar, const backend::ClassConfig& config, int32_t fruitType,
                         int32_t level, bool bareAtMax);

}  // namespace ui
