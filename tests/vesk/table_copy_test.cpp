#include "standin/vesk/table_copy.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/lua/lua_state.h"

extern "C" {
#include <lua.h>
}

namespace standin {
namespace {

// The scripts' own copy, which the native one stands in for; a walk that writes a value out in
// its pairs order, so that two copies compare equal only when laid out alike; and one that
// writes it out sorted, for the content alone.
constexpr const char* kHelpers = R"(
function luaCopy(value)
  if type(value) ~= "table" then return value end
  local result = {}
  for k, v in pairs(value) do result[k] = luaCopy(v) end
  return result
end
function dump(value)
  if type(value) ~= "table" then return tostring(value) end
  local parts = {}
  for k, v in pairs(value) do parts[#parts + 1] = tostring(k) .. "=" .. dump(v) end
  return "{" .. table.concat(parts, ",") .. "}"
end
function sorted(value)
  if type(value) ~= "table" then return tostring(value) end
  local parts = {}
  for k, v in pairs(value) do parts[#parts + 1] = tostring(k) .. "=" .. sorted(v) end
  table.sort(parts)
  return "{" .. table.concat(parts, ",") .. "}"
end
)";

class TableCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lua_State* L = lua_.Raw();
    lua_pushcfunction(L, CopyValue);
    lua_setglobal(L, "NativeCopy");
    lua_.DoString(kHelpers, "helpers");
  }
  std::string Run(const std::string& chunk) {
    lua_.DoString(chunk, "case");
    return lua_.GetGlobal("result").ToText();
  }

  platform::LuaState lua_;
};

TEST_F(TableCopyTest, CopiesLikeTheScriptsCopyInTheSameOrder) {
  const char* const kValues[] = {
      "{}",
      "{gold = 5, name = 'x', flag = true, ratio = 0.5}",
      "{1, 2, 3, [10] = 4, [-1] = 5, key = {nested = {deeper = {}}}}",
      "{planting_trees = {[3] = {type = 3, level = 2}, [7] = {type = 7}}, list = {9, 8, 7}}",
  };
  for (const char* value : kValues) {
    std::string chunk = std::string("local v = ") + value +
                        "\nresult = tostring(dump(NativeCopy(v)) == dump(luaCopy(v)) and "
                        "sorted(NativeCopy(v)) == sorted(v))";
    EXPECT_EQ(Run(chunk), "true") << value;
  }
}

TEST_F(TableCopyTest, TheCopySharesNoTableAndKeepsNoMetatable) {
  EXPECT_EQ(Run("local inner = {a = 1}\n"
                "local v = setmetatable({inner = inner, again = inner}, {__index = inner})\n"
                "local c = NativeCopy(v)\n"
                "c.inner.a = 2\n"
                "result = tostring(inner.a == 1 and c.inner ~= c.again and c.again.a == 1 and "
                "getmetatable(c) == nil and c.b == nil)"),
            "true");
}

TEST_F(TableCopyTest, WithLevelsOnlyThatManyLevelsAreCopied) {
  EXPECT_EQ(
      Run("local inner = {deeper = {x = 1}}\n"
          "local v = {inner = inner, n = 2, [5] = 'five'}\n"
          "local one, two = NativeCopy(v, 1), NativeCopy(v, 2)\n"
          "result = tostring(one ~= v and one.inner == inner and dump(one) == dump(luaCopy(v)) "
          "and two.inner ~= inner and two.inner.deeper == inner.deeper and "
          "NativeCopy(v, 0) == v)"),
      "true");
}

TEST_F(TableCopyTest, OtherValuesComeBackAsTheyAre) {
  EXPECT_EQ(Run("local f = function() end\n"
                "result = tostring(NativeCopy(nil) == nil and NativeCopy(3) == 3 and "
                "NativeCopy('s') == 's' and NativeCopy(f) == f and NativeCopy(false) == false)"),
            "true");
}

TEST_F(TableCopyTest, ATableWithPairsIsWalkedThroughIt) {
  EXPECT_EQ(Run("local shown = {x = {1}}\n"
                "local v = setmetatable({hidden = 1}, {__pairs = function() "
                "return next, shown, nil end})\n"
                "local c = NativeCopy(v)\n"
                "result = tostring(c.hidden == nil and c.x[1] == 1 and c.x ~= shown.x and "
                "dump(c) == dump(luaCopy(v)))"),
            "true");
}

TEST_F(TableCopyTest, ACycleIsAnErrorNotACrash) {
  EXPECT_EQ(Run("local v = {}\nv.self = v\n"
                "result = tostring(not pcall(NativeCopy, v))"),
            "true");
}

}  // namespace
}  // namespace standin
