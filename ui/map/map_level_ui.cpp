/*
 * Fills and wires one level button of the map. The template makes the fruit pictures, a hidden
 * button over each and the sign. BuildMapLevelUI can run again on the same view, since it sets
 * each picture, tint and the callback anew, while the listener is added in Start and calls
 * whatever callback is set when the tap comes.
 */
#include "ui/map/map_level_ui.h"

#include <string>

#include "game/state/global_data.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/sprite.h"
#include "platform/screen/text.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_translate.h"
#include "ui/puzzle/puzzle_sprites.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/view_builder.h"

namespace ui {
namespace {

using platform::Node;
using platform::Vec2;

constexpr int kFruitsPerLevel = 3;
const platform::Color kSilhouette{0, 0, 0, 0.5f};
constexpr Vec2 kSize{300, 230};

}  // namespace

void MapLevelUI::BuildMapLevelUI(int32_t level, std::function<void()> click) {
  mapID = level;
  callBack = std::move(click);
  plantText->SetText(sdk::ZylTranslate::Translate("UIPlant"));
  for (size_t i = 0; i < fruitList.size(); ++i) {
    // Fruit types count from 1, three to a level: level 0 gives 1, 2 and 3, level 4 gives 13, 14
    // and 15.
    const int32_t fruitType = kFruitsPerLevel * level + static_cast<int32_t>(i) + 1;
    platform::Image* fruit = fruitList[i];
    fruit->SetSprite(CachedPicture(FruitIconPath(fruitType)));
    // A fruit without a picture would show as a plain box.
    fruit->node()->SetActive(fruit->sprite() != nullptr);
    const bool owned =
        game::GlobalData::HasPlantTree(fruitType) || game::GlobalData::TreeCount(fruitType) > 0;
    fruit->SetColor(owned ? platform::Color{1, 1, 1, 1} : kSilhouette);
  }
  for (sdk::ZylButton* test : fruitTestList) {
    test->node()->SetActive(false);
  }
}

void MapLevelUI::Start() {
  button->AddListener([this] {
    if (callBack) {
      // Runs a copy because the click may lead to BuildMapLevelUI on this same button, which
      // replaces callBack; without the copy the function would be destroyed while it runs.
      auto click = callBack;
      click();
    }
  });
}

Node* BuildMapLevelUITemplate(Node* parent) {
  sdk::ZylButton* field = AddButton(parent, "MapLevelUI", puzzle_art::kMapLevel, kSize);
  Node* root = field->node();
  auto* level = root->AddComponent<MapLevelUI>();
  level->button = field;
  for (int i = 0; i < kFruitsPerLevel; ++i) {
    // For i = 0, 1 and 2 this gives x = -82, 0 and 82, and the middle fruit sits 18 higher than
    // its neighbours.
    const float x = (static_cast<float>(i) - 1) * 82;
    const Vec2 at{x, i == 1 ? 40.0f : 22.0f};
    level->fruitList.push_back(AddImage(root, "fruit" + std::to_string(i), "", {76, 76}, at));
    sdk::ZylButton* test = AddButton(root, "fruitTest" + std::to_string(i), "", {76, 76}, at);
    test->node()->SetActive(false);
    level->fruitTestList.push_back(test);
  }
  platform::Image* sign = AddFrame(root, "sign", look::kTitleBar, {200, 64}, {0, -84});
  level->plantText =
      AddText(sign->node(), "plantText", look::kBodySize, {180, 56}, {0, 3}, look::kLight);
  FitToBox(level->plantText, 18);
  return root;
}

}  // namespace ui
