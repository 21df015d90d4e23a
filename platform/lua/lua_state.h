#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/lua/lua_exception.h"
#include "platform/lua/lua_value.h"

struct lua_State;

namespace platform {

namespace lua_detail {
struct Core;
}

// A reference to a value held in a state (a table or a function). It keeps no state alive:
// after the state is disposed every call throws LuaException.
class LuaRef {
 public:
  LuaRef() = default;
  LuaRef(std::weak_ptr<lua_detail::Core> core, int ref);
  ~LuaRef();
  LuaRef(const LuaRef&) = delete;
  LuaRef& operator=(const LuaRef&) = delete;
  LuaRef(LuaRef&& other) noexcept;
  LuaRef& operator=(LuaRef&& other) noexcept;

  bool IsFunction() const;
  bool IsTable() const;
  // Calls the referenced function with the arguments; returns its results.
  LuaArgs Call(const LuaArgs& args) const;
  // Calls the function stored under `name` in the referenced table, with the table itself as
  // first argument; throws "no such function NAME" when that is not a function.
  LuaArgs CallMethod(std::string_view name, const LuaArgs& args) const;
  // A copy of the referenced value.
  LuaValue Value() const;

 private:
  void Release();
  std::weak_ptr<lua_detail::Core> core_;
  int ref_ = -1;
};

// One Lua 5.4 state with its lock. It opens only the safe standard libraries (base without
// dofile and loadfile, load for text chunks only, package without C modules and without the
// file searchers, coroutine, table, string, math, utf8, and os.clock/date/difftime/time); modules
// come only from the loaders added here, and load as text, never as precompiled chunks.
//
// Every operation takes the state's lock (recursive), so any thread may call; a caller that
// makes several calls that belong together, or that hands Raw() to a library, holds Lock().
class LuaState {
 public:
  // Returns the module's source text, or nothing when this loader does not have it.
  using ModuleLoader = std::function<std::optional<std::string>(const std::string& name)>;

  LuaState();
  ~LuaState();
  LuaState(const LuaState&) = delete;
  LuaState& operator=(const LuaState&) = delete;

  std::unique_lock<std::recursive_mutex> Lock();
  // The raw state, for a library that binds itself to it; call only under Lock().
  lua_State* Raw();

  void SetGlobal(std::string_view name, const LuaValue& value);
  LuaValue GetGlobal(std::string_view name);
  // A reference to a global table or function; nothing when the global is nil.
  std::optional<LuaRef> GetGlobalRef(std::string_view name);

  // Loaders are asked in the order they were added, after the modules preloaded by the state.
  void AddLoader(ModuleLoader loader);

  // Loads the text chunk under the name and runs it; throws LuaException with the error and its
  // stack trace.
  LuaArgs DoString(std::string_view chunk, std::string_view chunkName);

 private:
  std::shared_ptr<lua_detail::Core> core_;
};

}  // namespace platform
