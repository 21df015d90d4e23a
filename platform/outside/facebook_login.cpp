#include "platform/outside/facebook_login.h"

#include "platform/core/application.h"
#include "platform/core/dispatcher.h"

namespace platform {
namespace {

// Later on the main thread, or at once without a frame loop (a bare test).
void Later(std::function<void()> action) {
  if (!Application::Exists()) {
    action();
    return;
  }
  Application::Current().MainThread().Post(std::move(action));
}

}  // namespace

void ScriptedFacebookLogin::Init(std::function<void()> onInitComplete,
                                 std::function<void(bool)> /*onHideApp*/) {
  calls_.push_back("Init");
  initialized_ = initSucceeds_;
  Later(std::move(onInitComplete));
}

void ScriptedFacebookLogin::LogIn(const std::vector<std::string>& permissions, Callback callback) {
  requests_.push_back(permissions);
  std::string joined;
  for (const std::string& permission : permissions) {
    joined += (joined.empty() ? "" : ",") + permission;
  }
  calls_.push_back("LogIn " + joined);
  Result result;
  if (!results_.empty()) {
    result = std::move(results_.front());
    results_.pop_front();
  } else {
    result.userId = "10000000001";
    result.accessToken = "standin-facebook-token";
  }
  if (result.kind == Result::Kind::Success && result.rawResult.empty()) {
    result.rawResult =
        R"({"user_id":")" + result.userId + R"(","access_token":")" + result.accessToken + R"("})";
  }
  loggedIn_ = result.kind == Result::Kind::Success;
  token_ = loggedIn_ ? result.accessToken : std::string();
  Later([callback = std::move(callback), result = std::move(result)] { callback(result); });
}

void ScriptedFacebookLogin::LogOut() {
  calls_.push_back("LogOut");
  loggedIn_ = false;
  token_.clear();
}

}  // namespace platform
