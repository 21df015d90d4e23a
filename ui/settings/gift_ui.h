#pragma once

#include <string>

#include "ui/framework/base_ui.h"

namespace platform {
class Image;
class Node;
class Text;
}  // namespace platform

namespace ui {

class ItemUI;
class TextBT;

// The gift-code panel: where the weekly codes are published (the official account's QR code in
// the China region, the players' chat group elsewhere), the weekly gift, and the exchange of a
// code through the services server; the gift itself arrives as mail, which the immediate sync
// after a good exchange brings in. Main thread only.
class GiftUI : public BaseUI {
 public:
  enum class GiftPlatformType { Wechat = 0, Discord = 1 };

  // Values of the build: the players' group's invitation, and the five-letter prefix of the
  // codes a partner hands out (an exchange of one of those is reported to attribution).
  struct Settings {
    std::string discordInviteUrl = "https://discord.gg/sorrelgrove";
    std::string partnerCodePrefix = "SGPTN";
  };
  static Settings& settings();

  GiftPlatformType platformType = GiftPlatformType::Wechat;
  platform::Node* wxParent = nullptr;
  platform::Image* qrImage = nullptr;
  TextBT* qrSaveBT = nullptr;
  platform::Node* discordParent = nullptr;
  TextBT* discordBT = nullptr;
  platform::Text* rewardTitleText = nullptr;
  platform::Node* giftParent = nullptr;
  TextBT* codeBT = nullptr;
  ItemUI* reward = nullptr;

  void Start() override;
  // Shows the form of the platform under the resource bar.
  void BuildGiftUI(GiftPlatformType type);
  void BuildHelpInfo() override;

  // The buttons' actions.
  void OpenDiscord();
  void SaveQrImage();
  // Opens the code input with the clipboard's text.
  void ExchangeCode();
  // Sends the code; the reply shows its tip (and, on success, syncs at once).
  void SendCode(const std::string& code, const std::string& clipboardText);

  static constexpr const char* kExchangeLabel = "请求兑换码";
  static constexpr int kRewardDiamonds = 50;
};

platform::Node* BuildGiftUITemplate(platform::Node* parent);

}  // namespace ui
