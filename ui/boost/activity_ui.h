#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game/request/global_request.h"
#include "ui/framework/base_ui.h"
#include "ui/home/activity_data.h"

namespace platform {
class Node;
class Text;
}  // namespace platform

namespace ui {

class PlantTreeUI;
class TextAdBT;
class TextBT;
class TextCostBT;

// The running activity: a puzzle that sows the activity's special fruit, paid by a free use, the
// reward button or diamonds, with the uses left until the next refresh and the countdown to it.
// A won puzzle's saplings reach the home screen's plots. A start that waits for its reply sends
// nothing more. The puzzle itself is opened through the starter its library installs
// (SetPuzzleStarter); until then a paid start logs that the puzzle is not there. Main thread only.
class ActivityUI : public BaseUI {
 public:
  // Opens the puzzle of the fruit type with the server's random sequence; onWon gets the chains
  // of a won puzzle.
  using PuzzleStarter = std::function<void(
      int32_t fruitType, std::vector<uint64_t> randomSequence,
      std::function<void(const std::vector<game::GlobalRequest::Chain>& chains)> onWon)>;
  static void SetPuzzleStarter(PuzzleStarter starter);

  TextBT* fastFreeBT = nullptr;
  TextAdBT* fastAdBT = nullptr;
  platform::Text* countFreeText = nullptr;
  platform::Text* countAdText = nullptr;
  TextCostBT* diamondBT = nullptr;
  platform::Text* refreshText = nullptr;
  platform::Text* treeText = nullptr;
  PlantTreeUI* treeUI = nullptr;
  float duration = 0;  // since the texts were last drawn
  ActivityData activity;

  void Start() override;
  // Shows the activity under the resource bar.
  void BuildActivityUI(const ActivityData& data);
  // Starts the activity's puzzle paid in the currency: 0 a free use, 3 the reward button,
  // 2 diamonds.
  void RequestPuzzle(int32_t currency);
  void Update(const platform::FrameTime& time) override;

 private:
  void UpdateTexts();
  bool starting_ = false;  // a start waits for its reply
};

platform::Node* BuildActivityUITemplate(platform::Node* parent);

}  // namespace ui
