/*
 * Takes a phone number or an e-mail address and routes the player by what the server knows of it.
 * OnNext checks the format and sends the question; existResult reads the answer and opens the
 * sign-up panel, the password login panel or a tip. isPhone_, fixed at construction, selects the
 * texts, the pattern, the loading label and the kind of request. BuildViews has to run before
 * BuildAddressUI, which writes to the views created there.
 */
#include "sdk/ui/zyl_sdk_address_panel.h"

#include <regex>

#include "platform/screen/button.h"
#include "platform/screen/input_field.h"
#include "platform/screen/text.h"
#include "sdk/ui/sdk_view_kit.h"
#include "sdk/ui/zyl_sdk_account.h"
#include "sdk/ui/zyl_sdk_init.h"
#include "sdk/ui/zyl_sdk_mono.h"
#include "sdk/ui/zyl_sdk_phone_login.h"
#include "sdk/ui/zyl_sdk_phone_signup.h"
#include "sdk/ui/zyl_sdk_reply.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_loading.h"
#include "sdk/zyl_sdk.h"
#include "sdk/zyl_tip.h"
#include "sdk/zyl_translate.h"

namespace sdk {
namespace {

// A 1 followed by ten digits, 11 in all, with no spaces, dashes or country prefix.
const std::regex& PhonePattern() {
  static const std::regex pattern(R"(^1\d{10}$)");
  return pattern;
}

// At least one dot part is required at the end, so a domain such as b.c passes and a bare b does
// not.
const std::regex& EmailPattern() {
  static const std::regex pattern(R"(^[a-zA-Z0-9_-]+@[a-zA-Z0-9_-]+(\.[a-zA-Z0-9_-]+)+$)");
  return pattern;
}

}  // namespace

void ZylSDKAddressPanel::BuildAddressUI(const std::string& address) {
  Show();
  input_->SetText(address);
  input_->placeholder->SetText(
      ZylTranslate::Translate(isPhone_ ? "sdkPhonePlease" : "sdkEmailPlease"));
  const std::string type =
      ZylSDK::LoginTypeName(isPhone_ ? ZylSDK::LoginType::Phone : ZylSDK::LoginType::Email);
  // With a stored account the key starts with "sdkLink", otherwise with "sdk"; the type's name
  // completes it.
  titleText->SetText(ZylTranslate::Translate((ZylSDK::IsAccount() ? "sdkLink" : "sdk") + type));
  nextText->SetText(ZylTranslate::Translate("sdkNext"));
}

bool ZylSDKAddressPanel::CheckAddress(const std::string& address) const {
  if (isPhone_) {
    return std::regex_match(address, PhonePattern());
  }
  // Review mode lets other e-mail input through; the phone check above has no such exception.
  return std::regex_match(address, EmailPattern()) || ZylConfig::IsReview();
}

const char* ZylSDKAddressPanel::LoadingLabel() const {
  return isPhone_ ? "SDK手机账号检查" : "SDK邮箱账号检查";
}

void ZylSDKAddressPanel::OnNext() {
  const std::string address = input_->text();
  if (!CheckAddress(address)) {
    ZylTip::ShowTipLite(ZylTranslate::Translate(isPhone_ ? "sdkPhoneCorrect" : "sdkEmailCorrect"));
    return;
  }
  // Captured by the callback, because the reply may arrive after the panel is gone, when
  // LoadingLabel can no longer be called. It points to a string literal, so the pointer stays
  // valid.
  const char* label = LoadingLabel();
  ZylLoading::Loading(ZylLoading::LoadingType::LoadingWaitThenAnimate, label);
  const PanelHandle<ZylSDKAddressPanel> self(this);
  ZylSDKHttp::GetPhoneExist(isPhone_, address, ZylConfig::ModuleName(),
                            [self, address, label](ZylSDKHttp::HttpCode code, const Json& reply) {
                              if (ZylSDKAddressPanel* panel = self.Get()) {
                                panel->existResult(address, code, reply);
                              } else {
                                ZylLoading::LoadingHide(label);
                              }
                            });
}

void ZylSDKAddressPanel::existResult(const std::string& address, ZylSDKHttp::HttpCode code,
                                     const Json& reply) {
  if (!HandleSdkReply(LoadingLabel(), code, reply)) {
    return;
  }
  const Json* data = ZylSDKHttp::ReplyData(reply);
  // Missing data, a missing key and a value that is not a boolean all read as false, so a reply
  // without isExist leads to sign-up.
  auto flag = [data](const char* key) {
    if (data == nullptr) {
      return false;
    }
    auto it = data->find(key);
    return it != data->end() && it->is_boolean() && it->get<bool>();
  };
  ZylSDKMono* mono = ZylSDK::sdk();
  if (mono == nullptr) {
    return;
  }
  // For a known address, a player without a stored account goes to the login, and so does a guest
  // unless isModuleBound is true. A full account gets the tip whatever isModuleBound says.
  if (!flag("isExist")) {
    mono->phoneSignupUI->BuildPhoneSignupUI(isPhone_, address);
  } else if (!ZylSDK::IsAccount() || (ZylSDK::IsGuest() && !flag("isModuleBound"))) {
    mono->phoneLoginUI->BuildPhoneLoginUI(isPhone_, address);
  } else {
    ZylTip::ShowTipLite(ZylTranslate::Translate("WCodeAccountAlreadyBoundModule"));
  }
}

void ZylSDKAddressPanel::OnBack() {
  ZylSDKMono* mono = ZylSDK::sdk();
  if (mono == nullptr) {
    return;
  }
  // The way back depends on this flag: the init panel while it is set, otherwise the account
  // centre, which is refilled from the current state.
  if (ZylSDK::isBuildSDK) {
    mono->initUI->BuildInitUI();
  } else {
    mono->accountUI->BuildAccountUI();
  }
}

void ZylSDKAddressPanel::BuildViews(const char* inputName) {
  platform::Node* content = BuildFrame("panel440", 440, true);
  BuildBack(content);
  input_ = kit::AddInput(content, inputName, kit::kTop, {0, -196}, {520, 84});
  nextBT = kit::AddButton(content, "nextBT", "button", kit::kBottom, {0, 96}, {400, 88}, "nextText",
                          36, &nextText);
  const PanelHandle<ZylSDKAddressPanel> self(this);
  nextBT->AddListener([self] {
    if (ZylSDKAddressPanel* p = self.Get()) {
      p->OnNext();
    }
  });
  backBT->AddListener([self] {
    if (ZylSDKAddressPanel* p = self.Get()) {
      p->OnBack();
    }
  });
  node()->SetActive(false);
}

}  // namespace sdk
