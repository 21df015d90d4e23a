#include <google/protobuf/descriptor.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>

#include <memory>
#include <string>

#include "protocol/gs.pb.h"
#include "protocol/player_db_data.pb.h"
#include "standin/vesk/crc32.h"
#include "standin/vesk/message_table.h"
#include "standin/vesk/table_copy.h"
#include "standin/vesk/vesk_api.h"
#include "standin/vesk/working_views.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

// The stand-in rules library. It hands each message to the rule scripts as a Lua table and
// takes their answer back:
//   NewUser(pid, player)            loads a player record; may return code, msg
//   HandleMsg(pid, name, req, ts)   returns resp[, code, msg]; name from msgIDHandlerMap
//   KeepHandled(pid)                keeps what the request just handled changed
//   SerializeUser(pid)              returns the player's record, or nil, code, msg
//   ReleaseUser(pid)                forgets the player
// and gives them the globals NativeCopy(value[, depth]), a copy done natively (table_copy.h),
// and NativeWorking, the working copy's views done natively (working_views.h).
// An accepted request's changes are kept only once its answer has encoded, which the library
// tells the scripts with the global KeepAfterEncoding = true. A Lua error or an answer that does
// not fit the message is code -1 with its text, and keeps nothing.

namespace {

constexpr int32_t kVersion = 1;
constexpr int32_t kScriptFailure = -1;
constexpr int32_t kUnsupportedMessage = 10000;

struct ErrorObject {
  int32_t code = 0;
  std::string msg;
  uint32_t crc = 0;

  void Set(int32_t newCode, std::string newMsg) {
    code = newCode;
    msg = std::move(newMsg);
  }
};

struct Host {
  lua_State* L = nullptr;
  std::string result;  // the bytes of the last call, valid until the next
};

ErrorObject& ErrorOf(void* err) {
  return *static_cast<ErrorObject*>(err);
}

// Pushes a global without running metamethods, which could raise outside a protected call.
int PushGlobal(lua_State* L, const char* name) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushstring(L, name);
  int type = lua_rawget(L, -2);
  lua_remove(L, -2);
  return type;
}

int MessageHandler(lua_State* L) {
  const char* text = lua_tostring(L, 1);
  luaL_traceback(L, L, text != nullptr ? text : "(error object is not a string)", 1);
  return 1;
}

// Calls the global function with `argCount` arguments already pushed after it; leaves
// `resultCount` results. On failure sets the error and leaves the stack as it was.
bool CallScript(lua_State* L, int argCount, int resultCount, ErrorObject& error) {
  int function = lua_gettop(L) - argCount;
  if (lua_type(L, function) != LUA_TFUNCTION) {
    lua_settop(L, function - 1);
    error.Set(kScriptFailure, "the rule scripts define no such function");
    return false;
  }
  lua_pushcfunction(L, MessageHandler);
  lua_insert(L, function);
  if (lua_pcall(L, argCount, resultCount, function) != LUA_OK) {
    const char* text = lua_tostring(L, -1);
    error.Set(kScriptFailure, text != nullptr ? text : "error");
    lua_settop(L, function - 1);
    return false;
  }
  lua_remove(L, function);
  return true;
}

// Reads the optional code and message the scripts answered with at `index` and `index + 1`.
void ReadOutcome(lua_State* L, int index, ErrorObject& error) {
  int isInteger = 0;
  lua_Integer code = lua_tointegerx(L, index, &isInteger);
  if (lua_isnoneornil(L, index) || isInteger == 0 || code == 0) {
    error.Set(0, "");
    return;
  }
  const char* text = lua_tostring(L, index + 1);
  error.Set(static_cast<int32_t>(code), text != nullptr ? text : "");
}

// The name the client gave the message id, from the global msgIDHandlerMap.
std::string MessageName(lua_State* L, int32_t id) {
  std::string name;
  if (PushGlobal(L, "msgIDHandlerMap") == LUA_TTABLE) {
    if (lua_rawgeti(L, -1, id) == LUA_TSTRING) {
      name = lua_tostring(L, -1);
    }
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return name;
}

std::unique_ptr<google::protobuf::Message> NewMessage(const std::string& typeName) {
  const auto* descriptor =
      google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(typeName);
  if (descriptor == nullptr) {
    return nullptr;
  }
  const auto* prototype =
      google::protobuf::MessageFactory::generated_factory()->GetPrototype(descriptor);
  return std::unique_ptr<google::protobuf::Message>(prototype->New());
}

}  // namespace

extern "C" {

void* ErrNew() {
  return new ErrorObject();
}
void ErrRelease(void* err) {
  delete static_cast<ErrorObject*>(err);
}
int32_t ErrGetCode(void* err) {
  return ErrorOf(err).code;
}
const char* ErrGetMsg(void* err) {
  return ErrorOf(err).msg.c_str();
}
uint32_t ErrGetCRC(void* err) {
  return ErrorOf(err).crc;
}

void* NewVesk() {
  return new Host();
}
int32_t GetVersion(void* /*host*/) {
  return kVersion;
}
void Init(void* host, lua_State* L) {
  static_cast<Host*>(host)->L = L;
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushstring(L, "NativeCopy");
  lua_pushcfunction(L, standin::CopyValue);
  lua_rawset(L, -3);
  lua_pushstring(L, "KeepAfterEncoding");
  lua_pushboolean(L, 1);
  lua_rawset(L, -3);
  lua_pop(L, 1);
  standin::OpenWorkingViews(L);
}

void NewUser(void* host, lua_State* L, uint64_t pid, const uint8_t* data, int32_t len,
             int32_t /*pop*/, void* err) {
  ErrorObject& error = ErrorOf(err);
  static_cast<Host*>(host)->L = L;
  protocol::Player player;
  if (len < 0 || !player.ParseFromArray(data, len)) {
    error.Set(kScriptFailure, "the player record does not decode");
    return;
  }
  int top = lua_gettop(L);
  PushGlobal(L, "NewUser");
  lua_pushinteger(L, static_cast<lua_Integer>(pid));
  standin::PushMessage(L, player);
  if (CallScript(L, 2, 2, error)) {
    ReadOutcome(L, top + 1, error);
  }
  lua_settop(L, top);
}

const uint8_t* HandleMsg(void* host, lua_State* L, uint64_t pid, int32_t id, const uint8_t* reqData,
                         int32_t reqDataLen, int64_t ts, int32_t* respDataLen, void* err) {
  ErrorObject& error = ErrorOf(err);
  Host& rules = *static_cast<Host*>(host);
  rules.L = L;
  rules.result.clear();
  *respDataLen = 0;
  if (reqDataLen < 0) {
    error.Set(kScriptFailure, "negative request length");
    return nullptr;
  }
  uint8_t stamp[8];
  for (int i = 0; i < 8; ++i) {
    stamp[i] = static_cast<uint8_t>(static_cast<uint64_t>(ts) >> (8 * i));
  }
  error.crc = standin::Crc32(stamp, sizeof stamp, standin::Crc32(reqData, reqDataLen));

  std::string name = MessageName(L, id);
  auto request = name.empty() ? nullptr : NewMessage("protocol." + name + "Req");
  auto response = name.empty() ? nullptr : NewMessage("protocol." + name + "Resp");
  if (!request || !response) {
    error.Set(kUnsupportedMessage, "unsupported message id " + std::to_string(id));
    return nullptr;
  }
  if (!request->ParseFromArray(reqData, reqDataLen)) {
    error.Set(kScriptFailure, "the request of " + name + " does not decode");
    return nullptr;
  }
  int top = lua_gettop(L);
  PushGlobal(L, "HandleMsg");
  lua_pushinteger(L, static_cast<lua_Integer>(pid));
  lua_pushstring(L, name.c_str());
  standin::PushMessage(L, *request);
  lua_pushinteger(L, ts);
  if (!CallScript(L, 4, 3, error)) {
    lua_settop(L, top);
    return nullptr;
  }
  ReadOutcome(L, top + 2, error);
  if (!lua_isnil(L, top + 1)) {
    std::string problem = standin::ReadMessage(L, top + 1, *response);
    if (!problem.empty()) {
      error.Set(kScriptFailure, problem);
      lua_settop(L, top);
      return nullptr;
    }
  }
  lua_settop(L, top);
  if (!response->SerializeToString(&rules.result)) {
    error.Set(kScriptFailure, "the answer of " + name + " does not encode");
    rules.result.clear();
    return nullptr;
  }
  // Scripts without KeepHandled kept their changes themselves.
  if (error.code == 0 && PushGlobal(L, "KeepHandled") == LUA_TFUNCTION) {
    ErrorObject kept;
    lua_pushinteger(L, static_cast<lua_Integer>(pid));
    if (!CallScript(L, 1, 0, kept)) {
      error.Set(kept.code, kept.msg);
      rules.result.clear();
      return nullptr;
    }
  }
  lua_settop(L, top);
  *respDataLen = static_cast<int32_t>(rules.result.size());
  return reinterpret_cast<const uint8_t*>(rules.result.data());
}

const uint8_t* SerializeUser(void* host, lua_State* L, uint64_t pid, int32_t* len, void* err) {
  ErrorObject& error = ErrorOf(err);
  Host& rules = *static_cast<Host*>(host);
  rules.L = L;
  rules.result.clear();
  *len = 0;
  int top = lua_gettop(L);
  PushGlobal(L, "SerializeUser");
  lua_pushinteger(L, static_cast<lua_Integer>(pid));
  if (!CallScript(L, 1, 3, error)) {
    return nullptr;
  }
  if (lua_isnil(L, top + 1)) {
    ReadOutcome(L, top + 2, error);
    if (error.code == 0) {
      error.Set(kScriptFailure, "no record of player " + std::to_string(pid));
    }
    lua_settop(L, top);
    return nullptr;
  }
  protocol::Player player;
  std::string problem = standin::ReadMessage(L, top + 1, player);
  lua_settop(L, top);
  if (!problem.empty()) {
    error.Set(kScriptFailure, problem);
    return nullptr;
  }
  error.Set(0, "");
  player.SerializeToString(&rules.result);
  *len = static_cast<int32_t>(rules.result.size());
  return reinterpret_cast<const uint8_t*>(rules.result.data());
}

void ReleaseUser(void* host, lua_State* L, uint64_t pid, void* err) {
  ErrorObject& error = ErrorOf(err);
  static_cast<Host*>(host)->L = L;
  int top = lua_gettop(L);
  PushGlobal(L, "ReleaseUser");
  lua_pushinteger(L, static_cast<lua_Integer>(pid));
  if (CallScript(L, 1, 2, error)) {
    ReadOutcome(L, top + 1, error);
  }
  lua_settop(L, top);
}

}  // extern "C"
