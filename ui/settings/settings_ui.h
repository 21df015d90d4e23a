#pragma once

#include "ui/framework/base_ui.h"

namespace platform {
class Node;
}

namespace ui {

class SelectTextBT;
class TextBT;

// The settings panel: the music and sound-effect switches (stored, applied at once), and the
// ways to the account centre, the gift codes, the news list and, in the China region, the chat
// group. The gift and chat-group buttons are not offered under store review or on the 4399
// channel. Main thread only.
class SettingsUI : public BaseUI {
 public:
  static constexpr const char* kAccountLabel = "账号中心";
  static constexpr const char* kGroupLabel = "一键加群";

  TextBT* accountBT = nullptr;
  TextBT* giftBT = nullptr;
  TextBT* emailBT = nullptr;  // opens the news list
  TextBT* qqBT = nullptr;     // joins the chat group
  SelectTextBT* bgmBT = nullptr;
  SelectTextBT* soundBT = nullptr;

  void Start() override;
  // Shows the panel under the resource bar with the switches as stored.
  void BuildSettingsUI();

  // The buttons' actions.
  void ShowAccount();
  void ShowGift();
  void ShowNews();
  void JoinGroup();
  void SwitchMusic();
  void SwitchSound();

 private:
  void ShowSwitches();
  void StackButtons();
};

platform::Node* BuildSettingsUITemplate(platform::Node* parent);

}  // namespace ui
