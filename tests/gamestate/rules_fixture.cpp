#include "tests/gamestate/rules_fixture.h"

#include <google/protobuf/message.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "protocol/gs.pb.h"
#include "standin/vesk/vesk_api.h"
#include "tests/support/temp_dir.h"

namespace game_test {
namespace {

using platform::LuaTable;
using platform::LuaValue;

// Mission progress posted by the rules is recorded for the tests to read.
constexpr const char* kRecordNotices = R"(
notified = {}
ForegroundHandler = {
  NotifyMissionProgress = function(type, key, progress)
    notified[#notified + 1] = { type, key, progress }
  end,
}
)";

void* SharedHost() {
  static void* host = NewVesk();
  return host;
}

}  // namespace

std::optional<std::string> ReadRuleScript(const std::string& name) {
  std::ifstream in(testing_support::SourceDir() / "standin/rules" / (name + ".lua"));
  if (!in) {
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void RulesFixture::SetUp() {
  host_ = SharedHost();
  err_ = ErrNew();
  LuaTable names;
  const auto* type = protocol::BizMsgType_descriptor();
  for (int i = 0; i < type->value_count(); ++i) {
    if (type->value(i)->number() > 2) {
      names.items[type->value(i)->number()] = LuaValue(type->value(i)->name());
    }
  }
  lua_.SetGlobal("msgIDHandlerMap", LuaValue(names));
  lua_.SetGlobal("IsServer", LuaValue(false));
  lua_.AddLoader(ReadRuleScript);
  auto lock = lua_.Lock();
  Init(host_, lua_.Raw());
  lua_.DoString("require 'loader'", "chunk");
  lua_.DoString(kRecordNotices, "notices");
}

void RulesFixture::TearDown() {
  ErrRelease(err_);
}

void RulesFixture::Load(const protocol::Player& player) {
  std::string bytes = player.SerializeAsString();
  auto lock = lua_.Lock();
  NewUser(host_, lua_.Raw(), kPid, reinterpret_cast<const uint8_t*>(bytes.data()),
          static_cast<int32_t>(bytes.size()), 1, err_);
  ASSERT_EQ(ErrGetCode(err_), 0) << ErrGetMsg(err_);
}

RuleResult RulesFixture::Handle(int32_t msgId, const google::protobuf::Message& req, int64_t ts) {
  std::string bytes = req.SerializeAsString();
  int32_t length = 0;
  auto lock = lua_.Lock();
  const uint8_t* data =
      HandleMsg(host_, lua_.Raw(), kPid, msgId, reinterpret_cast<const uint8_t*>(bytes.data()),
                static_cast<int32_t>(bytes.size()), ts, &length, err_);
  RuleResult result;
  result.code = ErrGetCode(err_);
  result.msg = ErrGetMsg(err_);
  if (data != nullptr) {
    result.response.assign(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
  }
  EXPECT_NE(result.code, -1) << result.msg;
  return result;
}

protocol::Player RulesFixture::Saved() {
  int32_t length = 0;
  auto lock = lua_.Lock();
  const uint8_t* data = SerializeUser(host_, lua_.Raw(), kPid, &length, err_);
  protocol::Player player;
  EXPECT_EQ(ErrGetCode(err_), 0) << ErrGetMsg(err_);
  if (data != nullptr) {
    EXPECT_TRUE(player.ParseFromArray(data, length));
  }
  return player;
}

std::vector<std::tuple<int, int, int>> RulesFixture::Notified() {
  std::vector<std::tuple<int, int, int>> result;
  LuaValue list = lua_.GetGlobal("notified");
  if (!list.IsTable()) {
    return result;
  }
  for (const auto& [index, entry] : list.AsTable().items) {
    const auto& items = entry.AsTable().items;
    result.emplace_back(static_cast<int>(items.at(1).AsInteger()),
                        static_cast<int>(items.at(2).AsInteger()),
                        static_cast<int>(items.at(3).AsInteger()));
  }
  return result;
}

}  // namespace game_test
