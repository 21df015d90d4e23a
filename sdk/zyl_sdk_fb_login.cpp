#include "sdk/zyl_sdk_fb_login.h"

#include "platform/outside/facebook_login.h"
#include "sdk/host/sdk_log.h"
#include "sdk/zyl_loading.h"

namespace sdk {
namespace {

constexpr const char* kLoadingId = "SDK脸书登陆";

std::shared_ptr<platform::FacebookLoginClient>& Slot() {
  static std::shared_ptr<platform::FacebookLoginClient> client;
  return client;
}

}  // namespace

void ZylSDKFBLogin::SetClient(std::shared_ptr<platform::FacebookLoginClient> client) {
  Slot() = std::move(client);
}

platform::FacebookLoginClient& ZylSDKFBLogin::Client() {
  if (!Slot()) {
    Slot() = std::make_shared<platform::ScriptedFacebookLogin>();
  }
  return *Slot();
}

void ZylSDKFBLogin::InitFB() {
  ZylLoading::Loading(ZylLoading::LoadingType::LoadingWaitThenAnimate, kLoadingId);
  Client().LogIn({"public_profile"}, [](const platform::FacebookLoginClient::Result& result) {
    ZylLoading::LoadingHide(kLoadingId);
    // The access token is a credential: only the outcome is logged.
    if (result.kind == platform::FacebookLoginClient::Result::Kind::Error) {
      SdkLog::Error("Error Response:\n" + result.error);
    }
  });
}

}  // namespace sdk
