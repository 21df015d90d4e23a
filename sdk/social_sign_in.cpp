#include "sdk/social_sign_in.h"

#include "sdk/ui/zyl_sdk_reply.h"
#include "sdk/zyl_loading.h"
#include "sdk/zyl_tip.h"
#include "sdk/zyl_translate.h"

namespace sdk {

std::string SocialSignIn::Masked(const std::string& credential) {
  return credential.empty() ? "" : "***";
}

void SocialSignIn::EmptyResult(ZylSDK::LoginType lt) {
  SendRegistrationEvent(ZylSDK::LoginTypeName(lt), "SDKError");
}

bool SocialSignIn::Rebinds() {
  return ZylSDK::AccountTypeNow() == ZylSDK::AccountType::AccountAccount;
}

void SocialSignIn::SignUpFirst(ZylSDK::LoginType lt, const std::string& credential,
                               const char* label, const Send& send) {
  ZylLoading::Loading(ZylLoading::LoadingType::LoadingWaitThenAnimate, label);
  const std::string method = ZylSDK::LoginTypeName(lt);
  send(credential,
       [label = std::string(label), method](ZylSDKHttp::HttpCode code, const Json& reply) {
         // Closes the label, logs the reply (tokens masked) and shows the tip of a failure.
         std::string source;
         if (!HandleSdkReply(label, code, reply, &source)) {
           SendRegistrationEvent(method, source);
           return;
         }
         const auto login = ZylSDKHttp::ReadLoginData(reply);
         if (!login) {
           ZylTip::ShowTipLite(ZylTranslate::Translate("sdkNetworkError"));
           SendRegistrationEvent(method, ZylSDKHttp::HttpCodeName(ZylSDKHttp::HttpCode::Error));
           return;
         }
         SendRegistrationEvent(method, "OK");
         ZylSDK::InvokeLogin(false, login->user_id, login->player_id, login->token);
       });
}

}  // namespace sdk
