#pragma once

#include <cstdint>

#include "platform/screen/component.h"
#include "platform/screen/geometry.h"

namespace platform {
class Image;
class Node;
class Text;
}  // namespace platform

namespace ui {

// One row of the offline-income report, or its total below the list: the fruit with how many
// were picked, and the gold they earned. Main thread only.
class OfflineListCell : public platform::Component {
 public:
  platform::Image* iconImage = nullptr;
  platform::Text* countText = nullptr;
  platform::Text* goldText = nullptr;
  platform::Text* totalText = nullptr;

  void BuildOfflineListCell(int32_t fruitType, int64_t count, int64_t gold);
  // The total row: no fruit and no count, the total's label and the gold of all rows.
  void BuildTotalCell(int64_t gold);
};

constexpr const char* kOfflineListCellTemplate = "Prefabs/UI/OfflineListCell";
constexpr platform::Vec2 kOfflineListCellSize{540, 96};
// Registers the row's template (kOfflineListCellSize) on first use.
void RegisterOfflineListCellTemplate();

}  // namespace ui
