#include "backend/luasup/lua_self_test.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "backend/api/server_time.h"
#include "platform/core/application.h"
#include "platform/core/engine_log.h"

namespace backend {
namespace {

constexpr std::string_view kTestSuffix = "_test.lua";
constexpr uintmax_t kMaxScriptBytes = 16 * 1024 * 1024;

// The names of the state's globals that begin with "Test", sorted.
constexpr const char* kTestNames = R"(
local names = {}
for name in pairs(_G) do
  if type(name) == 'string' and name:sub(1, 4) == 'Test' then
    names[#names + 1] = name
  end
end
table.sort(names)
return names
)";

std::string Joined(const platform::LuaArgs& values) {
  std::string text;
  for (const auto& value : values) {
    if (!text.empty()) {
      text += ' ';
    }
    text += value.ToText();
  }
  return text;
}

// Why a global that should be a test is none.
std::string NotAFunction(const platform::LuaValue& value) {
  const char* kind = value.IsNil()      ? "nil"
                     : value.IsBool()   ? "a boolean"
                     : value.IsNumber() ? "a number"
                     : value.IsString() ? "a string"
                     : value.IsTable()  ? "a table"
                                        : "an object";
  return std::string("is not a function but ") + kind;
}

void CallTest(platform::LuaState& state, const std::string& name, const platform::LuaValue& sup) {
  std::optional<platform::LuaRef> test = state.GetGlobalRef(name);
  if (!test || !test->IsFunction()) {
    platform::EngineLog::Log(name + " " + NotAFunction(state.GetGlobal(name)));
    return;
  }
  test->Call({sup});
}

}  // namespace

std::vector<LuaSelfTest::Module> LuaSelfTest::FindTestModules(const std::filesystem::path& folder) {
  std::vector<Module> modules;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    const std::string file = it->path().filename().string();
    if (it->is_symlink() || !it->is_regular_file() || file.size() <= kTestSuffix.size() ||
        !file.ends_with(kTestSuffix)) {
      continue;
    }
    std::string name = it->path().lexically_relative(folder).generic_string();
    name.resize(name.size() - std::string_view(".lua").size());
    std::replace(name.begin(), name.end(), '/', '.');
    modules.push_back({std::move(name), it->path()});
  }
  std::sort(modules.begin(), modules.end(),
            [](const Module& a, const Module& b) { return a.name < b.name; });
  return modules;
}

std::string LuaSelfTest::Chunk(const std::vector<Module>& modules) {
  std::string chunk = "require 'loader'";
  for (const Module& module : modules) {
    // Lua's long brackets keep any name as it is.
    chunk += "\nrequire [==[" + module.name + "]==]";
  }
  return chunk;
}

platform::LuaState::ModuleLoader LuaSelfTest::Loader(std::vector<Module> modules) {
  return [modules = std::move(modules)](const std::string& name) -> std::optional<std::string> {
    const auto found = std::find_if(modules.begin(), modules.end(),
                                    [&name](const Module& module) { return module.name == name; });
    if (found == modules.end()) {
      return std::nullopt;
    }
    std::error_code error;
    if (std::filesystem::file_size(found->file, error) > kMaxScriptBytes || error) {
      return std::nullopt;
    }
    std::ifstream in(found->file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return in ? std::optional<std::string>(bytes.str()) : std::nullopt;
  };
}

std::exception_ptr LuaSelfTest::Run(platform::LuaState& state) {
  try {
    const int64_t nowMs = ServerTime::GetServerTime();
    state.SetGlobal("nowTimestamp", platform::LuaValue(nowMs < 0 ? nowMs : nowMs / 1000));
    state.SetGlobal("nowTimestampMs", platform::LuaValue(nowMs));
    const platform::LuaValue sup(LuaTestSupScriptObject());
    CallTest(state, "TestSerialize", sup);
    const platform::LuaArgs names = state.DoString(kTestNames, "tests");
    if (!names.empty()) {
      for (const auto& [index, name] : names[0].AsTable().items) {
        platform::EngineLog::Log("Run test: " + name.AsString());
        CallTest(state, name.AsString(), sup);
      }
    }
  } catch (const platform::LuaException& failure) {
    platform::EngineLog::Error(failure.what());
    return std::current_exception();
  }
  return nullptr;
}

std::shared_ptr<const platform::LuaClass> LuaTestSupScriptObject() {
  auto sup = std::make_shared<platform::LuaClass>();
  sup->name = "LuaTestSup";
  sup->methods["Log"] = [](const platform::LuaArgs& values) {
    platform::EngineLog::Log(Joined(values));
    return platform::LuaArgs{};
  };
  sup->methods["Fatal"] = [](const platform::LuaArgs& values) {
    platform::EngineLog::Log(Joined(values));
    if (platform::Application::Exists()) {
      platform::Application::Current().Quit(1);
    }
    return platform::LuaArgs{};
  };
  return sup;
}

}  // namespace backend
