#include "ui/home/fruit_ui.h"

#include "platform/screen/image.h"
#include "platform/screen/node.h"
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

void FruitUI::UpdateFruitScale(float s) {
  node()->SetScale(s);
}

FruitUI* AddFruitUI(platform::Node* parent, const char* name) {
  platform::Image* image = AddImage(parent, name, "", {100, 100});
  auto* fruit = image->node()->AddComponent<FruitUI>();
  fruit->fruitImage = image;
  image->node()->SetScale(0);
  return fruit;
}

void RegisterFruitTemplate() {
  EnsureTemplate(kFruitUITemplate,
                 [](platform::Node* parent) { return AddFruitUI(parent, "FruitUI")->node(); });
}

}  // namespace ui
