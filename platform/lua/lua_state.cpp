#include "platform/lua/lua_state.h"

#include <cmath>
#include <new>
#include <unordered_set>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

// Lua raises errors with longjmp. Every function that Lua calls therefore does its C++ work in
// a helper that leaves an error message on the stack and returns -1, and raises the error only
// after the helper's objects are gone.

namespace platform {
namespace lua_detail {

struct Core {
  lua_State* L = nullptr;
  std::recursive_mutex mutex;
  std::vector<LuaState::ModuleLoader> loaders;
};

}  // namespace lua_detail

namespace {

using lua_detail::Core;

constexpr const char* kObjectMeta = "platform.LuaObject";
constexpr const char* kTraceKey = "platform.trace";
constexpr int kMaxDepth = 64;

struct ObjectBox {
  std::shared_ptr<const LuaClass> object;
};

void Push(lua_State* L, const LuaValue& value, int depth = 0);

void PushObject(lua_State* L, const std::shared_ptr<const LuaClass>& object) {
  void* memory = lua_newuserdatauv(L, sizeof(ObjectBox), 0);
  new (memory) ObjectBox{object};
  luaL_setmetatable(L, kObjectMeta);
}

void Push(lua_State* L, const LuaValue& value, int depth) {
  luaL_checkstack(L, 4, "value too deep");
  const auto& storage = value.storage();
  if (const auto* boolean = std::get_if<bool>(&storage)) {
    lua_pushboolean(L, *boolean ? 1 : 0);
  } else if (const auto* integer = std::get_if<int64_t>(&storage)) {
    lua_pushinteger(L, *integer);
  } else if (const auto* number = std::get_if<double>(&storage)) {
    lua_pushnumber(L, *number);
  } else if (const auto* text = std::get_if<std::string>(&storage)) {
    lua_pushlstring(L, text->data(), text->size());
  } else if (value.IsTable() && depth < kMaxDepth) {
    const LuaTable& table = value.AsTable();
    lua_createtable(L, static_cast<int>(table.items.size()), static_cast<int>(table.fields.size()));
    for (const auto& [key, element] : table.fields) {
      Push(L, element, depth + 1);
      lua_setfield(L, -2, key.c_str());
    }
    for (const auto& [key, element] : table.items) {
      Push(L, element, depth + 1);
      lua_rawseti(L, -2, key);
    }
  } else if (value.IsObject() && value.AsObject()) {
    PushObject(L, value.AsObject());
  } else {
    lua_pushnil(L);
  }
}

LuaValue ToValue(lua_State* L, int index, int depth, std::unordered_set<const void*>& visited) {
  index = lua_absindex(L, index);
  switch (lua_type(L, index)) {
    case LUA_TBOOLEAN:
      return LuaValue(lua_toboolean(L, index) != 0);
    case LUA_TNUMBER:
      if (lua_isinteger(L, index)) {
        return LuaValue(static_cast<int64_t>(lua_tointeger(L, index)));
      }
      return LuaValue(static_cast<double>(lua_tonumber(L, index)));
    case LUA_TSTRING: {
      size_t length = 0;
      const char* text = lua_tolstring(L, index, &length);
      return LuaValue(std::string(text, length));
    }
    case LUA_TFUNCTION:
      return LuaValue::Function();
    case LUA_TUSERDATA:
      if (auto* box = static_cast<ObjectBox*>(luaL_testudata(L, index, kObjectMeta))) {
        return LuaValue(box->object);
      }
      return {};
    case LUA_TTABLE: {
      LuaValue result{LuaTable{}};
      if (depth >= kMaxDepth || !visited.insert(lua_topointer(L, index)).second) {
        return result;
      }
      luaL_checkstack(L, 4, "table too deep");
      LuaTable& table = result.MutableTable();
      lua_pushnil(L);
      while (lua_next(L, index) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING) {
          size_t length = 0;
          const char* key = lua_tolstring(L, -2, &length);
          table.fields.emplace(std::string(key, length), ToValue(L, -1, depth + 1, visited));
        } else if (lua_isinteger(L, -2)) {
          table.items.emplace(lua_tointeger(L, -2), ToValue(L, -1, depth + 1, visited));
        }
        lua_pop(L, 1);
      }
      visited.erase(lua_topointer(L, index));
      return result;
    }
    default:
      return {};
  }
}

LuaValue ToValue(lua_State* L, int index) {
  std::unordered_set<const void*> visited;
  return ToValue(L, index, 0, visited);
}

LuaArgs ToArgs(lua_State* L, int first, int last) {
  LuaArgs args;
  for (int i = first; i <= last; ++i) {
    args.push_back(ToValue(L, i));
  }
  return args;
}

int PushResults(lua_State* L, const LuaArgs& results) {
  luaL_checkstack(L, static_cast<int>(results.size()) + 4, "too many results");
  for (const LuaValue& result : results) {
    Push(L, result);
  }
  return static_cast<int>(results.size());
}

// Runs a method of the back end; on failure leaves the message on the stack and returns -1.
int RunMethod(lua_State* L, const LuaClass::Method& method, int firstArg) {
  try {
    LuaArgs results = method(ToArgs(L, firstArg, lua_gettop(L)));
    return PushResults(L, results);
  } catch (const std::exception& failure) {
    lua_pushstring(L, failure.what());
    return -1;
  }
}

int MethodImpl(lua_State* L) {
  auto* box = static_cast<ObjectBox*>(lua_touserdata(L, lua_upvalueindex(1)));
  const char* name = lua_tostring(L, lua_upvalueindex(2));
  auto it = box->object->methods.find(name);
  if (it == box->object->methods.end()) {
    lua_pushfstring(L, "no such method %s", name);
    return -1;
  }
  int first = lua_gettop(L) >= 1 && lua_rawequal(L, 1, lua_upvalueindex(1)) ? 2 : 1;
  return RunMethod(L, it->second, first);
}

int Method(lua_State* L) {
  int results = MethodImpl(L);
  return results < 0 ? lua_error(L) : results;
}

int IndexImpl(lua_State* L) {
  auto* box = static_cast<ObjectBox*>(luaL_checkudata(L, 1, kObjectMeta));
  if (lua_type(L, 2) != LUA_TSTRING) {
    lua_pushnil(L);
    return 1;
  }
  const char* key = lua_tostring(L, 2);
  const LuaClass& object = *box->object;
  if (object.methods.count(key) != 0) {
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_pushcclosure(L, Method, 2);
    return 1;
  }
  auto property = object.properties.find(key);
  if (property == object.properties.end() || !property->second.get) {
    lua_pushnil(L);
    return 1;
  }
  try {
    Push(L, property->second.get());
    return 1;
  } catch (const std::exception& failure) {
    lua_pushstring(L, failure.what());
    return -1;
  }
}

int Index(lua_State* L) {
  int results = IndexImpl(L);
  return results < 0 ? lua_error(L) : results;
}

int NewIndexImpl(lua_State* L) {
  auto* box = static_cast<ObjectBox*>(luaL_checkudata(L, 1, kObjectMeta));
  const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "?";
  auto property = box->object->properties.find(key);
  if (property == box->object->properties.end() || !property->second.set) {
    lua_pushfstring(L, "cannot set %s.%s", box->object->name.c_str(), key);
    return -1;
  }
  try {
    property->second.set(ToValue(L, 3));
    return 0;
  } catch (const std::exception& failure) {
    lua_pushstring(L, failure.what());
    return -1;
  }
}

int NewIndex(lua_State* L) {
  int results = NewIndexImpl(L);
  return results < 0 ? lua_error(L) : results;
}

int CallImpl(lua_State* L) {
  auto* box = static_cast<ObjectBox*>(luaL_checkudata(L, 1, kObjectMeta));
  if (!box->object->construct) {
    lua_pushfstring(L, "%s cannot be called", box->object->name.c_str());
    return -1;
  }
  return RunMethod(L, box->object->construct, 2);
}

int Call(lua_State* L) {
  int results = CallImpl(L);
  return results < 0 ? lua_error(L) : results;
}

int Collect(lua_State* L) {
  auto* box = static_cast<ObjectBox*>(luaL_checkudata(L, 1, kObjectMeta));
  box->~ObjectBox();
  return 0;
}

int ToString(lua_State* L) {
  auto* box = static_cast<ObjectBox*>(luaL_checkudata(L, 1, kObjectMeta));
  lua_pushstring(L, box->object->name.c_str());
  return 1;
}

// Asks the added loaders for the module named by argument 1; returns the loaded chunk and the
// name, or a text saying why it was not found.
int SearcherImpl(lua_State* L) {
  auto* core = static_cast<Core*>(lua_touserdata(L, lua_upvalueindex(1)));
  std::string name = luaL_checkstring(L, 1);
  std::optional<std::string> source;
  try {
    for (const auto& loader : core->loaders) {
      source = loader(name);
      if (source) {
        break;
      }
    }
  } catch (const std::exception& failure) {
    lua_pushstring(L, failure.what());
    return -1;
  }
  if (!source) {
    lua_pushfstring(L, "no module '%s' in the script folder", name.c_str());
    return 1;
  }
  std::string chunkName = "@" + name;
  if (luaL_loadbufferx(L, source->data(), source->size(), chunkName.c_str(), "t") != LUA_OK) {
    lua_pushfstring(L, "error loading module '%s': %s", name.c_str(), lua_tostring(L, -1));
    return -1;
  }
  lua_pushstring(L, name.c_str());
  return 2;
}

int Searcher(lua_State* L) {
  int results = SearcherImpl(L);
  return results < 0 ? lua_error(L) : results;
}

// Keeps the error's text as the result and the stack trace in the registry.
int MessageHandler(lua_State* L) {
  if (lua_type(L, 1) != LUA_TSTRING && lua_type(L, 1) != LUA_TNUMBER) {
    if (!(luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING)) {
      lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    }
    lua_replace(L, 1);
  }
  luaL_traceback(L, L, nullptr, 1);
  lua_setfield(L, LUA_REGISTRYINDEX, kTraceKey);
  lua_settop(L, 1);
  return 1;
}

// Calls the function below the `argCount` arguments on top of the stack; returns its results.
LuaArgs ProtectedCall(lua_State* L, int argCount) {
  int base = lua_gettop(L) - argCount;  // the function's slot
  lua_pushcfunction(L, MessageHandler);
  lua_insert(L, base);
  int status = lua_pcall(L, argCount, LUA_MULTRET, base);
  if (status != LUA_OK) {
    std::string message = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "error";
    lua_getfield(L, LUA_REGISTRYINDEX, kTraceKey);
    std::string trace = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "";
    lua_settop(L, base - 1);
    lua_pushnil(L);
    lua_setfield(L, LUA_REGISTRYINDEX, kTraceKey);
    throw LuaException(message, trace);
  }
  LuaArgs results = ToArgs(L, base + 1, lua_gettop(L));
  lua_settop(L, base - 1);
  return results;
}

void PushArgs(lua_State* L, const LuaArgs& args) {
  luaL_checkstack(L, static_cast<int>(args.size()) + 4, "too many arguments");
  for (const LuaValue& arg : args) {
    Push(L, arg);
  }
}

constexpr char kSandbox[] = R"lua(
dofile = nil
loadfile = nil
local rawload = load
load = function(chunk, name, mode, ...)
  if select('#', ...) > 0 then return rawload(chunk, name, "t", ...) end
  return rawload(chunk, name, "t")
end
local safeOs = { clock = os.clock, date = os.date, difftime = os.difftime, time = os.time }
os = safeOs
package.loaded.os = safeOs
package.loadlib = nil
package.searchpath = nil
package.cpath = ""
package.path = ""
)lua";

void OpenSafeLibraries(Core& core) {
  lua_State* L = core.L;
  const luaL_Reg libraries[] = {
      {LUA_GNAME, luaopen_base},          {LUA_LOADLIBNAME, luaopen_package},
      {LUA_COLIBNAME, luaopen_coroutine}, {LUA_TABLIBNAME, luaopen_table},
      {LUA_STRLIBNAME, luaopen_string},   {LUA_MATHLIBNAME, luaopen_math},
      {LUA_UTF8LIBNAME, luaopen_utf8},    {LUA_OSLIBNAME, luaopen_os},
  };
  for (const luaL_Reg& library : libraries) {
    luaL_requiref(L, library.name, library.func, 1);
    lua_pop(L, 1);
  }
  // Only the preloaded modules and our own loaders: no file or C-module searchers.
  lua_getglobal(L, LUA_LOADLIBNAME);
  lua_getfield(L, -1, "searchers");
  lua_rawgeti(L, -1, 1);
  lua_newtable(L);
  lua_insert(L, -2);
  lua_rawseti(L, -2, 1);
  lua_pushlightuserdata(L, &core);
  lua_pushcclosure(L, Searcher, 1);
  lua_rawseti(L, -2, 2);
  lua_setfield(L, -3, "searchers");
  lua_pop(L, 2);

  luaL_newmetatable(L, kObjectMeta);
  const luaL_Reg meta[] = {{"__index", Index}, {"__newindex", NewIndex}, {"__call", Call},
                           {"__gc", Collect},  {"__tostring", ToString}, {nullptr, nullptr}};
  luaL_setfuncs(L, meta, 0);
  lua_pushliteral(L, "locked");
  lua_setfield(L, -2, "__metatable");
  lua_pop(L, 1);

  if (luaL_loadbufferx(L, kSandbox, sizeof kSandbox - 1, "=sandbox", "t") != LUA_OK) {
    throw LuaException(lua_tostring(L, -1));
  }
  ProtectedCall(L, 0);
}

std::shared_ptr<Core> LiveCore(const std::weak_ptr<Core>& weak) {
  std::shared_ptr<Core> core = weak.lock();
  if (!core) {
    throw LuaException("the Lua state is disposed");
  }
  return core;
}

}  // namespace

LuaState::LuaState() : core_(std::make_shared<Core>()) {
  core_->L = luaL_newstate();
  if (core_->L == nullptr) {
    throw LuaException("cannot create a Lua state");
  }
  try {
    OpenSafeLibraries(*core_);
  } catch (...) {
    lua_close(core_->L);
    throw;
  }
}

LuaState::~LuaState() {
  std::lock_guard lock(core_->mutex);
  lua_close(core_->L);
  core_->L = nullptr;
}

std::unique_lock<std::recursive_mutex> LuaState::Lock() {
  return std::unique_lock<std::recursive_mutex>(core_->mutex);
}

lua_State* LuaState::Raw() {
  return core_->L;
}

void LuaState::SetGlobal(std::string_view name, const LuaValue& value) {
  std::lock_guard lock(core_->mutex);
  lua_State* L = core_->L;
  // Raw, so that no metamethod of the scripts can raise outside a protected call.
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushlstring(L, name.data(), name.size());
  Push(L, value);
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

LuaValue LuaState::GetGlobal(std::string_view name) {
  std::lock_guard lock(core_->mutex);
  lua_State* L = core_->L;
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushlstring(L, name.data(), name.size());
  lua_rawget(L, -2);
  LuaValue value = ToValue(L, -1);
  lua_pop(L, 2);
  return value;
}

std::optional<LuaRef> LuaState::GetGlobalRef(std::string_view name) {
  std::lock_guard lock(core_->mutex);
  lua_State* L = core_->L;
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushlstring(L, name.data(), name.size());
  lua_rawget(L, -2);
  lua_remove(L, -2);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    return std::nullopt;
  }
  return LuaRef(core_, luaL_ref(L, LUA_REGISTRYINDEX));
}

void LuaState::AddLoader(ModuleLoader loader) {
  std::lock_guard lock(core_->mutex);
  core_->loaders.push_back(std::move(loader));
}

LuaArgs LuaState::DoString(std::string_view chunk, std::string_view chunkName) {
  std::lock_guard lock(core_->mutex);
  lua_State* L = core_->L;
  std::string name(chunkName);
  if (luaL_loadbufferx(L, chunk.data(), chunk.size(), name.c_str(), "t") != LUA_OK) {
    std::string message = lua_tostring(L, -1);
    lua_pop(L, 1);
    throw LuaException(message);
  }
  return ProtectedCall(L, 0);
}

LuaRef::LuaRef(std::weak_ptr<lua_detail::Core> core, int ref) : core_(std::move(core)), ref_(ref) {}

LuaRef::~LuaRef() {
  Release();
}

LuaRef::LuaRef(LuaRef&& other) noexcept : core_(std::move(other.core_)), ref_(other.ref_) {
  other.ref_ = -1;
}

LuaRef& LuaRef::operator=(LuaRef&& other) noexcept {
  if (this != &other) {
    Release();
    core_ = std::move(other.core_);
    ref_ = other.ref_;
    other.ref_ = -1;
  }
  return *this;
}

void LuaRef::Release() {
  if (ref_ < 0) {
    return;
  }
  if (std::shared_ptr<Core> core = core_.lock()) {
    std::lock_guard lock(core->mutex);
    if (core->L != nullptr) {
      luaL_unref(core->L, LUA_REGISTRYINDEX, ref_);
    }
  }
  ref_ = -1;
}

namespace {

// Pushes the referenced value; the caller holds the core's lock.
lua_State* PushRef(Core& core, int ref) {
  if (core.L == nullptr || ref < 0) {
    throw LuaException("the Lua state is disposed");
  }
  lua_rawgeti(core.L, LUA_REGISTRYINDEX, ref);
  return core.L;
}

}  // namespace

bool LuaRef::IsFunction() const {
  std::shared_ptr<Core> core = core_.lock();
  if (!core) {
    return false;
  }
  std::lock_guard lock(core->mutex);
  if (core->L == nullptr || ref_ < 0) {
    return false;
  }
  lua_State* L = PushRef(*core, ref_);
  bool result = lua_type(L, -1) == LUA_TFUNCTION;
  lua_pop(L, 1);
  return result;
}

bool LuaRef::IsTable() const {
  std::shared_ptr<Core> core = core_.lock();
  if (!core) {
    return false;
  }
  std::lock_guard lock(core->mutex);
  if (core->L == nullptr || ref_ < 0) {
    return false;
  }
  lua_State* L = PushRef(*core, ref_);
  bool result = lua_type(L, -1) == LUA_TTABLE;
  lua_pop(L, 1);
  return result;
}

LuaArgs LuaRef::Call(const LuaArgs& args) const {
  std::shared_ptr<Core> core = LiveCore(core_);
  std::lock_guard lock(core->mutex);
  lua_State* L = PushRef(*core, ref_);
  if (lua_type(L, -1) != LUA_TFUNCTION) {
    lua_pop(L, 1);
    throw LuaException("the value is not a function");
  }
  PushArgs(L, args);
  return ProtectedCall(L, static_cast<int>(args.size()));
}

LuaArgs LuaRef::CallMethod(std::string_view name, const LuaArgs& args) const {
  std::shared_ptr<Core> core = LiveCore(core_);
  std::lock_guard lock(core->mutex);
  lua_State* L = PushRef(*core, ref_);
  std::string method(name);
  if (lua_type(L, -1) != LUA_TTABLE) {
    lua_pop(L, 1);
    throw LuaException("no such function " + method);
  }
  lua_pushlstring(L, method.data(), method.size());
  lua_rawget(L, -2);
  if (lua_type(L, -1) != LUA_TFUNCTION) {
    lua_pop(L, 2);
    throw LuaException("no such function " + method);
  }
  lua_insert(L, -2);  // the function, then the table as its first argument
  PushArgs(L, args);
  return ProtectedCall(L, static_cast<int>(args.size()) + 1);
}

LuaValue LuaRef::Value() const {
  std::shared_ptr<Core> core = LiveCore(core_);
  std::lock_guard lock(core->mutex);
  lua_State* L = PushRef(*core, ref_);
  LuaValue value = ToValue(L, -1);
  lua_pop(L, 1);
  return value;
}

}  // namespace platform
