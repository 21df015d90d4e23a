#pragma once

#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/lua/lua_state.h"
#include "platform/lua/lua_value.h"

namespace backend {

// The scripts' self-test start. With RunTest set (nothing in the system sets it), the runtime's
// start first runs once with the test modules as well, runs their tests, stops, and only then
// starts as usual. A test module is a file below the script folder whose name ends in
// "_test.lua", named by its path there without ".lua" and with "/" turned into "."
// ("rules/harvest_test.lua" is the module "rules.harvest_test").
class LuaSelfTest {
 public:
  static inline bool RunTest = false;

  struct Module {
    std::string name;
    std::filesystem::path file;
    bool operator==(const Module&) const = default;
  };
  // The test modules below folder in name order; links are not followed.
  static std::vector<Module> FindTestModules(const std::filesystem::path& folder);
  // The start chunk: "require 'loader'", then one require per module, one a line.
  static std::string Chunk(const std::vector<Module>& modules);
  // A module loader that knows exactly these modules.
  static platform::LuaState::ModuleLoader Loader(std::vector<Module> modules);

  // Runs the tests of a started state: sets nowTimestamp and nowTimestampMs (the server time in
  // seconds and in ms), calls TestSerialize with a LuaTestSup, then every global whose name
  // begins with "Test", in name order, each after "Run test: NAME" in the engine's log. A global
  // that is no function is logged as "NAME REASON" and skipped. A test that fails ends the run:
  // its error goes to the engine's error log and is returned, to fail the start.
  static std::exception_ptr Run(platform::LuaState& state);
};

// LuaTestSup, the helper handed to every test: Log(values...) writes the values' texts joined
// by one blank to the engine's log; Fatal(values...) does the same, then ends the running
// application with exit code 1.
std::shared_ptr<const platform::LuaClass> LuaTestSupScriptObject();

}  // namespace backend
