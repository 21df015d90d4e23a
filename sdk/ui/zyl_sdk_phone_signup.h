#pragma once

#include <string>

#include "sdk/ui/zyl_sdk_credential_panel.h"

namespace sdk {

// Registration of a new address with a verification code (for a stored guest, the link form
// binds it to the guest). In the account centre the same panel rebinds the signed-in account's
// login instead. The password row is shown only while the account has no password.
class ZylSDKPhoneSignup : public ZylSDKCodePanel {
 public:
  static constexpr const char* kLabel = "SDK手机邮箱注册";
  static constexpr const char* kCodeLabel = "SDK手机邮箱注册验证码";

  platform::Node* passwordObj = nullptr;
  platform::Button* signupBT = nullptr;
  platform::Text* signupText = nullptr;
  int32_t codeN = 0;

  void BuildPhoneSignupUI(bool isPhone, const std::string& phoneEmail);
  void OnSignup();
  // The registration of the start-up login.
  void SignUpFirst();
  void OnBack();

  static ZylSDKPhoneSignup* Build(platform::Node* root);

 protected:
  std::string Usage() const override;
  const char* CodeLabel() const override { return kCodeLabel; }
};

}  // namespace sdk
