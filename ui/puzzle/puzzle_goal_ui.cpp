/*
 * Fills the strip of puzzle goals and keeps its numbers current. The first build instantiates one
 * view per entry of the counts and later builds reuse them, handing each view its need and its
 * count and then spacing out those with a positive need. A removed piece afterwards touches one
 * view only, because the needs, and so the layout, stay as built.
 */
#include "ui/puzzle/puzzle_goal_ui.h"

#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/zyl_static.h"
#include "ui/puzzle/puzzle_config.h"
#include "ui/puzzle/puzzle_sprites.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/view_builder.h"

namespace ui {

using platform::Node;

// The distance between two goals of the strip.
constexpr float kGoalPitch = 100;

void PuzzleGoalUI::BuildPuzzleGoalUI(int32_t pieceType, int32_t need, int32_t now) {
  type = pieceType;
  countNeed = need;
  countNow = now;
  if (puzzleImage != nullptr) {
    puzzleImage->SetSprite(CachedPicture(PieceSpritePath(type, false)));
  }
  Redraw();
}

// Derives the whole look from countNeed and countNow, so it has to follow every change to either.
// With need 10 and now 4 the text shows 6; from 10 on, the finish mark replaces it.
void PuzzleGoalUI::Redraw() {
  node()->SetActive(countNeed > 0);
  const bool done = countNow >= countNeed;
  if (countText != nullptr) {
    countText->node()->SetActive(!done);
    countText->SetText(std::to_string(countNeed - countNow));
  }
  if (finishImage != nullptr) {
    finishImage->SetActive(done);
  }
}

void PuzzleGoalUIs::BuildPuzzleGoalUIs(int32_t fruitType, const std::array<int32_t, 4>& counts) {
  if (goalUIs.empty()) {
    for (size_t t = 0; t < counts.size(); ++t) {
      Node* view = sdk::ZylStatic::InstantiateToParent(puzzleGoalTemplate, node());
      PuzzleGoalUI* goal = view != nullptr ? view->GetComponent<PuzzleGoalUI>() : nullptr;
      if (goal == nullptr) {
        return;
      }
      goalUIs.push_back(goal);
    }
  }
  int visible = 0;
  for (size_t t = 0; t < goalUIs.size() && t < counts.size(); ++t) {
    const auto type = static_cast<int32_t>(t);
    goalUIs[t]->BuildPuzzleGoalUI(type, puzzle_config::Goal(fruitType, type), counts[t]);
    visible += goalUIs[t]->countNeed > 0 ? 1 : 0;
  }
  // The goals that show stand side by side, centred in the strip.
  int placed = 0;
  for (PuzzleGoalUI* goal : goalUIs) {
    if (goal->countNeed > 0) {
      // Three visible goals land at -100, 0 and 100, two at -50 and 50. Hidden types take no slot,
      // since placed advances only for a visible goal.
      const float x =
          (static_cast<float>(placed) - static_cast<float>(visible - 1) / 2) * kGoalPitch;
      goal->node()->SetAnchoredPosition({x, 0});
      ++placed;
    }
  }
}

void PuzzleGoalUIs::AddGoalCount(int32_t pieceType) {
  if (pieceType < 0 || static_cast<size_t>(pieceType) >= goalUIs.size()) {
    return;
  }
  PuzzleGoalUI* goal = goalUIs[static_cast<size_t>(pieceType)];
  // The count may run past the need; Redraw tests with >=, so the goal stays finished.
  ++goal->countNow;
  goal->Redraw();
}

Node* BuildPuzzleGoalUITemplate(Node* parent) {
  platform::Image* slot = AddFrame(parent, "PuzzleGoalUI", puzzle_art::kGoalSlot, {92, 112});
  Node* root = slot->node();
  // The component has to sit on the root node, where BuildPuzzleGoalUIs looks for it after
  // instantiating the template.
  auto* goal = root->AddComponent<PuzzleGoalUI>();
  goal->puzzleImage = AddImage(root, "puzzleImage", "", {64, 64}, {0, 14});
  goal->countText = AddText(root, "countText", look::kBodySize, {90, 36}, {0, -34}, look::kLight);
  FitToBox(goal->countText, 18);
  // Shares its place with countText, as Redraw never shows both.
  goal->finishImage = AddImage(root, "finishImage", look::kCheckMark, {40, 40}, {0, -34})->node();
  return root;
}

}  // namespace ui
