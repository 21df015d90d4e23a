#include "standin/vesk/table_copy.h"

#include <algorithm>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace standin {
namespace {

constexpr int kMaxDepth = 200;
constexpr lua_Integer kAllLevels = LUA_MAXINTEGER;

// Pushes an empty table with room for the entries of the table at `index`, so that filling it
// never grows it.
void PushSizedTable(lua_State* L, int index) {
  lua_Unsigned sequence = lua_rawlen(L, index);
  int entries = 0;
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    lua_pop(L, 1);
    ++entries;
  }
  int inSequence =
      static_cast<int>(std::min<lua_Unsigned>(sequence, static_cast<lua_Unsigned>(entries)));
  lua_createtable(L, inSequence, entries - inSequence);
}

void PushCopy(lua_State* L, int index, int depth, lua_Integer levels);

// Copies the pair on top of the stack (key, value) into the table at `into`; pops the value.
void CopyPair(lua_State* L, int into, int depth, lua_Integer levels) {
  lua_pushvalue(L, -2);
  PushCopy(L, lua_gettop(L) - 1, depth + 1, levels - 1);
  lua_rawset(L, into);
  lua_pop(L, 1);
}

// Pushes the copy of the value at the absolute `index`, copying `levels` levels of tables.
void PushCopy(lua_State* L, int index, int depth, lua_Integer levels) {
  if (lua_type(L, index) != LUA_TTABLE || levels <= 0) {
    lua_pushvalue(L, index);
    return;
  }
  if (depth >= kMaxDepth) {
    luaL_error(L, "table nested too deep to copy");
  }
  luaL_checkstack(L, 8, "table nested too deep to copy");
  if (levels == kAllLevels) {
    lua_newtable(L);
  } else {
    PushSizedTable(L, index);
  }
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
      CopyPair(L, into, depth, levels);
      lua_pop(L, 1);
    }
  }
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    CopyPair(L, into, depth, levels);
  }
}

}  // namespace

void PushValueCopy(lua_State* L, int index, long long levels) {
  PushCopy(L, lua_absindex(L, index), 0, static_cast<lua_Integer>(levels));
}

int CopyValue(lua_State* L) {
  luaL_checkany(L, 1);
  lua_Integer levels = luaL_optinteger(L, 2, kAllLevels);
  lua_settop(L, 1);
  PushCopy(L, 1, 0, levels);
  return 1;
}

}  // namespace standin
