#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backend/api/error.h"
#include "platform/lua/lua_exception.h"

namespace google::protobuf {
class Message;
}
namespace protocol {
class Player;
}
namespace platform {
class LuaState;
}

namespace backend {

// Owner of the one Lua state in which the rule scripts run, and of the rules operations. The
// state's lock is taken around every call into the scripts or the rules library; the request
// lock, Lock(), is the gateway's, held for a whole request and always taken before the state's.
//
// Script failures (a Lua error, a rules code of -1) are thrown as platform::LuaException, which
// callers tell apart from a rule error (any other code), returned as the Error of dispatch. A
// response of the rules that does not decode is another failure (std::runtime_error).
class LuaEnvManager {
 public:
  // Starts the runtime from the scripts in ScriptFolder(): globals path, msgIDHandlerMap and
  // IsServer, the rules library bound to the state, the module loader, require 'loader', then
  // the Logger, Error and ForegroundHandler globals. Main thread. A failure is logged, leaves the
  // runtime stopped, and is thrown as LuaException.
  static void Init();
  // Stops it: forgets the configuration views, disposes the logger and the state. Main thread.
  static void Destroy();
  static bool IsInited();

  static std::mutex& Lock();

  // The persistent data folder + "/lua"; its files are named <module>.lua.out, a module being
  // its path below the folder ("rules/harvest").
  static std::filesystem::path ScriptFolder();

  // Handles one message for Consts::Pid(): Error::Ok(), or a rule error with the response still
  // filled; the check sum of the operation goes to checkSum. Not running: LuaNotInited.
  static Error dispatch(int32_t msgId, const google::protobuf::Message& req,
                        google::protobuf::Message& resp, int64_t ts, uint32_t& checkSum);
  // Fills player with the rules' current record of Consts::Pid(). Returns 0.
  static int serializePlayerData(protocol::Player& player);
  // Loads player into the rules as Consts::Pid()'s record. Returns 0.
  static int deserializePlayerData(const protocol::Player& player);
  // Nothing to do before a player loads; returns 0.
  static int initPlayer(uint64_t seed);
  // The scripts' sensitive words; empty when they define none or the runtime is stopped.
  static std::vector<std::string> getSensitiveWords();

  // The running state, for the configuration views; null while stopped.
  static std::shared_ptr<platform::LuaState> State();
};

}  // namespace backend
