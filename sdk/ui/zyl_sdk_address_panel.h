#pragma once

#include <string>

#include "sdk/ui/zyl_sdk_base.h"
#include "sdk/zyl_sdk_http.h"

namespace platform {
class InputField;
}

namespace sdk {

// The base of the phone and the e-mail panel, one pattern: the address is checked against its
// pattern and then asked of the services server; a new address leads to registration, a known one
// to the password login (or, where the address is already bound to this game for a stored account,
// to the tip "WCodeAccountAlreadyBoundModule").
class ZylSDKAddressPanel : public ZylSDKBase {
 public:
  platform::Button* nextBT = nullptr;
  platform::Text* nextText = nullptr;

  // Whether the address passes the panel's check (the e-mail check gives way in review mode).
  bool CheckAddress(const std::string& address) const;
  void OnNext();
  void OnBack();
  void existResult(const std::string& address, ZylSDKHttp::HttpCode code, const Json& reply);

 protected:
  explicit ZylSDKAddressPanel(bool isPhone) : isPhone_(isPhone) {}
  void BuildAddressUI(const std::string& address);
  void BuildViews(const char* inputName);
  const char* LoadingLabel() const;
  platform::InputField* input_ = nullptr;

 private:
  bool isPhone_;
};

}  // namespace sdk
