/*
 * Builds a row of empty slots with a star on each, and shows a level by switching the stars on
 * from the left.
 */
#include "ui/tree/stars_ui.h"

#include <string>

#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "ui/tree/panel_look.h"
#include "ui/widgets/view_builder.h"

namespace ui {

void StarsUI::BuildStarsUI(int count) {
  // A count above the row's length shows every star; zero or less shows none.
  for (size_t i = 0; i < stars.size(); ++i) {
    stars[i]->SetActive(static_cast<int>(i) < count);
  }
}

StarsUI* AddStarsUI(platform::Node* parent, const char* name, int count, float side, float gap) {
  const float width = static_cast<float>(count) * side + static_cast<float>(count - 1) * gap;
  platform::Node* row = AddNode(parent, name, {width, side});
  auto* view = row->AddComponent<StarsUI>();
  for (int i = 0; i < count; ++i) {
    // Ten stars of side 40 with gap 6 are 454 wide, with centres from -207 to 207.
    const platform::Vec2 at{-width / 2 + side / 2 + static_cast<float>(i) * (side + gap), 0};
    platform::Image* slot =
        AddImage(row, "slot" + std::to_string(i), panel_look::kStarEmpty, {side, side}, at);
    platform::Image* star = AddImage(slot->node(), "star", look::kStar, {side, side});
    view->stars.push_back(star->node());
  }
  return view;
}

}  // namespace ui
