#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/screen/component.h"

namespace platform {
class Image;
class Node;
class Text;
}  // namespace platform

namespace sdk {
class ZylButton;
}

namespace ui {

// One level's button on the map: a field with the level's three fruits, in colour where the
// player has the fruit's tree or a sapling of it, else as a silhouette. A tap starts the level.
class MapLevelUI : public platform::Component {
 public:
  sdk::ZylButton* button = nullptr;
  platform::Text* plantText = nullptr;
  std::vector<platform::Image*> fruitList;
  std::vector<sdk::ZylButton*> fruitTestList;  // always hidden
  int32_t mapID = 0;
  std::function<void()> callBack;

  // Level L stands for the fruit types 3 L + 1 to 3 L + 3.
  void BuildMapLevelUI(int32_t level, std::function<void()> click);
  void Start() override;
};

// The level-button template "Prefabs/UI/MapLevelUI".
constexpr const char* kMapLevelUITemplate = "Prefabs/UI/MapLevelUI";
platform::Node* BuildMapLevelUITemplate(platform::Node* parent);

}  // namespace ui
