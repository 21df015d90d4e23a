#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace sdk {

// The SDK's loading overlay as the HTTP client drives it: opened under a fixed id beginning with
// "SDK", closed by that id. By default the calls reach the SDK's overlay (ZylLoading); a test
// may install another.
class LoadingHook {
 public:
  enum class LoadingType { LoadingNoneUI = 0, LoadingWaitThenAnimate = 1, LoadingAnimate = 2 };
  virtual ~LoadingHook() = default;
  virtual void Loading(LoadingType type, const std::string& id, bool network) = 0;
  virtual void Hide(const std::string& id) = 0;

  static LoadingHook& Current();
  static void Set(std::shared_ptr<LoadingHook> hook);
};

// Who is logged in, as the request headers and the link forms of the login calls need it: by
// default the login state stored by the account facade (ZylSDK); a test may install another.
struct SdkIdentity {
  std::string token;     // "" when none is stored
  uint32_t account = 0;  // 0 when none is stored
  bool isGuest = false;  // the stored account is a guest
};

class IdentityHook {
 public:
  static SdkIdentity Current();
  static void Set(std::function<SdkIdentity()> provider);
};

}  // namespace sdk
