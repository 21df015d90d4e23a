#pragma once

#include <string>

#include "sdk/ui/zyl_sdk_credential_panel.h"

namespace sdk {

// The password login of a known address (for a stored guest, the link form binds the address
// to the guest). "Forgot password?" leads to the new-password panel.
class ZylSDKPhoneLogin : public ZylSDKCredentialPanel {
 public:
  static constexpr const char* kLabel = "SDK手机邮箱登陆";

  platform::Button* loginBT = nullptr;
  platform::Text* loginText = nullptr;
  platform::Button* fogetBT = nullptr;
  platform::Text* fogetText = nullptr;

  void BuildPhoneLoginUI(bool isPhone, const std::string& phoneEmail);
  void OnLogin();
  void OnBack();
  void OnForget();

  static ZylSDKPhoneLogin* Build(platform::Node* root);
};

}  // namespace sdk
