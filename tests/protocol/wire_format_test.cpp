// Byte-exact encoding and parsing of the schema against fixed vectors.
#include <gtest/gtest.h>

#include <google/protobuf/util/message_differencer.h>

#include "protocol/gs.pb.h"
#include "protocol/player_db_data.pb.h"
#include "protocol/system.pb.h"
#include "tests/protocol/protocol_test_util.h"

namespace protocol::test {
namespace {

using google::protobuf::util::MessageDifferencer;

struct WireCase {
  const char* type;  // message name in package protocol
  const char* text;  // the message in text format
  const char* hex;   // its encoding
};

// Each message encodes to exactly these bytes, and the bytes parse back to the message.
const WireCase kEncodings[] = {
    // Defaults write nothing.
    {"Player", "", ""},
    {"Player", "gold: 0 name: '' voted: false", ""},
    {"OpLogItem", "msg_id: 12", "20 0C"},
    {"Player", "voted: true", "88 02 01"},
    {"Player", "seq_id: 4294967295", "10 FF FF FF FF 0F"},
    // Repeated scalars are packed into one record.
    {"Player", "rand_seq_for_sow: [1, 2]", "EA 01 02 01 02"},
    {"DeleteEmailReq", "email_ids: [7, 300]", "0A 03 07 AC 02"},
    {"StartSowResp", "rand_seq: [5, 7]", "1A 02 05 07"},
    {"StartSowResp", "rand_seq: 4294967301", "1A 05 85 80 80 80 10"},
    // Map entries: key as field 1, value as field 2, a default value written too.
    {"Player", "count { key: 5 value: 7 }", "F2 01 04 08 05 10 07"},
    {"Player", "item_level { key: 1 value: 0 }", "A2 01 04 08 01 10 00"},
    {"Player", "item_level { key: 2 value: 1 } item_level { key: 1 value: 3 }",
     "A2 01 04 08 01 10 03 A2 01 04 08 02 10 01"},
    {"Player", "client_setting { key: 'GuidePlantTree' value: 1 }",
     "2A 12 0A 0E 47 75 69 64 65 50 6C 61 6E 74 54 72 65 65 10 01"},
    {"GetOfflineIncomeResp", "fruits_num { key: 1 value: 3 }", "1A 04 08 01 10 03"},
    // Fields go out by number, not by declaration.
    {"Player", "vip: 1 count { key: 5 value: 7 }", "F2 01 04 08 05 10 07 F8 01 01"},
    {"Player", "fast_time_times_free: 3 fast_time_times: 2 stores { key: 1 value {} }",
     "C2 01 04 08 01 12 00 C8 01 02 D0 01 03"},
    // A present but empty message field is written with length 0.
    {"Player", "warehouse {}", "92 01 00"},
    {"PlantTreeResp", "tree {} item {}", "0A 00 12 00"},
    {"FastTimeResp", "start_at: 1000 refresh_sync {}", "08 E8 07 12 00"},
    // The oneof: each member, written even when empty.
    {"AnyItem", "", ""},
    {"AnyItem", "gold {}", "0A 00"},
    {"AnyItem", "tree { tree { type: 2 num: 3 } }", "12 06 0A 04 08 02 10 03"},
    {"AnyItem", "diamond { diamond: 7 }", "1A 02 08 07"},
    {"AnyItem", "energy { energy: 4 energy_ts: 0 }", "22 02 08 04"},
    {"AnyItem", "ads { ads_delta: -1 }", "2A 0B 10 FF FF FF FF FF FF FF FF FF 01"},
    // Field-number gaps stay.
    {"StoreItem", "currency: 3 limit: 9", "38 03 48 09"},
    {"FinishSowReq", "operations { points {} points { x: 1 } points { x: 2 y: 1 } }",
     "12 0C 0A 00 0A 02 08 01 0A 04 08 02 10 01"},
    {"FinishSowResp", "items { gold {} }", "12 02 0A 00"},
    {"GetRefreshAtAndSyncDataResp", "error { code: 5 }", "62 02 08 05"},
    // Uploads, the login call and the device report.
    {"SyncOpLogBatchReq", "", ""},
    {"SyncOpLogBatchReq", "device_id: 9", "08 09"},
    {"SyncOpLogBatchReq", "log_logs { msg_id: 1 code_version: 3 data: '\\n\\003dev' }",
     "12 0B 18 03 20 01 2A 05 0A 03 64 65 76"},
    {"OpLogItem", "timestamp: 1000 msg_id: 2 data: '\\010\\007'", "08 E8 07 20 02 2A 02 08 07"},
    {"Notify", "type: 5 data: '\\010\\001'", "08 05 12 02 08 01"},
    {"AdsRewardInfo", "task_id: 9223372036854775808", "08 80 80 80 80 80 80 80 80 80 01"},
    // Requests as the game builds them.
    {"HarvestFruitsReq", "type: 1 num: 1", "08 01 10 01"},
    {"HarvestFruitsReq", "type: 2", "08 02"},
    {"EnableAutoHarvestReq", "enable: true", "10 01"},
    {"EnableAutoHarvestReq", "type: 1001 enable: true", "08 E9 07 10 01"},
    {"AddTreeReq", "type: 1 num: 5", "08 01 10 05"},
    {"FastMatureResp", "tree { type: 1 level: 1 }", "0A 04 08 01 10 01"},
    {"UpgradeItemResp", "type: 3 level: 2", "08 03 10 02"},
    {"BuyFromStoreReq", "type: StoreCommon goods_id: 1 num: 1", "08 01 10 01 18 01"},
    {"BuyFromStoreReq", "type: StoreCommon goods_id: 3 num: 1", "08 01 10 03 18 01"},
    {"GetStoreDataReq", "type: StoreCommon", "08 01"},
    {"GetMissionProgressReq", "type: 1", "08 01"},
    {"GetMissionRewardReq", "type: 1 key: 2", "08 01 10 02"},
    {"SetClientSettingReq", "key: 'GuidePlantTree' value: 1",
     "0A 0E 47 75 69 64 65 50 6C 61 6E 74 54 72 65 65 10 01"},
    {"GetObjectReq", "id: 5 items { type: 1 subtype: 2 num: 10 }", "10 05 1A 06 08 01 10 02 28 0A"},
    {"GetObjectReq", "type: 6 id: -9223372036854775808", "08 06 10 80 80 80 80 80 80 80 80 80 01"},
    {"EchoReq", "msg: '123'", "0A 03 31 32 33"},
    {"GoldItem", "gold: 5 gold_delta: -3", "08 05 10 FD FF FF FF FF FF FF FF FF 01"},
};

TEST(WireFormat, EncodesAndParsesVectors) {
  for (const WireCase& c : kEncodings) {
    SCOPED_TRACE(std::string(c.type) + " {" + c.text + "}");
    auto message = NewMessage(c.type);
    ASSERT_NE(message, nullptr);
    ParseText(c.text, *message);
    EXPECT_EQ(ToHex(Encode(*message)), c.hex);

    auto parsed = NewMessage(c.type);
    ASSERT_TRUE(parsed->ParseFromString(FromHex(c.hex)));
    EXPECT_TRUE(MessageDifferencer::Equals(*parsed, *message)) << parsed->ShortDebugString();
  }
}

TEST(WireFormat, EveryMessageAtItsDefaultsEncodesToNothing) {
  for (const auto* type : AllMessageTypes()) {
    SCOPED_TRACE(type->full_name());
    auto message = NewMessage(type->name());
    EXPECT_EQ(Encode(*message), "");
    auto parsed = NewMessage(type->name());
    ASSERT_TRUE(parsed->ParseFromString(""));
    EXPECT_TRUE(MessageDifferencer::Equals(*parsed, *message));
  }
}

// Bytes that the encoder would not write itself but the parser must accept.
const WireCase kParsings[] = {
    // Unpacked repeated scalars, and a mix of both forms.
    {"Player", "rand_seq_for_sow: [1, 2]", "E8 01 01 E8 01 02"},
    {"DeleteEmailReq", "email_ids: [7, 300]", "08 07 08 AC 02"},
    {"DeleteEmailReq", "email_ids: [7, 300, 1]", "0A 01 07 08 AC 02 0A 01 01"},
    {"StartSowResp", "rand_seq: [5, 7]", "18 05 18 07"},
    // Map entries: missing key or value, later duplicate key, fields in either order.
    {"Player", "count { key: 0 value: 7 }", "F2 01 02 10 07"},
    {"Player", "count { key: 5 value: 0 }", "F2 01 02 08 05"},
    {"Player", "count { key: 0 value: 0 }", "F2 01 00"},
    {"Player", "count { key: 5 value: 9 }", "F2 01 04 08 05 10 07 F2 01 04 08 05 10 09"},
    {"Player", "count { key: 5 value: 7 }", "F2 01 04 10 07 08 05"},
    // Fields in any order; the last scalar wins; a repeated message field merges.
    {"HarvestFruitsReq", "type: 1 num: 1", "10 01 08 01"},
    {"OpLogItem", "msg_id: 13", "20 0C 20 0D"},
    {"PlantTreeResp", "tree { type: 1 level: 3 }", "0A 02 08 01 0A 02 10 03"},
    // The oneof takes the last member read; the same member twice merges.
    {"AnyItem", "diamond { diamond: 7 }", "0A 02 08 05 1A 02 08 07"},
    {"AnyItem", "gold { gold: 5 gold_delta: 3 }", "0A 02 08 05 0A 02 10 03"},
    {"AnyItem", "tree {}", "12 00"},
    // Unknown field numbers are skipped, whatever their wire type.
    {"StoreItem", "limit: 9", "40 07 48 09"},
    {"FinishSowReq", "operations {}", "0A 02 08 01 12 00"},
    {"GetRefreshAtAndSyncDataResp", "error { code: 5 }", "28 01 62 02 08 05"},
    {"HarvestFruitsReq", "type: 2",
     "78 01 71 01 02 03 04 05 06 07 08 6A 02 AA BB 63 08 01 64 5D 01 02 03 04 08 02"},
    {"Player", "voted: true", "C0 3E 01 88 02 01"},
};

TEST(WireFormat, ParsesOtherWellFormedBytes) {
  for (const WireCase& c : kParsings) {
    SCOPED_TRACE(std::string(c.type) + " <" + c.hex + ">");
    auto expected = NewMessage(c.type);
    ParseText(c.text, *expected);
    auto parsed = NewMessage(c.type);
    ASSERT_TRUE(parsed->ParseFromString(FromHex(c.hex)));
    // Unknown fields are kept, so compare the declared fields only.
    parsed->GetReflection()->MutableUnknownFields(parsed.get())->Clear();
    EXPECT_TRUE(MessageDifferencer::Equals(*parsed, *expected)) << parsed->ShortDebugString();
  }
}

TEST(WireFormat, RejectsMalformedBytes) {
  const WireCase kMalformed[] = {
      {"HarvestFruitsReq", "", "08"},                               // varint cut off
      {"PlantTreeResp", "", "0A 05 08 01"},                         // length beyond the end
      {"HarvestFruitsReq", "", "0F 01"},                            // wire type 7
      {"HarvestFruitsReq", "", "00 01"},                            // field number 0
      {"HarvestFruitsReq", "", "0C"},                               // end of a group never begun
      {"GetObjectReq", "", "10 FF FF FF FF FF FF FF FF FF FF 01"},  // varint of 11 bytes
      {"Player", "", "F2 01 04 08 05"},                             // map entry cut off
      {"EchoReq", "", "0A 02 FF FE"},  // a string that is not UTF-8 fails the whole message
  };
  for (const WireCase& c : kMalformed) {
    SCOPED_TRACE(std::string(c.type) + " <" + c.hex + ">");
    auto parsed = NewMessage(c.type);
    EXPECT_FALSE(parsed->ParseFromString(FromHex(c.hex)));
  }
}

TEST(WireFormat, PresenceAndOneofCaseSurviveParsing) {
  PlantTreeResp plant;
  ASSERT_TRUE(plant.ParseFromString(FromHex("0A 00")));
  EXPECT_TRUE(plant.has_tree());
  EXPECT_FALSE(plant.has_item());

  AnyItem item;
  ASSERT_TRUE(item.ParseFromString(FromHex("0A 02 08 05 1A 02 08 07")));
  EXPECT_EQ(item.any_item_case(), AnyItem::kDiamond);
  EXPECT_FALSE(item.has_gold());
  EXPECT_EQ(item.gold().gold(), 0);  // reading an unset member gives the default
  EXPECT_EQ(item.diamond().diamond(), 7);

  AnyItem empty;
  ASSERT_TRUE(empty.ParseFromString(""));
  EXPECT_EQ(empty.any_item_case(), AnyItem::ANY_ITEM_NOT_SET);
}

TEST(WireFormat, OneofMemberReplacesTheOneBefore) {
  AnyItem item;
  item.mutable_gold()->set_gold(5);
  item.mutable_diamond()->set_diamond(7);
  EXPECT_EQ(item.any_item_case(), AnyItem::kDiamond);
  EXPECT_FALSE(item.has_gold());
  EXPECT_EQ(ToHex(Encode(item)), "1A 02 08 07");
  item.clear_any_item();
  EXPECT_EQ(item.any_item_case(), AnyItem::ANY_ITEM_NOT_SET);
  EXPECT_EQ(Encode(item), "");
}

TEST(WireFormat, EnumFieldCarriesNumbersOutsideTheEnumeration) {
  GetStoreDataReq request;
  ASSERT_TRUE(request.ParseFromString(FromHex("08 05")));
  EXPECT_EQ(static_cast<int>(request.type()), 5);
  EXPECT_EQ(ToHex(Encode(request)), "08 05");
}

TEST(WireFormat, UnknownFieldsAreKeptAndWrittenAgain) {
  // The back end re-encodes the player record it parsed; fields of a newer schema pass through.
  Player player;
  ASSERT_TRUE(player.ParseFromString(FromHex("C0 3E 01 88 02 01")));
  EXPECT_TRUE(player.voted());
  EXPECT_EQ(ToHex(Encode(player)), "88 02 01 C0 3E 01");
}

TEST(WireFormat, MergingIntoAFreshMessageEqualsParsing) {
  const std::string bytes = FromHex("0A 04 08 01 10 01 12 02 0A 00");
  PlantTreeResp merged;
  ASSERT_TRUE(merged.MergeFromString(bytes));
  PlantTreeResp parsed;
  ASSERT_TRUE(parsed.ParseFromString(bytes));
  EXPECT_TRUE(MessageDifferencer::Equals(merged, parsed));
  EXPECT_EQ(merged.item().any_item_case(), AnyItem::kGold);
}

}  // namespace
}  // namespace protocol::test
