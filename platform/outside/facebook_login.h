#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// The Facebook sign-in client. The callback runs on the main thread in a later frame (through
// the main-thread dispatcher), never inside LogIn.
class FacebookLoginClient {
 public:
  struct Result {
    enum class Kind { Success, Cancelled, Error };
    Kind kind = Kind::Success;
    std::string userId;
    std::string accessToken;  // a credential: never log it
    std::string error;
  };
  using Callback = std::function<void(const Result&)>;

  virtual ~FacebookLoginClient() = default;
  virtual void LogIn(const std::vector<std::string>& permissions, Callback callback) = 0;
  virtual void LogOut() = 0;
  virtual bool IsLoggedIn() const = 0;
};

// The stand-in: answers each sign-in with the next scripted result, or with a success for a
// fixed test user when none is scripted.
class ScriptedFacebookLogin : public FacebookLoginClient {
 public:
  void PushResult(Result result) { results_.push_back(std::move(result)); }
  const std::vector<std::vector<std::string>>& requests() const { return requests_; }

  void LogIn(const std::vector<std::string>& permissions, Callback callback) override;
  void LogOut() override { loggedIn_ = false; }
  bool IsLoggedIn() const override { return loggedIn_; }

 private:
  std::deque<Result> results_;
  std::vector<std::vector<std::string>> requests_;
  bool loggedIn_ = false;
};

}  // namespace platform
