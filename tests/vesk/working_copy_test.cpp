/*
 * Checks the scripts' working copy of a record: an operation writes through a view, and only the
 * tables on the path of a write are copied while the rest stay shared with the old record. The
 * cases are Lua snippets pasted into a call of the helper `run`, which opens the copy, runs the
 * operation, turns its answer into plain tables, takes the resulting record and evaluates the
 * check. The suite runs twice, with the native functions installed and with the scripts alone, and
 * both must give the same results.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/lua/lua_state.h"
#include "standin/vesk/table_copy.h"
#include "standin/vesk/working_views.h"
#include "tests/support/temp_dir.h"

extern "C" {
#include <lua.h>
}

namespace standin {
namespace {

std::optional<std::string> ReadRule(const std::string& name) {
  std::ifstream in(testing_support::SourceDir() / "standin/rules" / (name + ".lua"));
  if (!in) {
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A record, an operation's work on it through the working copy, and a check of the record the
// work leaves (`new`) beside the record as it was (`old`), which `before` holds as text in its
// pairs order, so that a changed layout shows too.
constexpr const char* kHelpers = R"(
working = require("working_copy")
function dump(value)
  if type(value) ~= "table" then return tostring(value) end
  local parts = {}
  for k, v in pairs(value) do parts[#parts + 1] = tostring(k) .. "=" .. dump(v) end
  return "{" .. table.concat(parts, ",") .. "}"
end
function record()
  return { gold = 5, trees = { [1] = { level = 1, at = 10 }, [2] = { level = 3, at = 20 } },
           list = { 7, 8, 9 }, settings = { a = 1, b = 2, c = 3 }, store = { items = { { n = 1 } } } }
end
function run(operation, check)
  old = record()
  before = dump(old)
  local work, view = working.open(old)
  answer = working.plain(operation(view))
  new = working.result(work)
  return dump(old) == before and check()
end
)";

// The snippets are pasted into Lua source as they stand, so `operation` must be a whole function
// expression and `check` something that can follow `return`. The name also labels the Lua chunk
// and the failure message.
struct Case {
  const char* name;
  const char* operation;  // function(p) ... end, returns the answer
  const char* check;      // an expression over old, new and answer
};

// Tables are compared by identity, so `==` tells a shared table from a copy. Writing
// trees[2].level copies the record, `trees` and trees[2], but leaves trees[1], `list` and `store`
// the very same tables. In the list case 7 + 8 + 9 gives 24; 10 is then added and the sort turns
// the list into 10, 9, 8, 7, so the first is 10 and the fourth 7. In the cleared-key case the
// first step removes all three settings, so the walk must end with one key seen.
const Case kCases[] = {
    {"ALeftAloneRecordIsTheRecord", "function(p) local x = p.trees[1].level; return {} end",
     "new == old"},
    {"AWriteCopiesItsPathAndSharesTheRest", "function(p) p.trees[2].level = 4; return {} end",
     "new ~= old and new.trees[2].level == 4 and new.trees[1] == old.trees[1] and "
     "new.list == old.list and new.store == old.store and old.trees[2].level == 3"},
    {"AssigningTheSameValueCopiesNothing",
     "function(p) p.gold = 5; p.trees = p.trees; p.trees[1].level = 1; return {} end",
     "new == old"},
    {"AnAnswerHoldsTheChangedTables",
     "function(p) local t = p.trees[1]; t.at = 99; return { tree = t, trees = { p.trees[2] } } end",
     "answer.tree == new.trees[1] and answer.tree.at == 99 and answer.trees[1] == old.trees[2] and "
     "getmetatable(answer.tree) == nil"},
    {"PairsWalksEveryKeyWhileItsValuesAreWritten",
     "function(p) local n = 0; for k, t in pairs(p.trees) do t.at = 0; n = n + k end "
     "return { n = n } end",
     "answer.n == 3 and new.trees[1].at == 0 and new.trees[2].at == 0 and old.trees[1].at == 10"},
    {"PairsSkipsAKeyClearedInTheWalk",
     "function(p) local seen = 0; for k in pairs(p.settings) do seen = seen + 1; "
     "p.settings.a, p.settings.b, p.settings.c = nil, nil, nil end return { seen = seen } end",
     "answer.seen == 1 and next(new.settings) == nil and old.settings.b == 2"},
    {"LengthIpairsAndTheTableLibrary",
     "function(p) local sum = 0; for _, v in ipairs(p.list) do sum = sum + v end "
     "table.insert(p.list, 10); table.sort(p.list, function(a, b) return a > b end) "
     "return { sum = sum, n = #p.list } end",
     "answer.sum == 24 and answer.n == 4 and new.list[1] == 10 and new.list[4] == 7 and "
     "#old.list == 3"},
    {"AStoredTableIsTheOperationsOwnAndWrittenInPlace",
     "function(p) local t = { level = 1 }; p.trees[3] = t; p.trees[3].level = 2; t.at = 5 "
     "return { tree = t } end",
     "new.trees[3] == answer.tree and answer.tree.level == 2 and answer.tree.at == 5 and "
     "old.trees[3] == nil"},
    {"AStoredTableTakesTheTablesOfItsViews",
     "function(p) p.moved = { trees = p.trees, first = p.trees[1] }; return {} end",
     "new.moved.trees == old.trees and new.moved.first == old.trees[1] and "
     "getmetatable(new.moved.trees) == nil"},
    {"AReplacedTableIsNoLongerPartOfTheRecord",
     "function(p) local t = p.trees[1]; p.trees[1] = { level = 9 }; t.level = 2; return {} end",
     "new.trees[1].level == 9 and old.trees[1].level == 1"},
    {"ANewKeyAndARemovedKey", "function(p) p.settings.d = 4; p.settings.a = nil; return {} end",
     "new.settings.d == 4 and new.settings.a == nil and old.settings.a == 1 and "
     "old.settings.d == nil"},
    {"AFailedOperationLeavesTheRecord",
     "function(p) p.gold = 1; p.trees[1].level = 7; p.list[1] = 0; return {} end",
     "old.gold == 5 and old.trees[1].level == 1 and old.list[1] == 7"},
};

class WorkingCopyTest : public ::testing::TestWithParam<bool> {
 protected:
  // The native functions are made globals before the helpers chunk requires working_copy, so they
  // are there when that module loads. Without them the same module has to work on its own.
  void SetUp() override {
    if (GetParam()) {
      // lua_setglobal pops the function pushed here, so the stack is left as it was.
      lua_pushcfunction(lua_.Raw(), CopyValue);
      lua_setglobal(lua_.Raw(), "NativeCopy");
      OpenWorkingViews(lua_.Raw());
    }
    lua_.AddLoader(ReadRule);
    lua_.DoString(kHelpers, "helpers");
  }

  platform::LuaState lua_;
};

// The same with the library's native views and copy, and with the scripts' own.
TEST_P(WorkingCopyTest, AnOperationSeesTheRecordAndChangesOnlyItsCopies) {
  // The cases share one Lua state, yet do not affect one another's data: `run` builds a new record
  // and sets `old`, `before`, `answer` and `new` afresh.
  for (const Case& c : kCases) {
    // The check is wrapped in a function so that it is evaluated inside `run`, after `new` and
    // `answer` are set; as a plain argument it would be evaluated before the operation ran.
    // `tostring` makes a false or nil outcome readable text too.
    lua_.DoString(std::string("result = tostring(run(") + c.operation + ", function() return " +
                      c.check + " end))",
                  c.name);
    // A failed expectation does not stop the loop, so one run reports all the cases that fail; a
    // Lua error in a snippet is not a result of this kind.
    EXPECT_EQ(lua_.GetGlobal("result").ToText(), "true") << c.name;
  }
}

// Bool() supplies false and true; the function turns them into the readable suffixes Scripts and
// Native in the test names.
INSTANTIATE_TEST_SUITE_P(Copies, WorkingCopyTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Native" : "Scripts"; });

}  // namespace
}  // namespace standin
