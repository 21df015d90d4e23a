#pragma once

#include "ui/framework/base_ui.h"

namespace platform {
class Node;
class Text;
}  // namespace platform

namespace ui {

class TextBT;

// The rating prompt: asks the player once to rate the game in the store, for a diamond reward
// granted by the rules. Closing it reports a "disagree" to analytics, rating an "agree".
// Main thread only.
class RateUI : public BaseUI {
 public:
  // The preference whose presence suppresses the prompt; the game never writes it.
  static constexpr const char* kRate = "kRate";

  platform::Text* chatText = nullptr;
  TextBT* rateBT = nullptr;

  void Start() override;
  // Opens the prompt on top, except under store review, on a channel without rating or once
  // the preference is set.
  void BuildRateUI();
  static bool Rated();
  static void Rated(bool rated);
  // Reports "disagree", then hides.
  void HideUI() override;
  // The rate button: the store's page, "agree", the prompt hidden, then the reward request.
  void Rate();
};

platform::Node* BuildRateUITemplate(platform::Node* parent);

}  // namespace ui
