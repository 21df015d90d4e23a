#include "platform/core/json.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace records {

// A reply record as a caller would declare it, with its defaults.
struct Server {
  std::string address = "none";
  int32_t port = -1;
};

struct Reply {
  int32_t code = 7;
  std::string msg = "default";
  bool flag = true;
  uint32_t uid = 5;
  int64_t time = 9;
  double ratio = 0.5;
  std::vector<Server> servers;
  std::optional<Server> main;
  std::map<std::string, std::string> texts;
};

bool ReadJson(const platform::Json& json, Server& server) {
  if (!json.is_object()) {
    return false;
  }
  platform::ReadField(json, "address", server.address);
  platform::ReadField(json, "port", server.port);
  return true;
}

bool ReadJson(const platform::Json& json, Reply& reply) {
  if (!json.is_object()) {
    return false;
  }
  platform::ReadField(json, "code", reply.code);
  platform::ReadField(json, "msg", reply.msg);
  platform::ReadField(json, "flag", reply.flag);
  platform::ReadField(json, "uid", reply.uid);
  platform::ReadField(json, "time", reply.time);
  platform::ReadField(json, "ratio", reply.ratio);
  platform::ReadField(json, "servers", reply.servers);
  platform::ReadField(json, "main", reply.main);
  platform::ReadField(json, "texts", reply.texts);
  return true;
}

}  // namespace records

namespace platform {
namespace {

records::Reply Read(std::string_view text) {
  records::Reply reply;
  const auto json = ParseJson(text);
  EXPECT_TRUE(json.has_value()) << text;
  if (json) {
    ReadValue(*json, reply);
  }
  return reply;
}

TEST(JsonTest, FullRecordReads) {
  const auto reply = Read(R"({"code":0,"msg":"ok","flag":false,"uid":4294967295,
      "time":-9007199254740993,"ratio":2,"servers":[{"address":"a","port":1},{"port":2}],
      "main":{"address":"m"},"texts":{"En":"Hi","Zh_Hans":"你好"}})");
  EXPECT_EQ(reply.code, 0);
  EXPECT_EQ(reply.msg, "ok");
  EXPECT_FALSE(reply.flag);
  EXPECT_EQ(reply.uid, 4294967295u);
  EXPECT_EQ(reply.time, -9007199254740993);
  EXPECT_DOUBLE_EQ(reply.ratio, 2);
  ASSERT_EQ(reply.servers.size(), 2u);
  EXPECT_EQ(reply.servers[1].address, "none") << "missing field keeps its default";
  EXPECT_EQ(reply.servers[1].port, 2);
  ASSERT_TRUE(reply.main.has_value());
  EXPECT_EQ(reply.main->port, -1);
  EXPECT_EQ(reply.texts.at("Zh_Hans"), "你好");
}

TEST(JsonTest, MissingAndMistypedFieldsKeepTheirDefaults) {
  const struct {
    const char* text;
  } cases[] = {
      {"{}"},
      {R"({"code":"0","msg":1,"flag":0,"uid":-1,"time":1.5,"ratio":"x"})"},
      {R"({"code":2147483648,"uid":4294967296,"servers":{"a":1},"main":[1],"texts":[]})"},
      {R"({"code":null,"servers":[{"port":1},3],"texts":{"En":1}})"},
      {R"({"code":1e300,"time":1e19})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto reply = Read(c.text);
    const records::Reply defaults;
    EXPECT_EQ(reply.code, defaults.code);
    EXPECT_EQ(reply.msg, defaults.msg);
    EXPECT_EQ(reply.flag, defaults.flag);
    EXPECT_EQ(reply.uid, defaults.uid);
    EXPECT_EQ(reply.time, defaults.time);
    EXPECT_DOUBLE_EQ(reply.ratio, defaults.ratio);
    EXPECT_TRUE(reply.servers.empty()) << "an array with a bad element is not taken";
    EXPECT_FALSE(reply.main.has_value());
    EXPECT_TRUE(reply.texts.empty());
  }
}

TEST(JsonTest, WholeNumbersWrittenWithAFractionReadAsIntegers) {
  const auto reply = Read(R"({"code":3.0,"uid":7.0})");
  EXPECT_EQ(reply.code, 3);
  EXPECT_EQ(reply.uid, 7u);
}

TEST(JsonTest, ParsingNeverThrows) {
  for (const char* text : {"", "{", "{\"a\":}", "[1,2", "nul", "{} {}", "\xff"}) {
    EXPECT_FALSE(ParseJson(text).has_value()) << text;
  }
  EXPECT_TRUE(ParseJson(" {\"a\":1} ").has_value());
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  EXPECT_TRUE(ParseJson(deep).has_value());
}

TEST(JsonTest, OrderedBodiesKeepInsertionOrder) {
  OrderedJson body;
  body["phone"] = "123";
  body["code"] = "9";
  body["account"] = 42;
  EXPECT_EQ(DumpJson(body), R"({"phone":"123","code":"9","account":42})");
  const auto reparsed = ParseOrderedJson(R"({"z":1,"a":2})");
  ASSERT_TRUE(reparsed.has_value());
  EXPECT_EQ(DumpJson(*reparsed), R"({"z":1,"a":2})");
  Json invalid = std::string("bad \xff text");
  EXPECT_EQ(DumpJson(invalid), "\"bad \xef\xbf\xbd text\"");
}

}  // namespace
}  // namespace platform
