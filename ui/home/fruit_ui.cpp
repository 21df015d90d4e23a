/*
 * Runs the life of a fruit view and hangs a tree's fruits. HangFruits takes views from the tree's
 * list, makes the missing ones from the registered template, and resets them through BuildFruitUI.
 * A fruit then goes through DoRipe and DoPick, which keep its two flags in step with its scale,
 * and after a pick it can ripen again.
 */
#include "ui/home/fruit_ui.h"

#include "game/resources/global_csv.h"
#include "platform/core/engine_log.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "sdk/zyl_static.h"
#include "ui/home/home_sprites.h"
#include "ui/widgets/view_builder.h"

namespace ui {

void FruitUI::BuildFruitUI(int32_t ft) {
  if (pop_) {
    pop_->Kill();  // a rebuilt fruit starts unripe, whatever pop was running
    pop_.reset();
  }
  if (fruitImage != nullptr) {
    fruitImage->SetSprite(CachedSprite(FruitSpritePath(ft)));
  }
  node()->SetScale(0);
  isRipe = false;
  isAnimate = false;
}

void FruitUI::DoRipe(bool animate) {
  if (isRipe) {
    return;
  }
  // Set before the pop starts, so a second call during the animation does not start another;
  // isAnimate is what holds DoPick back until the pop ends.
  isRipe = true;
  if (!animate) {
    node()->SetScale(1);
    return;
  }
  isAnimate = true;
  pop_ = platform::Tweens::Scale(node(), 1, 0.35f);
  pop_->SetEase(platform::Ease::OutBack).OnComplete([this] { isAnimate = false; });
}

bool FruitUI::DoPick() {
  if (!isRipe || isAnimate) {
    return false;
  }
  isRipe = false;
  node()->SetScale(0);
  return true;
}

// Changes the drawn scale alone; the flags, and so whether the fruit can be picked, stay as they
// are.
void FruitUI::UpdateFruitScale(float s) {
  node()->SetScale(s);
}

std::vector<FruitUI*> HangFruits(std::vector<FruitUI*>& fruits, const std::string& fruitTemplate,
                                 platform::Node* parent, int32_t ft, int32_t level) {
  const auto& dic = game::GlobalCSV::fruitPosDic();
  const std::vector<platform::Vec2>* points = nullptr;
  // Levels count from 1 and the table from 0, so level 3 reads layout 2. A level outside the table
  // leaves points null.
  if (auto it = dic.find(ft); it != dic.end() && level >= 1 && level <= game::GlobalCSV::kLevels) {
    points = &it->second[static_cast<size_t>(level - 1)];
  }
  if (level > 0 && (points == nullptr || static_cast<int32_t>(points->size()) < level)) {
    platform::EngineLog::Error("果实位置缺失：" + std::to_string(ft) + " 等级" +
                               std::to_string(level));
  }
  std::vector<FruitUI*> hung;
  for (int32_t i = 0; i < level; ++i) {
    const auto index = static_cast<size_t>(i);
    // The list grows one view at a time, so the new view lands exactly at index: level 4 with 3
    // views reuses 0 to 2 and makes one. Views past the level stay in fruits but are not returned.
    if (index >= fruits.size()) {
      platform::Node* view = sdk::ZylStatic::InstantiateToParent(fruitTemplate, parent);
      FruitUI* made = view != nullptr ? view->GetComponent<FruitUI>() : nullptr;
      if (made == nullptr) {
        platform::EngineLog::Error("果实模板无效：" + fruitTemplate);
        break;
      }
      fruits.push_back(made);
    }
    FruitUI* fruit = fruits[index];
    fruit->BuildFruitUI(ft);
    const bool placed = points != nullptr && index < points->size();
    fruit->node()->SetAnchoredPosition(placed ? (*points)[index] : platform::Vec2{});
    fruit->node()->SetSizeDelta({100, 100});
    hung.push_back(fruit);
  }
  return hung;
}

FruitUI* AddFruitUI(platform::Node* parent, const char* name) {
  platform::Image* image = AddImage(parent, name, "", {100, 100});
  auto* fruit = image->node()->AddComponent<FruitUI>();
  fruit->fruitImage = image;
  // Matches the unripe state of the new component's flags, so the fruit is unseen until it ripens.
  image->node()->SetScale(0);
  return fruit;
}

void RegisterFruitTemplate() {
  EnsureTemplate(kFruitUITemplate,
                 [](platform::Node* parent) { return AddFruitUI(parent, "FruitUI")->node(); });
}

}  // namespace ui
