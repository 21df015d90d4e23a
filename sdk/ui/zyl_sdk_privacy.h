#pragma once

#include <functional>
#include <string>

#include "sdk/ui/zyl_sdk_base.h"

namespace sdk {

class ZylLinkText;

// The privacy-consent panel: what the game collects and which outside services it shares data
// with, each with a link to its policy, in a fixed Chinese text that scrolls; agree or
// disagree. Nothing in the login opens it (consent is taken as given there). Main thread.
class ZylSDKPrivacy : public ZylSDKBase {
 public:
  platform::Button* agreeBT = nullptr;
  platform::Text* agreeText = nullptr;
  platform::Button* disAgreeBT = nullptr;
  platform::Text* disAgreeText = nullptr;
  ZylLinkText* contentText = nullptr;
  std::function<void(bool)> callBack;

  void BuildPrivacyUI(std::function<void(bool)> callback);
  // The panel's text, its links on the web host.
  static std::string PrivacyText();

  static ZylSDKPrivacy* Build(platform::Node* root);
};

}  // namespace sdk
