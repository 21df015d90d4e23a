#include "standin/vesk/working_views.h"

#include "standin/vesk/table_copy.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace standin {
namespace {

// Private keys of a view (its table, its parent's view, its key in the parent, its work) and of
// a work (the views by table, the tables the work owns, the record's new root). Their addresses
// are the keys, so that no key of a record can meet them.
char kTable, kParent, kKey, kWork;
char kViews, kOwned, kRoot;
char kViewMeta;
constexpr int kAnswerDepth = 40;

void RawGet(lua_State* L, int table, const char& key) {
  lua_rawgetp(L, table, &key);
}

// Sets the value on top of the stack under `key` of the table at `table`; pops it.
void RawSet(lua_State* L, int table, const char& key) {
  lua_rawsetp(L, table, &key);
}

bool IsView(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TTABLE || !lua_getmetatable(L, index)) {
    return false;
  }
  lua_rawgetp(L, LUA_REGISTRYINDEX, &kViewMeta);
  bool view = lua_rawequal(L, -1, -2) != 0;
  lua_pop(L, 2);
  return view;
}

// Pushes the view of the table at `value`, reached from the view `parent` (or none: 0) under the
// key at `key`, made once per table and work.
void PushViewOf(lua_State* L, int work, int value, int parent, int key) {
  luaL_checkstack(L, 6, "record nested too deep");
  RawGet(L, work, kViews);
  int views = lua_gettop(L);
  lua_pushvalue(L, value);
  if (lua_rawget(L, views) != LUA_TNIL) {
    lua_remove(L, views);
    return;
  }
  lua_pop(L, 1);
  lua_createtable(L, 0, 4);
  int view = lua_gettop(L);
  lua_pushvalue(L, value);
  RawSet(L, view, kTable);
  if (parent != 0) {
    lua_pushvalue(L, parent);
    RawSet(L, view, kParent);
    lua_pushvalue(L, key);
    RawSet(L, view, kKey);
  }
  lua_pushvalue(L, work);
  RawSet(L, view, kWork);
  lua_rawgetp(L, LUA_REGISTRYINDEX, &kViewMeta);
  lua_setmetatable(L, view);
  lua_pushvalue(L, value);
  lua_pushvalue(L, view);
  lua_rawset(L, views);
  lua_remove(L, views);
}

bool Owns(lua_State* L, int work, int table) {
  RawGet(L, work, kOwned);
  lua_pushvalue(L, table);
  bool owned = lua_rawget(L, -2) != LUA_TNIL;
  lua_pop(L, 2);
  return owned;
}

void MarkOwned(lua_State* L, int work, int table) {
  RawGet(L, work, kOwned);
  lua_pushvalue(L, table);
  lua_pushboolean(L, 1);
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

// Pushes the table the view at `view` stands for, copied first (with its path from the root)
// when it still belongs to the old record.
void PushOwned(lua_State* L, int view) {
  luaL_checkstack(L, 8, "record nested too deep");
  RawGet(L, view, kTable);
  int table = lua_gettop(L);
  RawGet(L, view, kWork);
  int work = lua_gettop(L);
  if (Owns(L, work, table)) {
    lua_pop(L, 1);
    return;
  }
  PushValueCopy(L, table, 1);
  int copy = lua_gettop(L);
  MarkOwned(L, work, copy);
  RawGet(L, work, kViews);
  lua_pushvalue(L, copy);
  lua_pushvalue(L, view);
  lua_rawset(L, -3);
  lua_pop(L, 1);
  lua_pushvalue(L, copy);
  RawSet(L, view, kTable);
  if (RawGet(L, view, kParent), lua_isnil(L, -1)) {
    lua_pop(L, 1);
    lua_pushvalue(L, copy);
    RawSet(L, work, kRoot);
  } else {
    int parent = lua_gettop(L);
    PushOwned(L, parent);
    int into = lua_gettop(L);
    RawGet(L, view, kKey);
    int key = lua_gettop(L);
    lua_pushvalue(L, key);
    lua_rawget(L, into);
    if (lua_rawequal(L, -1, table)) {
      lua_pushvalue(L, key);
      lua_pushvalue(L, copy);
      lua_rawset(L, into);
    }
    lua_settop(L, copy);
  }
  lua_replace(L, table);
  lua_settop(L, table);
}

// Replaces the value at `value` by what is stored for it: a view's table, and a table of the
// work's own with the views inside it replaced by their tables.
void MakeStored(lua_State* L, int work, int value, int depth) {
  if (lua_type(L, value) != LUA_TTABLE) {
    return;
  }
  if (IsView(L, value)) {
    RawGet(L, value, kTable);
    lua_replace(L, value);
    return;
  }
  if (Owns(L, work, value) || depth >= kAnswerDepth) {
    return;
  }
  luaL_checkstack(L, 6, "record nested too deep");
  MarkOwned(L, work, value);
  lua_pushnil(L);
  while (lua_next(L, value) != 0) {
    if (lua_type(L, -1) == LUA_TTABLE) {
      MakeStored(L, work, lua_gettop(L), depth + 1);
      lua_pushvalue(L, -2);
      lua_insert(L, -2);
      lua_rawset(L, value);
    } else {
      lua_pop(L, 1);
    }
  }
}

int ViewIndex(lua_State* L) {
  RawGet(L, 1, kTable);
  lua_pushvalue(L, 2);
  if (lua_rawget(L, 3) != LUA_TTABLE) {
    return 1;
  }
  RawGet(L, 1, kWork);
  PushViewOf(L, 5, 4, 1, 2);
  return 1;
}

int ViewNewIndex(lua_State* L) {
  lua_settop(L, 3);
  RawGet(L, 1, kWork);
  MakeStored(L, 4, 3, 0);
  RawGet(L, 1, kTable);
  lua_pushvalue(L, 2);
  lua_rawget(L, 5);
  if (lua_rawequal(L, -1, 3)) {
    return 0;
  }
  PushOwned(L, 1);
  lua_pushvalue(L, 2);
  lua_pushvalue(L, 3);
  lua_rawset(L, -3);
  return 0;
}

int ViewLen(lua_State* L) {
  RawGet(L, 1, kTable);
  lua_pushinteger(L, static_cast<lua_Integer>(lua_rawlen(L, -1)));
  return 1;
}

// The walk of pairs over a view: the keys the table had when the walk began, each with its value
// now; a key cleared in the walk is skipped, as next does. Upvalues: the view, the walked table.
int ViewNext(lua_State* L) {
  lua_settop(L, 2);
  int walked = lua_upvalueindex(2);
  int view = lua_upvalueindex(1);
  RawGet(L, view, kTable);
  int current = lua_gettop(L);
  lua_pushvalue(L, 2);
  for (;;) {
    if (lua_next(L, walked) == 0) {
      lua_pushnil(L);
      return 1;
    }
    lua_pop(L, 1);
    int key = lua_gettop(L);
    lua_pushvalue(L, key);
    if (lua_rawget(L, current) != LUA_TNIL) {
      if (lua_type(L, -1) == LUA_TTABLE) {
        RawGet(L, view, kWork);
        PushViewOf(L, lua_gettop(L), lua_gettop(L) - 1, view, key);
        lua_replace(L, key + 1);
        lua_settop(L, key + 1);
      }
      return 2;
    }
    lua_pop(L, 1);
  }
}

int ViewPairs(lua_State* L) {
  lua_pushvalue(L, 1);
  RawGet(L, 1, kTable);
  lua_pushcclosure(L, ViewNext, 2);
  lua_pushvalue(L, 1);
  lua_pushnil(L);
  return 3;
}

int Open(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_settop(L, 1);
  lua_createtable(L, 0, 3);
  int work = lua_gettop(L);
  // Room for what an operation usually reaches, so that the two rarely grow.
  lua_createtable(L, 0, 8);
  RawSet(L, work, kViews);
  lua_createtable(L, 0, 8);
  RawSet(L, work, kOwned);
  lua_pushvalue(L, 1);
  RawSet(L, work, kRoot);
  PushViewOf(L, work, 1, 0, 0);
  return 2;
}

int Result(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  RawGet(L, 1, kRoot);
  return 1;
}

void MakePlain(lua_State* L, int value, int depth) {
  if (IsView(L, value)) {
    RawGet(L, value, kTable);
    lua_replace(L, value);
    return;
  }
  if (depth >= kAnswerDepth) {
    return;
  }
  luaL_checkstack(L, 6, "answer nested too deep");
  lua_pushnil(L);
  while (lua_next(L, value) != 0) {
    if (lua_type(L, -1) == LUA_TTABLE) {
      MakePlain(L, lua_gettop(L), depth + 1);
      lua_pushvalue(L, -2);
      lua_insert(L, -2);
      lua_rawset(L, value);
    } else {
      lua_pop(L, 1);
    }
  }
}

int Plain(lua_State* L) {
  lua_settop(L, 1);
  if (lua_type(L, 1) == LUA_TTABLE) {
    MakePlain(L, 1, 0);
  }
  return 1;
}

}  // namespace

void OpenWorkingViews(lua_State* L) {
  static const luaL_Reg kMeta[] = {{"__index", ViewIndex},
                                   {"__newindex", ViewNewIndex},
                                   {"__len", ViewLen},
                                   {"__pairs", ViewPairs},
                                   {nullptr, nullptr}};
  luaL_newlib(L, kMeta);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &kViewMeta);
  static const luaL_Reg kFunctions[] = {
      {"open", Open}, {"result", Result}, {"plain", Plain}, {nullptr, nullptr}};
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  luaL_newlib(L, kFunctions);
  lua_setfield(L, -2, "NativeWorking");
  lua_pop(L, 1);
}

}  // namespace standin
