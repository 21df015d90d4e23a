#include "platform/lua/lua_record.h"

#include <gtest/gtest.h>

#include "platform/lua/lua_state.h"

namespace platform {
namespace {

struct Stage {
  double target = 0;
  bool repeated = false;
};

void MapLuaFields(LuaRecordReader& reader, Stage& stage) {
  reader("target", stage.target);
  reader("isRepeated", stage.repeated);
}

struct Record {
  double number = 0;
  std::string text;
  std::vector<Stage> stages;
  std::map<int, double> costs;
  std::map<int, Stage> byType;
  std::vector<double> missing;
};

void MapLuaFields(LuaRecordReader& reader, Record& record) {
  reader("number", record.number);
  reader("text", record.text);
  reader("stages", record.stages);
  reader("costs", record.costs);
  reader("byType", record.byType);
  reader("missing", record.missing);
}

TEST(LuaRecordTest, TablesMapOntoRecordsByFieldName) {
  LuaState lua;
  lua.DoString(
      "r = { number = 3, text = 'hi', stages = { { target = 5 }, { target = 9.5, isRepeated = "
      "true }, [4] = { target = 1 } }, costs = { [2] = 10, [7] = 2.5, name = 1 }, byType = { [3] "
      "= { target = 2 } } }",
      "chunk");
  auto record = MapLuaRecord<Record>(lua.GetGlobal("r"));
  EXPECT_DOUBLE_EQ(record.number, 3);
  EXPECT_EQ(record.text, "hi");
  ASSERT_EQ(record.stages.size(), 2u);  // the list ends at the first gap
  EXPECT_DOUBLE_EQ(record.stages[1].target, 9.5);
  EXPECT_TRUE(record.stages[1].repeated);
  EXPECT_FALSE(record.stages[0].repeated);
  EXPECT_EQ(record.costs, (std::map<int, double>{{2, 10}, {7, 2.5}}));
  EXPECT_DOUBLE_EQ(record.byType.at(3).target, 2);
  EXPECT_TRUE(record.missing.empty());
}

TEST(LuaRecordTest, ValuesOfTheWrongKindLeaveTheFieldEmpty) {
  LuaState lua;
  lua.DoString("r = { number = 'three', text = 4, stages = 'x' }", "chunk");
  auto record = MapLuaRecord<Record>(lua.GetGlobal("r"));
  EXPECT_DOUBLE_EQ(record.number, 0);
  EXPECT_EQ(record.text, "");
  EXPECT_TRUE(record.stages.empty());
}

}  // namespace
}  // namespace platform
