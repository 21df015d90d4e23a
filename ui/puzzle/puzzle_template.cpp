// The puzzle panel's template: the field behind, the seed over the board, the board with its
// layers, the touch area, and the bar along the top with the back button, the fruit, the goals
// and the steps.
#include "platform/screen/graphic.h"
#include "platform/screen/grid_layout.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/zyl_button.h"
#include "ui/home/plant_tree_ui.h"
#include "ui/puzzle/game_config.h"
#include "ui/puzzle/line_ui.h"
#include "ui/puzzle/puzzle.h"
#include "ui/puzzle/puzzle_goal_ui.h"
#include "ui/puzzle/puzzle_sprites.h"
#include "ui/puzzle/puzzle_ui.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/view_builder.h"

namespace ui {
namespace {

using platform::Node;
using platform::Vec2;

// The board's centre, below the seed.
constexpr float kBoardY = -250;
constexpr float kTopBarHeight = 170;
constexpr int kGrassStrips = 3;

// A node hanging from the top edge of the screen.
Node* AtTop(Node* node, Vec2 anchor, Vec2 position) {
  node->SetAnchors(anchor, anchor);
  node->SetAnchoredPosition(position);
  return node;
}

}  // namespace

Node* BuildPuzzleTemplate(Node* parent) {
  EnsureTemplate(kPuzzleUITemplate, BuildPuzzleUITemplate);
  EnsureTemplate(kLineUITemplate, BuildLineUITemplate);
  EnsureTemplate(kPuzzleGoalUITemplate, BuildPuzzleGoalUITemplate);

  Node* root = AddStretched(parent, "Puzzle");
  auto* panel = root->AddComponent<Puzzle>();
  panel->puzzleUI = kPuzzleUITemplate;
  panel->lineUI = kLineUITemplate;

  panel->bg = AddImage(root, "bg", puzzle_art::kBg, {750, 1500});
  panel->bg->SetRaycastTarget(true);  // nothing behind the puzzle takes a touch
  Node* grass = AddNode(root, "grassParent", {750, 420});
  grass->SetPivot({0.5f, 1});
  auto* grid = grass->AddComponent<platform::GridLayout>();
  grid->constraint = platform::GridLayout::Constraint::FixedColumnCount;
  grid->constraintCount = 1;
  for (int i = 0; i < kGrassStrips; ++i) {
    AddImage(grass, "grass" + std::to_string(i), puzzle_art::kGrass, {750, 233});
  }
  panel->grassParent = grass;

  // The seed stands on the bottom edge's frame of reference, as the layout places it.
  panel->treeImage = AddImage(root, "treeImage", "", {160, 160});
  panel->treeImage->node()->SetAnchors({0.5f, 0}, {0.5f, 0});
  panel->treeUI = AddPlantTreeUI(root, "treeUI");
  panel->treeUI->node()->SetActive(false);

  Node* board = AddNode(root, "puzzleParent",
                        {GameConfig::puzzleLength * GameConfig::xCount,
                         GameConfig::puzzleLength * GameConfig::yCount},
                        {0, kBoardY});
  panel->puzzleParent = board;
  platform::Image* boardBg =
      AddImage(root, "boardBg", puzzle_art::kBoard, {700, 590}, {0, kBoardY});
  boardBg->node()->SetSiblingIndex(board->siblingIndex());
  // New pieces drop in from above the board's edge, not from the sky.
  board->AddComponent<platform::Mask>();
  platform::Image* dark = AddColor(board, "puzzleMask", {0, 0, 0, 0.55f}, {0, 0});
  dark->node()->Stretch();
  dark->node()->SetActive(false);
  panel->puzzleMask = dark->node();
  panel->lineParent = AddStretched(board, "lineParent");

  platform::Image* touch = AddColor(root, "touchParent", {0, 0, 0, 0}, {0, 0});
  touch->node()->Stretch({0, 0}, {0, -kTopBarHeight});
  touch->SetRaycastTarget(true);
  panel->touchParent = touch->node();
  panel->puzzleAnimateParent = AddStretched(root, "puzzleAnimateParent");

  // The bar along the top.
  platform::Image* bar = AddImage(root, "topBar", puzzle_art::kTopBar, {750, kTopBarHeight});
  AtTop(bar->node(), {0.5f, 1}, {0, -kTopBarHeight / 2});
  bar->SetRaycastTarget(true);
  panel->backBT = AddButton(root, "backBT", puzzle_art::kBack, {96, 96});
  AtTop(panel->backBT->node(), {0, 1}, {66, -84});
  panel->fruitIcon = AddImage(root, "fruitIcon", "", {84, 84});
  AtTop(panel->fruitIcon->node(), {0.5f, 1}, {-200, -84});
  Node* goals = AddNode(root, "goalObj", {400, 116});
  AtTop(goals, {0.5f, 1}, {40, -84});
  panel->goalObj = goals;
  panel->puzzleGoalsUI = goals->AddComponent<PuzzleGoalUIs>();
  panel->puzzleGoalsUI->puzzleGoalTemplate = kPuzzleGoalUITemplate;
  platform::Image* badge = AddImage(root, "stepObj", puzzle_art::kStepBadge, {136, 136});
  AtTop(badge->node(), {1, 1}, {-80, -84});
  panel->stepObj = badge->node();
  panel->stepLabel =
      AddText(panel->stepObj, "stepLabel", look::kSmallSize, {110, 42}, {0, 32}, look::kLight);
  FitToBox(panel->stepLabel, 14);
  panel->stepText = AddText(panel->stepObj, "stepText", 52, {110, 64}, {0, -14}, look::kLight);
  FitToBox(panel->stepText, 28);

  panel->fadeImage = AddColor(root, "fadeImage", {0, 0, 0, 1}, {0, 0});
  panel->fadeImage->node()->Stretch();
  panel->fadeImage->node()->SetActive(false);
  return root;
}

}  // namespace ui
