/*
 * Lays out a book row of four framed slots and fills it from the data of one creature type.
 * BuildCell makes the fixed parts as a template; BuildFishBookCell then sets the name, pictures,
 * tints and covers, and can be called again on the same cell for another row. The four slots share
 * one sprite and differ in its size.
 */
#include "ui/beach/fish_book_cell.h"

#include <algorithm>
#include <string>

#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/sprite.h"
#include "platform/screen/text.h"
#include "sdk/zyl_string.h"
#include "ui/beach/beach_look.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/view_builder.h"

namespace ui {
namespace {

constexpr float kSlot = 136;
constexpr float kPicture = 116;  // the largest variant's box inside a slot
// The four variants drawn at these parts of the largest, as their sizes grow.
constexpr float kVariantScale[4] = {0.55f, 0.7f, 0.85f, 1.0f};
// A variant not caught yet: its picture as a dark shape.
const platform::Color kMasked{0.18f, 0.13f, 0.1f, 0.55f};

platform::Node* BuildCell(platform::Node* parent) {
  platform::Image* bg = AddFrame(parent, "FishBookCell", look::kPanelInner,
                                 {FishBookCell::kWidth, FishBookCell::kHeight});
  auto* cell = bg->node()->AddComponent<FishBookCell>();
  cell->nameText = AddText(bg->node(), "nameText", look::kBodySize, {600, 52}, {0, 68});
  FitToBox(cell->nameText, 18);
  for (int k = 0; k < 4; ++k) {
    const std::string n = std::to_string(k + 1);
    // Centres at -225, -75, 75 and 225: a step of 150 for slots 136 wide leaves 14 between them.
    platform::Image* slot = AddFrame(bg->node(), "slot" + n, look::kItemFrame, {kSlot, kSlot},
                                     {-225 + 150 * static_cast<float>(k), -24});
    cell->fishImages[static_cast<size_t>(k)] =
        AddImage(slot->node(), "fishImage" + n, "", {kPicture, kPicture});
    cell->coverImages[static_cast<size_t>(k)] =
        AddImage(slot->node(), "coverImage" + n, beach_look::kCover, {64, 64});
  }
  return bg->node();
}

}  // namespace

void FishBookCell::BuildFishBookCell(const game::FishBookData& row) {
  const auto type = static_cast<game::FishType>(row.fishType);
  nameText->SetText(sdk::ZylString::Translate(game::FishTypeName(type)));
  const auto sprite = SpriteAt(game::FishSpritePath(type));
  for (int k = 0; k < 4; ++k) {
    platform::Image* image = fishImages[static_cast<size_t>(k)];
    image->SetSprite(sprite);
    // The size comes from the sprite, so without one the image keeps the size it had.
    if (sprite) {
      const float w = static_cast<float>(sprite->width()), h = static_cast<float>(sprite->height());
      // The smaller ratio keeps the proportions inside the box: a 232 x 116 sprite gives min(0.5,
      // 1) = 0.5, so variant 1 is drawn at 0.5 x 0.55, about 64 x 32.
      const float scale = std::min(kPicture / w, kPicture / h) * kVariantScale[k];
      image->node()->SetSizeDelta({w * scale, h * scale});
    }
    const bool caught = row.IsUnlock(k + 1);
    // Tint and cover are set for both outcomes, or a refilled cell would keep the state of its
    // former row.
    image->SetColor(caught ? platform::Color{} : kMasked);
    coverImages[static_cast<size_t>(k)]->node()->SetActive(!caught);
  }
}

void FishBookCell::RegisterTemplate() {
  EnsureTemplate(kTemplate, BuildCell);
}

}  // namespace ui
