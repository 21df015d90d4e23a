#pragma once

#include <cstdint>
#include <functional>

#include "ui/framework/base_ui.h"

namespace platform {
class Node;
class Text;
}  // namespace platform

namespace ui {

class TextAdBT;
class TextCostBT;

// The add-steps dialog, opened when a puzzle's steps run out: more steps through the reward
// button (offered before the first purchase of a puzzle only) or for diamonds. It answers its
// opener once: true when the steps were added, false when the player closes it (gives up). A
// failed request leaves it open; its toast comes from the request layer. A tap beside it does
// not close it, so a puzzle never waits for an answer that cannot come. Shown under the
// resource bar. Main thread only.
class PuzzleStepUI : public BaseUI {
 public:
  TextAdBT* stepAdBT = nullptr;
  TextCostBT* stepBuyBT = nullptr;
  platform::Text* infoText = nullptr;
  platform::Node* diamondTip = nullptr;  // the player's diamonds with their "+"
  platform::Text* diamondText = nullptr;
  sdk::ZylButton* diamondAddBT = nullptr;
  std::function<void(bool)> callBack;

  void BuildPuzzleStepUI(bool offerAd, std::function<void(bool)> answer);
  // The close button: the player gives up.
  void HideUI() override;
  void Start() override;
  void Update(const platform::FrameTime& time) override;

 private:
  void Redraw();
  void Buy(bool useAds);
  void Answer(bool added);
  uint64_t buildCount_ = 0;  // a reply for an earlier opening is ignored
};

platform::Node* BuildPuzzleStepUITemplate(platform::Node* parent);

}  // namespace ui
