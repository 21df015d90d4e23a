#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/lua/lua_state.h"
#include "protocol/player_db_data.pb.h"

namespace google::protobuf {
class Message;
}

namespace game_test {

// The text of the committed rule script `name`.lua, for a Lua state's module loader.
std::optional<std::string> ReadRuleScript(const std::string& name);

// The outcome of one operation through the rules library.
struct RuleResult {
  int32_t code = 0;
  std::string msg;
  std::string response;  // encoded

  template <typename Resp>
  Resp As() const {
    Resp resp;
    EXPECT_TRUE(resp.ParseFromString(response));
    return resp;
  }
};

// The real rules library over the committed rule scripts, with one player loaded. Mission
// progress that the scripts post is collected in Notified().
class RulesFixture : public ::testing::Test {
 public:
  static constexpr uint64_t kPid = 9;
  // 2027-01-15 08:00:00 UTC, in ms; kDay is the start of that day in seconds.
  static constexpr int64_t kNow = 1'800'000'000'000;
  static constexpr int64_t kDay = 1'800'000'000 - 1'800'000'000 % 86'400;

 protected:
  void SetUp() override;
  void TearDown() override;

  void Load(const protocol::Player& player);
  RuleResult Handle(int32_t msgId, const google::protobuf::Message& req, int64_t ts = kNow);
  protocol::Player Saved();
  // (type, key, progress) of every mission progress posted so far.
  std::vector<std::tuple<int, int, int>> Notified();

  platform::LuaState& Lua() { return lua_; }

 private:
  platform::LuaState lua_;
  void* host_ = nullptr;
  void* err_ = nullptr;
};

}  // namespace game_test
