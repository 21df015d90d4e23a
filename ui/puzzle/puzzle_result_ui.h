#pragma once

#include <cstdint>
#include <functional>

#include "ui/framework/base_ui.h"

namespace platform {
class Node;
class Text;
}  // namespace platform

namespace ui {

class PlantTreeUI;
class TextBT;

// The result of a puzzle, in three forms: won (the grown tree and its fruit's name), lost, or
// leaving a running puzzle (which its close button and a tap beside it return to). Its back
// button answers false, its replay button true while the player has energy (otherwise a toast
// says there is none); replay and the energy counter show only outside an activity and once a
// tree of the second fruit type is planted. Shown under the resource bar. Main thread only.
class PuzzleResultUI : public BaseUI {
 public:
  PlantTreeUI* treeUI = nullptr;
  TextBT* backBT = nullptr;
  TextBT* puzzleBT = nullptr;
  platform::Node* energyObj = nullptr;
  platform::Text* energyText = nullptr;
  sdk::ZylButton* energyAddBT = nullptr;
  platform::Text* noText = nullptr;  // the result's text
  platform::Node* resultObj = nullptr;
  platform::Node* tipObj = nullptr;
  platform::Text* tipText = nullptr;
  platform::Node* victoryObj = nullptr;
  platform::Text* victoryTitle = nullptr;
  platform::Node* defeatObj = nullptr;
  platform::Text* defeatTitle = nullptr;
  std::function<void(bool)> callBack;

  // result: the fruit type of a win, 0 for a loss, -1 for leaving.
  void BuildPuzzleResultUI(int32_t result, bool isActivity, std::function<void(bool)> answer);
  // The back button for the end of the first puzzle; otherwise as every panel.
  void CheckGuideMaskUI(int guide) override;
  void Start() override;
  void Update(const platform::FrameTime& time) override;

 private:
  void Redraw();
  void Replay();
};

platform::Node* BuildPuzzleResultUITemplate(platform::Node* parent);

}  // namespace ui
