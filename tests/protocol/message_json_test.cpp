// The JSON text form of messages for log lines.
#include <gtest/gtest.h>

#include <google/protobuf/any.pb.h>

#include "protocol/message_json.h"
#include "tests/protocol/protocol_test_util.h"

namespace protocol::test {
namespace {

struct JsonCase {
  const char* type;
  const char* text;
  const char* json;
};

TEST(MessageJson, PrintsTheJsonMapping) {
  const JsonCase kCases[] = {
      // Defaults are left out; an empty message is an empty object.
      {"Player", "", "{}"},
      {"FixDataResp", "", "{}"},
      // lowerCamelCase names; 64-bit integers quoted, 32-bit ones not.
      {"Player", "gold: 5 buy_energy: 3 fast_time_at: -1",
       R"({"gold":"5","fastTimeAt":"-1","buyEnergy":3})"},
      {"UserDataResp", "timestamp: 7 device_id: 4294967295 player: 'ab'",
       R"({"timestamp":"7","deviceId":4294967295,"player":"YWI="})"},
      // Enum-typed fields by value name; a number without a name stays a number.
      {"GetStoreDataReq", "type: StoreCommon", R"({"type":"StoreCommon"})"},
      // Maps as objects with string keys, repeated fields as arrays, the oneof by its member.
      {"GetOfflineIncomeResp",
       "items { gold { gold: 80 gold_delta: 2 } } fruits_num { key: 1 value: 3 }",
       R"({"items":[{"gold":{"gold":"80","goldDelta":2}}],"fruitsNum":{"1":3}})"},
      {"PlantTreeResp", "tree {}", R"({"tree":{}})"},
      {"StartSowResp", "rand_seq: [5, 18446744073709551615]",
       R"({"randSeq":["5","18446744073709551615"]})"},
  };
  for (const JsonCase& c : kCases) {
    SCOPED_TRACE(std::string(c.type) + " {" + c.text + "}");
    auto message = NewMessage(c.type);
    ParseText(c.text, *message);
    const JsonText json = MessageToJson(*message);
    EXPECT_TRUE(json.ok) << json.error;
    EXPECT_EQ(json.text, c.json);
    EXPECT_EQ(json.error, "");
  }
}

TEST(MessageJson, OutOfRangeEnumPrintsItsNumber) {
  auto message = NewMessage("GetStoreDataReq");
  ASSERT_TRUE(message->ParseFromString(FromHex("08 05")));
  EXPECT_EQ(MessageToJson(*message).text, R"({"type":5})");
}

TEST(MessageJson, StringThatIsNotUtf8LosesItsInvalidBytes) {
  auto message = NewMessage("EchoReq");
  message->GetReflection()->SetString(message.get(), message->GetDescriptor()->field(0),
                                      std::string("o\xffk", 3));
  const JsonText json = MessageToJson(*message);
  EXPECT_TRUE(json.ok);
  EXPECT_EQ(json.text, R"({"msg":"ok"})");
}

TEST(MessageJson, FailureComesBackAsResult) {
  // An Any whose type cannot be resolved is one message the printer refuses.
  google::protobuf::Any any;
  any.set_type_url("type.googleapis.com/protocol.NoSuchMessage");
  any.set_value(FromHex("08 01"));
  const JsonText json = MessageToJson(any);
  EXPECT_FALSE(json.ok);
  EXPECT_EQ(json.text, "");
  EXPECT_NE(json.error, "");
}

}  // namespace
}  // namespace protocol::test
