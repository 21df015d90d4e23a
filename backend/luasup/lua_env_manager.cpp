#include "backend/luasup/lua_env_manager.h"

#include <google/protobuf/message.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "backend/api/config.h"
#include "backend/api/consts.h"
#include "backend/log/logger.h"
#include "backend/luasup/lua_self_test.h"
#include "backend/luasup/msg_id_names.h"
#include "backend/luasup/script_classes.h"
#include "backend/luasup/vesk.h"
#include "platform/core/engine_log.h"
#include "platform/core/files.h"
#include "platform/lua/lua_state.h"
#include "protocol/player_db_data.pb.h"

namespace backend {
namespace {

constexpr uintmax_t kMaxScriptBytes = 16 * 1024 * 1024;

std::mutex stateMutex;
std::shared_ptr<platform::LuaState> luaenv;      // guarded by stateMutex
std::optional<platform::LuaRef> sensitiveWords;  // guarded by stateMutex

Err& VeskErr() {
  static Err err;
  return err;
}

// A module name is a path below the script folder ("rules/harvest" is the file
// rules/harvest.lua.out there, as the update manifest allows folders); a name that could leave
// the folder (absolute, an empty part, a ".." part) or end its path early (a NUL) is refused.
bool IsSafeModuleName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) {
    return false;
  }
  size_t start = 0;
  for (;;) {
    const size_t end = name.find('/', start);
    const std::string_view part = std::string_view(name).substr(
        start, end == std::string::npos ? std::string::npos : end - start);
    if (part.empty() || part == "..") {
      return false;
    }
    if (end == std::string::npos) {
      return true;
    }
    start = end + 1;
  }
}

platform::LuaState::ModuleLoader FileLoader(std::filesystem::path folder) {
  return [folder = std::move(folder)](const std::string& name) -> std::optional<std::string> {
    if (!IsSafeModuleName(name)) {
      return std::nullopt;
    }
    std::filesystem::path file = folder / (name + ".lua.out");
    std::error_code error;
    uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > kMaxScriptBytes) {
      return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      return std::nullopt;
    }
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  };
}

platform::LuaValue NamesTable() {
  platform::LuaTable table;
  for (const auto& [id, name] : MsgIdHandlerNames()) {
    table.items[id] = platform::LuaValue(name);
  }
  return platform::LuaValue(table);
}

std::shared_ptr<platform::LuaState> Running() {
  std::lock_guard lock(stateMutex);
  return luaenv;
}

}  // namespace

std::mutex& LuaEnvManager::Lock() {
  static std::mutex lock;
  return lock;
}

std::filesystem::path LuaEnvManager::ScriptFolder() {
  return platform::Files::PersistentDataPath() / "lua";
}

namespace {

// The steps of a start with the given start chunk; extraLoader (when set) is asked for modules
// after the script folder's files.
void Start(std::string_view chunk, platform::LuaState::ModuleLoader extraLoader) {
  try {
    auto state = std::make_shared<platform::LuaState>();
    std::filesystem::path folder = LuaEnvManager::ScriptFolder();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    state->SetGlobal("path", platform::LuaValue(folder.string() + "/?.lua.out;"));
    state->SetGlobal("msgIDHandlerMap", NamesTable());
    state->SetGlobal("IsServer", platform::LuaValue(false));
    state->SetGlobal("Error", platform::LuaValue(ErrorScriptClass()));
    state->SetGlobal("ForegroundHandler", platform::LuaValue(ForegroundHandlerScriptClass()));
    {
      auto lock = state->Lock();
      ::Init(Vesk::RawVesk(), state->Raw());
    }
    state->AddLoader(FileLoader(folder));
    if (extraLoader) {
      state->AddLoader(std::move(extraLoader));
    }
    state->DoString(chunk, "chunk");
    std::optional<platform::LuaRef> words = state->GetGlobalRef("GetSensitiveWords");
    Logger::GetLogger();
    state->SetGlobal("Logger", platform::LuaValue(LoggerScriptClass()));
    std::lock_guard lock(stateMutex);
    luaenv = std::move(state);
    sensitiveWords = std::move(words);
  } catch (const platform::LuaException& failure) {
    platform::EngineLog::Error(failure.what());
    throw;
  }
}

}  // namespace

void LuaEnvManager::Init() {
  if (IsInited()) {
    Destroy();
  }
  if (LuaSelfTest::RunTest) {
    const auto modules = LuaSelfTest::FindTestModules(ScriptFolder());
    Start(LuaSelfTest::Chunk(modules), LuaSelfTest::Loader(modules));
    const std::exception_ptr failure = LuaSelfTest::Run(*Running());
    Destroy();
    if (failure) {
      std::rethrow_exception(failure);
    }
  }
  Start("require 'loader'", {});
}

void LuaEnvManager::Destroy() {
  Config::Destroy();
  if (auto logger = Logger::Current()) {
    logger->Dispose();
  }
  std::shared_ptr<platform::LuaState> state;
  {
    std::lock_guard lock(stateMutex);
    sensitiveWords.reset();
    state = std::move(luaenv);
  }
  // The state goes when the last holder (a running call, a formula view) lets it go.
}

bool LuaEnvManager::IsInited() {
  return Running() != nullptr;
}

std::shared_ptr<platform::LuaState> LuaEnvManager::State() {
  return Running();
}

Error LuaEnvManager::dispatch(int32_t msgId, const google::protobuf::Message& req,
                              google::protobuf::Message& resp, int64_t ts, uint32_t& checkSum) {
  auto state = Running();
  if (!state) {
    return Error(static_cast<int32_t>(Consts::ErrorCode::LuaNotInited),
                 "Lua未初始化，不能调用任何接口, 请检查网络是否正常");
  }
  auto lock = state->Lock();
  std::string request = req.SerializeAsString();
  int32_t length = 0;
  const uint8_t* data =
      HandleMsg(Vesk::RawVesk(), state->Raw(), Consts::Pid(), msgId,
                reinterpret_cast<const uint8_t*>(request.data()),
                static_cast<int32_t>(request.size()), ts, &length, VeskErr().Handle());
  int32_t code = VeskErr().Code();
  if (code == -1) {
    throw platform::LuaException(VeskErr().Msg());
  }
  Error result = code == 0 ? Error::Ok() : Error(code, VeskErr().Msg());
  if (data != nullptr && length > 0 &&
      !resp.MergeFromString(std::string(reinterpret_cast<const char*>(data), length))) {
    // The scripts answered: what fails here is the client's reading, not a script.
    throw std::runtime_error("the rules' response does not decode as " + resp.GetTypeName());
  }
  checkSum = VeskErr().CRC();
  return result;
}

int LuaEnvManager::serializePlayerData(protocol::Player& player) {
  auto state = Running();
  if (!state) {
    throw platform::LuaException("the Lua runtime is not running");
  }
  auto lock = state->Lock();
  int32_t length = 0;
  const uint8_t* data =
      SerializeUser(Vesk::RawVesk(), state->Raw(), Consts::Pid(), &length, VeskErr().Handle());
  if (VeskErr().Code() != 0) {
    std::string msg = VeskErr().Msg();
    platform::EngineLog::Error(msg);
    throw platform::LuaException(msg);
  }
  if (length > 0 &&
      !player.MergeFromString(std::string(reinterpret_cast<const char*>(data), length))) {
    throw platform::LuaException("the rules' player record does not decode");
  }
  return 0;
}

int LuaEnvManager::deserializePlayerData(const protocol::Player& player) {
  auto state = Running();
  if (!state) {
    throw platform::LuaException("the Lua runtime is not running");
  }
  auto lock = state->Lock();
  std::string bytes = player.SerializeAsString();
  NewUser(Vesk::RawVesk(), state->Raw(), Consts::Pid(),
          reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()), 1,
          VeskErr().Handle());
  int32_t code = VeskErr().Code();
  if (code != 0) {
    std::string msg = VeskErr().Msg();
    platform::EngineLog::Error(std::to_string(code) + msg);
    throw platform::LuaException(msg);
  }
  return 0;
}

int LuaEnvManager::initPlayer(uint64_t /*seed*/) {
  return 0;
}

std::vector<std::string> LuaEnvManager::getSensitiveWords() {
  auto state = Running();
  if (!state) {
    return {};
  }
  auto lock = state->Lock();
  platform::LuaArgs results;
  try {
    std::lock_guard guard(stateMutex);
    if (!sensitiveWords || !sensitiveWords->IsFunction()) {
      return {};
    }
    results = sensitiveWords->Call({});
  } catch (const platform::LuaException& failure) {
    platform::EngineLog::Error(failure.what());
    return {};
  }
  std::vector<std::string> words;
  if (!results.empty()) {
    const auto& items = results[0].AsTable().items;
    for (int64_t i = 1; items.count(i) != 0; ++i) {
      words.push_back(items.at(i).ToText());
    }
  }
  return words;
}

}  // namespace backend
