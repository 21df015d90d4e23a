/*
 * Drives the script host through its C-style interface, the way a client does: requests and player
 * records go in as serialized protobuf bytes, and answers, error codes and saved records are read
 * back. The fixture gives a test its own Lua state and error object while the host is shared by
 * the whole process. Setup loads the rules and a player with 100 gold, so a test can go straight
 * to sending requests through Handle and reading the record through Saved. Both write their
 * outcome into the same error object, so a code has to be checked before the next call.
 */
#include "standin/vesk/vesk_api.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/lua/lua_state.h"
#include "protocol/gs.pb.h"
#include "protocol/player_db_data.pb.h"
#include "standin/vesk/crc32.h"
#include "tests/support/temp_dir.h"

namespace standin {
namespace {

using platform::LuaState;
using platform::LuaTable;
using platform::LuaValue;

constexpr uint64_t kPid = 77;

// Finds a script by its module name; a file that does not open gives nullopt, not an empty script.
std::optional<std::string> ReadRule(const std::string& name) {
  std::ifstream in(testing_support::SourceDir() / "standin/rules" / (name + ".lua"));
  if (!in) {
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One host for the whole process, as the client makes it.
void* SharedHost() {
  // Made on the first call and kept until the process ends, so Init runs on this same host again
  // for a later test, with that test's Lua state.
  static void* host = NewVesk();
  return host;
}

class VeskTest : public ::testing::Test {
 protected:
  // The order matters: the id map and the script reader have to be in place before 'loader' is
  // required, and the rules have to be loaded before NewUser hands them a record.
  void SetUp() override {
    LuaTable names;
    const auto* type = protocol::BizMsgType_descriptor();
    for (int i = 0; i < type->value_count(); ++i) {
      // Numbers up to 2 are left out of the map, which is why id 1 can serve below as an id
      // without a handler.
      if (type->value(i)->number() > 2) {
        names.items[type->value(i)->number()] = LuaValue(type->value(i)->name());
      }
    }
    lua_.SetGlobal("msgIDHandlerMap", LuaValue(names));
    lua_.AddLoader(ReadRule);
    Init(host_, lua_.Raw());
    lua_.DoString("require 'loader'", "chunk");
    protocol::Player player;
    player.set_gold(100);
    std::string bytes = player.SerializeAsString();
    NewUser(host_, lua_.Raw(), kPid, reinterpret_cast<const uint8_t*>(bytes.data()),
            static_cast<int32_t>(bytes.size()), 1, err_);
    // A fatal failure here makes the test framework skip the test's body, so no request runs
    // without a record.
    ASSERT_EQ(ErrGetCode(err_), 0) << ErrGetMsg(err_);
  }
  void TearDown() override { ErrRelease(err_); }

  // A null answer gives a default Resp, which looks like an empty answer; callers tell the two
  // apart by the code in err_.
  template <typename Resp>
  Resp Handle(int32_t id, const google::protobuf::Message& req, int64_t ts) {
    std::string bytes = req.SerializeAsString();
    int32_t length = -1;
    const uint8_t* data =
        HandleMsg(host_, lua_.Raw(), kPid, id, reinterpret_cast<const uint8_t*>(bytes.data()),
                  static_cast<int32_t>(bytes.size()), ts, &length, err_);
    Resp resp;
    if (data != nullptr) {
      EXPECT_TRUE(resp.ParseFromArray(data, length));
    }
    return resp;
  }

  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. It also demands
  // code 0 after a request that failed, so SerializeUser has to clear the earlier error from err_.
  protocol::Player Saved() {
    int32_t length = 0;
    const uint8_t* data = SerializeUser(host_, lua_.Raw(), kPid, &length, err_);
    protocol::Player player;
    EXPECT_EQ(ErrGetCode(err_), 0) << ErrGetMsg(err_);
    EXPECT_TRUE(player.ParseFromArray(data, length));
    return player;
  }

  LuaState lua_;
  void* host_ = SharedHost();
  void* err_ = ErrNew();
};

TEST_F(VeskTest, EchoAnswersWithTheRequestAndAChecksumOfRequestAndTime) {
  protocol::EchoReq req;
  req.set_msg("hello");
  auto resp = Handle<protocol::EchoResp>(protocol::Echo, req, 0x0102030405060708);
  EXPECT_EQ(ErrGetCode(err_), 0);
  EXPECT_EQ(resp.msg(), "hello");
  std::string bytes = req.SerializeAsString();
  // The low byte of the time comes first: 0x0102030405060708 gives 8, 7, and so on down to 1.
  // Eight different bytes make a wrong byte order show, and the request's checksum is the starting
  // value for the time's.
  const uint8_t stamp[8] = {8, 7, 6, 5, 4, 3, 2, 1};
  EXPECT_EQ(ErrGetCRC(err_), Crc32(stamp, 8, Crc32(bytes.data(), bytes.size())));
}

TEST_F(VeskTest, PlantingAndHarvestingChangeTheRecord) {
  protocol::Player stocked;
  stocked.set_gold(100);
  auto& saplings = (*stocked.mutable_warehouse()->mutable_trees())[1];
  saplings.set_type(1);
  saplings.set_num(2);
  std::string record = stocked.SerializeAsString();
  // Loading the same player id again replaces the record from SetUp, which has no saplings to
  // plant.
  NewUser(host_, lua_.Raw(), kPid, reinterpret_cast<const uint8_t*>(record.data()),
          static_cast<int32_t>(record.size()), 1, err_);
  ASSERT_EQ(ErrGetCode(err_), 0) << ErrGetMsg(err_);

  protocol::PlantTreeReq plant;
  plant.set_type(1);
  auto planted = Handle<protocol::PlantTreeResp>(protocol::PlantTree, plant, 1000);
  ASSERT_EQ(ErrGetCode(err_), 0) << ErrGetMsg(err_);
  EXPECT_EQ(planted.tree().level(), 1);
  EXPECT_EQ(planted.item().tree().tree().num(), 1);

  // A tree of level 1 holds one ripe fruit at a time; the fruit in progress is kept.
  protocol::HarvestFruitsReq pick;
  // With num 0 the harvest still yields one item. It comes at 1000 + 61000 = 62000, and its 6 gold
  // turns 100 into the 106 checked in the saved record.
  pick.set_type(1);
  pick.set_num(0);
  auto picked = Handle<protocol::HarvestFruitsResp>(protocol::HarvestFruits, pick, 1000 + 61000);
  ASSERT_EQ(ErrGetCode(err_), 0) << ErrGetMsg(err_);
  ASSERT_EQ(picked.items_size(), 1);
  EXPECT_EQ(picked.items(0).gold().gold_delta(), 6);
  EXPECT_EQ(picked.tree(0).last_fruit_mature_time(), 62000);

  protocol::Player player = Saved();
  EXPECT_EQ(player.gold(), 106);
  EXPECT_EQ(player.warehouse().trees().at(1).num(), 1);
  EXPECT_EQ(player.planting_trees().at(1).level(), 1);
}

TEST_F(VeskTest, ARefusedRequestIsARuleErrorAndLeavesTheRecord) {
  protocol::PlantTreeReq plant;
  // The player from SetUp has gold but no warehouse, so planting type 2 is refused by the rules
  // with their own code, 1002, where a script failure would give -1.
  plant.set_type(2);
  Handle<protocol::PlantTreeResp>(protocol::PlantTree, plant, 1000);
  EXPECT_EQ(ErrGetCode(err_), 1002);
  EXPECT_NE(std::string(ErrGetMsg(err_)).find("sapling"), std::string::npos);
  EXPECT_EQ(Saved().planting_trees_size(), 0);
}

TEST_F(VeskTest, ScriptFailuresAndUnknownIdsAreTold) {
  protocol::EchoReq req;
  Handle<protocol::EchoResp>(1, req, 1);
  EXPECT_EQ(ErrGetCode(err_), 10000);

  lua_.DoString("HandleMsg = function() error('rules broke') end", "chunk");
  // Starts at 5 to show that a failed call sets the length to 0 as well as returning null.
  int32_t length = 5;
  EXPECT_EQ(HandleMsg(host_, lua_.Raw(), kPid, protocol::Echo, nullptr, 0, 1, &length, err_),
            nullptr);
  EXPECT_EQ(ErrGetCode(err_), -1);
  EXPECT_NE(std::string(ErrGetMsg(err_)).find("rules broke"), std::string::npos);
  EXPECT_EQ(length, 0);

  // A number where the answer needs text fails only at encoding, and the message has to name the
  // full path of the field.
  lua_.DoString("HandleMsg = function() return { msg = 5 } end", "chunk");
  Handle<protocol::EchoResp>(protocol::Echo, req, 1);
  EXPECT_EQ(ErrGetCode(err_), -1);
  EXPECT_NE(std::string(ErrGetMsg(err_)).find("protocol.EchoResp.msg"), std::string::npos);
}

TEST_F(VeskTest, RecordsRoundTripThroughTheScripts) {
  protocol::Player player;
  player.set_gold(5);
  // Values at the edges: a number above the signed 32-bit range, a 64-bit one that a double cannot
  // hold exactly, and a warehouse that is present but empty. The maps have one entry apiece, so
  // entry order cannot disturb the byte comparison.
  player.set_seq_id(0xFFFFFFF0u);
  player.add_rand_seq_for_sow(0xFFFFFFFFFFFFFFFFull);
  (*player.mutable_client_setting())["guide"] = 3;
  (*player.mutable_planting_trees())[2].set_level(4);
  player.mutable_warehouse();
  std::string bytes = player.SerializeAsString();
  NewUser(host_, lua_.Raw(), kPid, reinterpret_cast<const uint8_t*>(bytes.data()),
          static_cast<int32_t>(bytes.size()), 1, err_);
  ASSERT_EQ(ErrGetCode(err_), 0);
  protocol::Player back = Saved();
  EXPECT_EQ(back.SerializeAsString(), bytes);

  // Both bytes say that another follows, so the field tag never ends and the record cannot be
  // parsed.
  NewUser(host_, lua_.Raw(), kPid, reinterpret_cast<const uint8_t*>("\xff\xff"), 2, 1, err_);
  EXPECT_EQ(ErrGetCode(err_), -1);
}

// The game never asks for saplings; a client that does gets nothing, however many it asks.
TEST_F(VeskTest, SaplingsAskedForAreRefused) {
  protocol::AddTreeReq add;
  add.set_type(1);
  add.set_num(2147483647);
  for (int attempt = 0; attempt < 2; ++attempt) {
    Handle<protocol::AddTreeResp>(protocol::AddTree, add, 1000);
    EXPECT_EQ(ErrGetCode(err_), 2030) << ErrGetMsg(err_);
  }
  protocol::Player player = Saved();
  EXPECT_EQ(player.warehouse().trees_size(), 0);
  EXPECT_EQ(player.gold(), 100);
}

// An operation's changes are kept only once its answer has been encoded: a failure of the
// scripts, in the operation or in its answer, leaves the record as it was and savable.
TEST_F(VeskTest, AFailedOperationKeepsNoneOfItsChanges) {
  const struct {
    const char* name;
    const char* operation;
  } cases[] = {
      {"an answer that does not encode",
       "function(player) player.gold = 5; player.planting_trees[1] = { type = 1, level = 1 }; "
       "return { msg = 5 } end"},
      {"an error after a change", "function(player) player.gold = 7; error('broke') end"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the case in place of Echo in the module's table. The next case starts from the record
    // that this one must have left at 100 gold.
    lua_.DoString(std::string("require('farm_operations').Echo = ") + c.operation, "case");
    protocol::EchoReq req;
    Handle<protocol::EchoResp>(protocol::Echo, req, 1000);
    EXPECT_EQ(ErrGetCode(err_), -1);
    protocol::Player player = Saved();
    EXPECT_EQ(player.gold(), 100);
    EXPECT_EQ(player.planting_trees_size(), 0);
  }
}

}  // namespace
}  // namespace standin
