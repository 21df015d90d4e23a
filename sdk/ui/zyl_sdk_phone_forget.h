#pragma once

#include <string>

#include "sdk/ui/zyl_sdk_credential_panel.h"

namespace sdk {

// A new password for a known address with a verification code, then the login with it (for a
// stored guest, the link form binds the address to the guest).
class ZylSDKPhoneForget : public ZylSDKCodePanel {
 public:
  static constexpr const char* kLabel = "SDK忘记密码";
  static constexpr const char* kCodeLabel = "SDK忘记密码验证码";

  platform::Button* loginBT = nullptr;
  platform::Text* loginText = nullptr;

  void BuildPhoneForgetUI(bool isPhone, const std::string& phoneEmail);
  void OnLogin();
  void OnBack();

  static ZylSDKPhoneForget* Build(platform::Node* root);

 protected:
  std::string Usage() const override { return "forgetPassword"; }
  const char* CodeLabel() const override { return kCodeLabel; }
};

}  // namespace sdk
