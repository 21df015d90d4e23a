/*
 * Places one chain mark by setting its node's size, scale, rotation and position; both forms set
 * all four, so a mark can be built again as either.
 */
#include "ui/puzzle/line_ui.h"

#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "sdk/zyl_math.h"
#include "ui/puzzle/game_config.h"
#include "ui/puzzle/puzzle_sprites.h"
#include "ui/widgets/view_builder.h"

namespace ui {

using platform::Vec2;

void LineUI::Build(Vec2 point) {
  node()->SetSizeDelta({GameConfig::puzzleLineLength, GameConfig::puzzleLineLength});
  node()->SetScale(GameConfig::puzzleLinePointScale);
  node()->SetRotation(0);
  node()->SetAnchoredPosition(point);
}

void LineUI::Build(Vec2 p1, Vec2 p2) {
  const float d = (p2 - p1).Length();
  // The distance is divided by the scale because the scale shrinks the whole node: for 110 units,
  // 64 + 704 = 768, shown as 768 * 10 / 64 = 120 long and 10 thick.
  node()->SetSizeDelta({GameConfig::puzzleLineLength + d / GameConfig::puzzleLineScale,
                        GameConfig::puzzleLineLength});
  node()->SetScale(GameConfig::puzzleLineScale);
  node()->SetRotation(sdk::ZylMath::getRotationBetweenPoint({p1.x, p1.y}, {p2.x, p2.y}));
  node()->SetAnchoredPosition((p1 + p2) * 0.5f);
}

platform::Node* BuildLineUITemplate(platform::Node* parent) {
  // Rounded ends at any length: the picture is cut so its half-circles keep their size.
  platform::Image* image = AddImage(parent, "LineUI", puzzle_art::kLine,
                                    {GameConfig::puzzleLineLength, GameConfig::puzzleLineLength});
  image->SetBorders({32, 32, 32, 32});
  image->node()->AddComponent<LineUI>();
  return image->node();
}

}  // namespace ui
