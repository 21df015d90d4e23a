#pragma once

#include <functional>
#include <string>

#include "sdk/zyl_sdk.h"
#include "sdk/zyl_sdk_http.h"

namespace sdk {

// What the WeChat, Google and Facebook adapters share once a sign-in has given its credential.
// Main thread.
class SocialSignIn {
 public:
  using Send = std::function<void(const std::string& credential, ZylSDKHttp::Callback)>;

  // Whether a full account is stored: its sign-ins rebind instead of signing up.
  static bool Rebinds();
  // The sign-up request and its reply: on "code" 0 the login completes as a full account.
  static void SignUpFirst(ZylSDK::LoginType lt, const std::string& credential, const char* label,
                          const Send& send);
  // The attribution event of a sign-in that gave no credential.
  static void EmptyResult(ZylSDK::LoginType lt);
  // A credential as a log line may show it: only whether there was one.
  static std::string Masked(const std::string& credential);
};

}  // namespace sdk
