/*
 * Draws a young tree in two modes on the same nodes: a faded, endlessly pulsing prompt with a hand
 * over it, or a plain icon with fruit. AddPlantTreeUI has to build the parts first, since both
 * modes use them directly. fruitList is shared and reused, so each mode sets whether its fruits
 * show.
 */
#include "ui/home/plant_tree_ui.h"

#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/tween.h"
#include "ui/framework/hand_ui.h"
#include "ui/home/fruit_ui.h"
#include "ui/home/home_sprites.h"
#include "ui/widgets/view_builder.h"

namespace ui {
namespace {

using platform::Node;
using platform::Vec2;

std::string TreeSpritePath(int32_t ft) {
  return "Prefabs/Sprite/tree" + std::to_string(ft);
}

// The young tree's picture: its crown centre, where the fruits' table points start, lies this
// far above the foot of the picture.
constexpr float kCrownHeight = 195;
constexpr Vec2 kTreeSize{260, 320};

}  // namespace

// Hides the fruits an earlier icon build left in fruitList. The picture changes on each call, but
// isAnimate lets the endless pulse start only once; a second one would fight over root's scale.
void PlantTreeUI::BuildPlantTreeUI(int32_t ft) {
  treeImage->SetSprite(CachedSprite(TreeSpritePath(ft)));
  treeImage->SetColor(platform::Color::Rgba8(255, 255, 255, 150));
  for (FruitUI* fruit : fruitList) {
    fruit->node()->SetActive(false);
  }
  handUI->node()->SetActive(true);
  handUI->BuildHandUIScale({0, 150});
  if (isAnimate) {
    return;
  }
  isAnimate = true;
  // 1 -> 1.3 -> 1, half a second each way, for the life of the view.
  auto grow = platform::Tweens::Scale(root, 1.3f, 0.5f);
  grow->SetEase(platform::Ease::OutFlash);
  auto shrink = platform::Tweens::Scale(root, 1.0f, 0.5f);
  shrink->SetEase(platform::Ease::InFlash);
  auto pulse = platform::Sequence::Create();
  pulse->Append(grow).Append(shrink).SetLoops(-1).SetTarget(root);
}

void PlantTreeUI::BuildPlantTreeUIIcon(int32_t ft) {
  handUI->node()->SetActive(false);
  BuildFruitWithLevel(ft, 1);
}

void PlantTreeUI::BuildFruitWithLevel(int32_t ft, int32_t level) {
  treeImage->SetSprite(CachedSprite(TreeSpritePath(ft)));
  for (FruitUI* fruit : HangFruits(fruitList, fruitTemplate, fruitParent, ft, level)) {
    fruit->node()->SetActive(true);
    fruit->node()->SetScale(1);  // an icon shows every fruit
  }
}

// The hand hangs on view, not on root, so the pulse does not scale it; picture and fruits lie
// under root and swell together. The pivot at the foot keeps the tree on the origin as it grows.
PlantTreeUI* AddPlantTreeUI(Node* parent, const char* name) {
  Node* view = AddNode(parent, name, {0, 0});
  auto* prompt = view->AddComponent<PlantTreeUI>();
  prompt->root = AddNode(view, "root", {0, 0});
  prompt->treeImage = AddImage(prompt->root, "treeImage", "", kTreeSize);
  prompt->treeImage->node()->SetPivot({0.5f, 0});
  prompt->fruitParent = AddNode(prompt->root, "fruitParent", {0, 0}, {0, kCrownHeight});
  RegisterFruitTemplate();
  prompt->fruitTemplate = kFruitUITemplate;
  prompt->handUI = AddHandUI(view, "handUI");
  prompt->handUI->node()->SetActive(false);
  return prompt;
}

}  // namespace ui
