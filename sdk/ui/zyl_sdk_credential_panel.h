#pragma once

#include <string>

#include "platform/screen/geometry.h"
#include "sdk/ui/zyl_sdk_base.h"
#include "sdk/zyl_sdk.h"
#include "sdk/zyl_sdk_http.h"

namespace platform {
class InputField;
}

namespace sdk {

// The base of the three credential panels (password login, registration, new password), shared
// by phone and e-mail: the address line, the password input with its eye button, and the end of
// a successful reply, which logs in as a full account.
class ZylSDKCredentialPanel : public ZylSDKBase {
 public:
  platform::Text* phoneText = nullptr;
  platform::InputField* passwordInput = nullptr;
  platform::Button* eyeBT = nullptr;
  platform::Node* eye = nullptr;
  platform::Node* eyeClose = nullptr;

  bool isPhone = true;
  std::string phoneEmail;
  bool isEye = false;

  // Shows or masks the password.
  void ToggleEye();
  ZylSDK::LoginType Type() const;

 protected:
  // Shows the panel for the address: password hidden, inputs empty, the address line, and the
  // title and action text in the "sdkLink" wording when link is set.
  void BuildCredentialUI(bool phone, const std::string& address, bool link,
                         platform::Text* actionText);
  virtual void ClearInputs();
  // The password input with its eye button at the right, in a row of the given width.
  void BuildPasswordRow(platform::Node* parent, platform::Vec2 offset, float width);
  // Closes the label, reports a failure, and on success logs in with the reply's account.
  // method, when given, names the login type of an attribution event.
  static void CompleteLogin(const std::string& label, ZylSDKHttp::HttpCode code, const Json& reply,
                            const std::string& method);
};

// The base of the registration and the new-password panel: the verification code with its
// button and the 60-second countdown after a code was sent.
class ZylSDKCodePanel : public ZylSDKCredentialPanel {
 public:
  static constexpr float kCodeSeconds = 60;

  platform::Text* codeText = nullptr;
  platform::Button* codeBT = nullptr;
  platform::InputField* codeInput = nullptr;
  bool codeAble = true;
  float codeDuration = 0;

  // Sends a code unless the countdown runs.
  void OnCode();
  void codeResult(ZylSDKHttp::HttpCode code, const Json& reply);
  void Update(const platform::FrameTime& time) override;

 protected:
  virtual std::string Usage() const = 0;
  virtual const char* CodeLabel() const = 0;
  void ResetCode();
  void ClearInputs() override;
  void BuildCodeRow(platform::Node* parent, platform::Vec2 offset);
};

// Password length check of registration and new password: characters, at least 6.
bool PasswordLongEnough(const std::string& password);

}  // namespace sdk
