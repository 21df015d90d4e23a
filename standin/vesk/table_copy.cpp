#include "standin/vesk/table_copy.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace standin {
namespace {

constexpr int kMaxDepth = 200;

void PushCopy(lua_State* L, int index, int depth);

// Copies the pair on top of the stack (key, value) into the table at `into`; pops the value.
void CopyPair(lua_State* L, int into, int depth) {
  lua_pushvalue(L, -2);
  PushCopy(L, lua_gettop(L) - 1, depth + 1);
  lua_rawset(L, into);
  lua_pop(L, 1);
}

// Pushes the copy of the value at the absolute `index`.
void PushCopy(lua_State* L, int index, int depth) {
  if (lua_type(L, index) != LUA_TTABLE) {
    lua_pushvalue(L, index);
    return;
  }
  if (depth >= kMaxDepth) {
    luaL_error(L, "table nested too deep to copy");
  }
  luaL_checkstack(L, 8, "table nested too deep to copy");
  lua_newtable(L);
  int into = lua_gettop(L);
  if (luaL_getmetafield(L, index, "__pairs") != LUA_TNIL) {
    lua_pushvalue(L, index);
    lua_call(L, 1, 3);  // iterator, state, control
    for (;;) {
      lua_pushvalue(L, -3);
      lua_pushvalue(L, -3);
      lua_pushvalue(L, -3);
      lua_call(L, 2, 2);
      if (lua_isnil(L, -2)) {
        lua_settop(L, into);
        return;
      }
      lua_pushvalue(L, -2);
      lua_replace(L, -4);  // the key is the next control value
      CopyPair(L, into, depth);
      lua_pop(L, 1);
    }
  }
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    CopyPair(L, into, depth);
  }
}

}  // namespace

int CopyValue(lua_State* L) {
  luaL_checkany(L, 1);
  lua_settop(L, 1);
  PushCopy(L, 1, 0);
  return 1;
}

}  // namespace standin
