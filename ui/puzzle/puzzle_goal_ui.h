#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen/component.h"

namespace platform {
class Image;
class Node;
class Text;
}  // namespace platform

namespace ui {

// One goal of the strip: the picture of its piece type and the pieces still to remove, or the
// finish mark once enough are removed. Hidden for a type without a goal.
class PuzzleGoalUI : public platform::Component {
 public:
  platform::Image* puzzleImage = nullptr;
  platform::Text* countText = nullptr;
  platform::Node* finishImage = nullptr;
  int32_t type = 0;
  int32_t countNeed = 0;
  int32_t countNow = 0;

  void BuildPuzzleGoalUI(int32_t pieceType, int32_t need, int32_t now);
  void Redraw();
};

// The goal strip: one goal view per piece type, made on first use from the goal template.
class PuzzleGoalUIs : public platform::Component {
 public:
  std::string puzzleGoalTemplate;
  std::vector<PuzzleGoalUI*> goalUIs;

  // Goal view t gets type t, the truncated goal of type t of the fruit type's goals, and the
  // pieces of type t removed so far.
  void BuildPuzzleGoalUIs(int32_t fruitType, const std::array<int32_t, 4>& counts);
  // One more removed piece of the type; nothing before the strip is built.
  void AddGoalCount(int32_t pieceType);
};

// The goal template "Prefabs/UI/PuzzleGoalUI".
constexpr const char* kPuzzleGoalUITemplate = "Prefabs/UI/PuzzleGoalUI";
platform::Node* BuildPuzzleGoalUITemplate(platform::Node* parent);

}  // namespace ui
