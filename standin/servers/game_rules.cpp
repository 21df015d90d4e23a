/*
 * Runs the game's Lua rules on the server. Load prepares one Lua state, host and error object and
 * runs the script "loader"; after that a player is loaded from a record, handles messages, and can
 * be exported or released, each time by pid. These player calls share the error object, so each of
 * them holds the state's lock from before the call until its result has been read.
 */
#include "standin/servers/game_rules.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/lua/lua_exception.h"
#include "platform/lua/lua_state.h"
#include "platform/lua/lua_value.h"
#include "protocol/gs.pb.h"
#include "standin/vesk/vesk_api.h"

namespace standin {
namespace {

constexpr uintmax_t kMaxScriptBytes = 16 * 1024 * 1024;

// A module must be a plain name directly in the script folder: "a.b" is looked up as "a.b.lua",
// while a slash, a backslash, ".." or a NUL character is refused.
bool IsSafeModuleName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find("..") == std::string::npos &&
         name.find('\0') == std::string::npos;
}

platform::LuaValue NamesTable() {
  platform::LuaTable table;
  const auto* type = protocol::BizMsgType_descriptor();
  for (int i = 0; i < type->value_count(); ++i) {
    if (type->value(i)->number() > 2) {
      table.items[type->value(i)->number()] = platform::LuaValue(type->value(i)->name());
    }
  }
  return platform::LuaValue(table);
}

// The rules library has no release of a host: each stays reachable for the process.
void* NewHost() {
  static std::mutex mutex;
  static auto* hosts = new std::vector<void*>();  // never destroyed, so it stays reachable
  std::lock_guard lock(mutex);
  hosts->push_back(NewVesk());
  return hosts->back();
}

}  // namespace

std::unique_ptr<GameRules> GameRules::Load(const std::filesystem::path& scriptDir,
                                           std::string* error) {
  std::unique_ptr<GameRules> rules(new GameRules());
  try {
    rules->state_ = std::make_shared<platform::LuaState>();
    // The globals are set before Init and the loader script run, so that code run by either can
    // find them.
    rules->state_->SetGlobal("msgIDHandlerMap", NamesTable());
    rules->state_->SetGlobal("IsServer", platform::LuaValue(true));
    rules->host_ = NewHost();
    rules->err_ = ErrNew();
    {
      auto lock = rules->state_->Lock();
      ::Init(rules->host_, rules->state_->Raw());
    }
    // scriptDir is captured by value because the loader stays with the state after Load returns.
    rules->state_->AddLoader([scriptDir](const std::string& name) -> std::optional<std::string> {
      if (!IsSafeModuleName(name)) {
        return std::nullopt;
      }
      const std::filesystem::path file = scriptDir / (name + ".lua");
      std::error_code failed;
      // file_size sets failed, so it has to be evaluated first. A file of exactly 16777216 bytes
      // still loads.
      if (std::filesystem::file_size(file, failed) > kMaxScriptBytes || failed) {
        return std::nullopt;
      }
      std::ifstream in(file, std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      // The stream is false if the file could not be opened. An empty file gives an empty string,
      // not nullopt, since inserting nothing marks only bytes as failed.
      return in ? std::optional<std::string>(bytes.str()) : std::nullopt;
    });
    rules->state_->DoString("require 'loader'", "loader");
  } catch (const platform::LuaException& failure) {
    *error = std::string("rule scripts: ") + failure.what();
    // Leaving here destroys the half-built rules, and the destructor's null test covers a failure
    // before the error object was made.
    return nullptr;
  }
  return rules;
}

GameRules::~GameRules() {
  if (err_ != nullptr) {
    ErrRelease(err_);
  }
}

GameRules::Outcome GameRules::LoadPlayer(uint64_t pid, const std::string& record) {
  auto lock = state_->Lock();
  NewUser(host_, state_->Raw(), pid, reinterpret_cast<const uint8_t*>(record.data()),
          static_cast<int32_t>(record.size()), 1, err_);
  // The message is copied into the outcome while the lock is held, since the next call reuses
  // err_. The last member stays 0 because only Handle reads a CRC.
  const char* msg = ErrGetMsg(err_);
  return {ErrGetCode(err_), msg != nullptr ? msg : "", 0};
}

GameRules::Outcome GameRules::Handle(uint64_t pid, int32_t msgId, const std::string& request,
                                     int64_t ts) {
  auto lock = state_->Lock();
  int32_t length = 0;
  HandleMsg(host_, state_->Raw(), pid, msgId, reinterpret_cast<const uint8_t*>(request.data()),
            static_cast<int32_t>(request.size()), ts, &length, err_);
  const char* msg = ErrGetMsg(err_);
  return {ErrGetCode(err_), msg != nullptr ? msg : "", ErrGetCRC(err_)};
}

// nullopt means the rules reported an error; an empty string means they succeeded but gave no
// bytes.
std::optional<std::string> GameRules::Export(uint64_t pid) {
  auto lock = state_->Lock();
  int32_t length = 0;
  const uint8_t* data = SerializeUser(host_, state_->Raw(), pid, &length, err_);
  if (ErrGetCode(err_) != 0) {
    return std::nullopt;
  }
  if (data == nullptr || length <= 0) {
    return std::string();
  }
  return std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
}

void GameRules::Release(uint64_t pid) {
  auto lock = state_->Lock();
  ReleaseUser(host_, state_->Raw(), pid, err_);
}

// A name that is not found and a value that is not a number both give nullopt.
std::optional<double> GameRules::ConfigNumber(const std::string& name) {
  const platform::LuaValue config = state_->GetGlobal("config");
  const platform::LuaValue* value = config.Field(name);
  if (value == nullptr || !value->IsNumber()) {
    return std::nullopt;
  }
  return value->AsNumber();
}

}  // namespace standin
