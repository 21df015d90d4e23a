#include "platform/lua/lua_state.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(LuaStateTest, GlobalsRoundTripThroughTheState) {
  LuaState lua;
  LuaTable table;
  table.fields["name"] = LuaValue("farm");
  table.items[1] = LuaValue(int64_t{7});
  table.items[2] = LuaValue(2.5);
  lua.SetGlobal("t", LuaValue(table));
  lua.SetGlobal("flag", LuaValue(true));
  lua.DoString("copy = { n = t.name .. '!', a = t[1] + 1, b = t[2] * 2, f = flag }", "chunk");

  LuaValue copy = lua.GetGlobal("copy");
  EXPECT_EQ(copy.Field("n")->AsString(), "farm!");
  EXPECT_EQ(copy.Field("a")->AsInteger(), 8);
  EXPECT_DOUBLE_EQ(copy.Field("b")->AsNumber(), 5.0);
  EXPECT_TRUE(copy.Field("f")->AsBool());
  EXPECT_TRUE(lua.GetGlobal("missing").IsNil());
}

TEST(LuaStateTest, ScriptErrorsBecomeExceptionsWithTheirTrace) {
  LuaState lua;
  try {
    lua.DoString("local function f() error('broken rule') end f()", "chunk");
    FAIL() << "no exception";
  } catch (const LuaException& failure) {
    EXPECT_NE(std::string(failure.what()).find("broken rule"), std::string::npos);
    EXPECT_NE(failure.StackTrace().find("stack traceback"), std::string::npos);
  }
  EXPECT_THROW(lua.DoString("this is not lua", "chunk"), LuaException);
  // The state stays usable after a failure.
  EXPECT_EQ(lua.DoString("return 1 + 1", "chunk").at(0).AsInteger(), 2);
}

TEST(LuaStateTest, OnlyTheSafeLibrariesAreThere) {
  LuaState lua;
  const char* absent[] = {
      "io",        "debug",     "dofile",          "loadfile", "os.execute",
      "os.remove", "os.getenv", "package.loadlib", "os.exit",  "package.searchpath"};
  for (const char* name : absent) {
    std::string chunk = std::string("return ") + name + " == nil";
    EXPECT_TRUE(lua.DoString(chunk, "chunk").at(0).AsBool()) << name;
  }
  EXPECT_TRUE(lua.DoString("return os.time() > 0 and string.format('%d', 3) == '3'", "chunk")
                  .at(0)
                  .AsBool());
  // A precompiled chunk is refused by load, text still loads.
  LuaArgs results = lua.DoString(
      "local f, err = load(string.dump(function() return 1 end)) "
      "return f == nil, load('return 5')()",
      "chunk");
  EXPECT_TRUE(results.at(0).AsBool());
  EXPECT_EQ(results.at(1).AsInteger(), 5);
}

TEST(LuaStateTest, ModulesComeFromTheLoadersOnlyAsText) {
  LuaState lua;
  lua.AddLoader([](const std::string& name) -> std::optional<std::string> {
    if (name == "a.b") {
      return "return { value = 42 }";
    }
    if (name == "compiled") {
      return std::string("\x1bLua", 4);
    }
    return std::nullopt;
  });
  EXPECT_EQ(lua.DoString("return require('a.b').value", "chunk").at(0).AsInteger(), 42);
  EXPECT_THROW(lua.DoString("require('compiled')", "chunk"), LuaException);
  EXPECT_THROW(lua.DoString("require('string_missing')", "chunk"), LuaException);
}

TEST(LuaStateTest, ExposedClassesReachBackEndCode) {
  LuaState lua;
  auto calls = std::make_shared<std::vector<std::string>>();
  auto value = std::make_shared<int64_t>(3);
  auto object = std::make_shared<LuaClass>();
  object->name = "Thing";
  object->methods["Say"] = [calls](const LuaArgs& args) {
    std::string line;
    for (const LuaValue& arg : args) {
      line += arg.ToText() + "|";
    }
    calls->push_back(line);
    return LuaArgs{LuaValue(int64_t{1})};
  };
  object->methods["Fail"] = [](const LuaArgs&) -> LuaArgs { throw LuaException("refused"); };
  object->properties["Value"] = {[value] { return LuaValue(*value); },
                                 [value](const LuaValue& v) { *value = v.AsInteger(); }};
  object->properties["Fixed"] = {[] { return LuaValue("x"); }, nullptr};
  lua.SetGlobal("Thing", LuaValue(std::shared_ptr<const LuaClass>(object)));

  lua.DoString("Thing.Say('a', 1) Thing:Say(nil, true) Thing.Value = Thing.Value + 4", "chunk");
  ASSERT_EQ(calls->size(), 2u);
  EXPECT_EQ((*calls)[0], "a|1|");
  EXPECT_EQ((*calls)[1], "nil|true|");
  EXPECT_EQ(*value, 7);
  EXPECT_THROW(lua.DoString("Thing.Fixed = 'y'", "chunk"), LuaException);
  EXPECT_TRUE(lua.DoString("return pcall(Thing.Fail) == false", "chunk").at(0).AsBool());
}

TEST(LuaStateTest, TableFunctionsAreCalledWithTheTableAsSelf) {
  LuaState lua;
  lua.DoString("cfg = { base = 10, cost = function(self, t, l) return self.base * t + l end }",
               "chunk");
  std::optional<LuaRef> cfg = lua.GetGlobalRef("cfg");
  ASSERT_TRUE(cfg.has_value());
  EXPECT_DOUBLE_EQ(cfg->CallMethod("cost", {LuaValue(2.0), LuaValue(3.0)}).at(0).AsNumber(), 23);
  try {
    cfg->CallMethod("missing", {});
    FAIL() << "no exception";
  } catch (const LuaException& failure) {
    EXPECT_STREQ(failure.what(), "no such function missing");
  }
  EXPECT_FALSE(lua.GetGlobalRef("none").has_value());
}

TEST(LuaStateTest, ReferencesOutlivingTheStateFailCleanly) {
  std::optional<LuaRef> ref;
  {
    LuaState lua;
    lua.DoString("f = function() return 1 end", "chunk");
    ref = lua.GetGlobalRef("f");
  }
  EXPECT_FALSE(ref->IsFunction());
  EXPECT_THROW(ref->Call({}), LuaException);
}

TEST(LuaStateTest, CyclicTablesCopyWithoutLooping) {
  LuaState lua;
  lua.DoString("t = { x = 1 } t.self = t", "chunk");
  LuaValue t = lua.GetGlobal("t");
  EXPECT_EQ(t.Field("x")->AsInteger(), 1);
  EXPECT_TRUE(t.Field("self")->IsTable());
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(LuaStateTest, GlobalsGuardedByMetamethodsStillWork) {
  LuaState lua;
  lua.DoString(
      "setmetatable(_G, { __index = function() error('no read') end, "
      "__newindex = function() error('no write') end })",
      "chunk");
  lua.SetGlobal("fresh", LuaValue(int64_t{5}));
  EXPECT_EQ(lua.GetGlobal("fresh").AsInteger(), 5);
  EXPECT_TRUE(lua.GetGlobal("absent").IsNil());
  EXPECT_FALSE(lua.GetGlobalRef("absent").has_value());
}

}  // namespace
}  // namespace platform
