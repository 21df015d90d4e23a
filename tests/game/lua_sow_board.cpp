#include "tests/game/lua_sow_board.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include "tests/support/temp_dir.h"

namespace testing_game {

LuaSowBoard::LuaSowBoard() : state_(luaL_newstate()) {
  static const luaL_Reg kLibs[] = {{LUA_GNAME, luaopen_base},
                                   {LUA_TABLIBNAME, luaopen_table},
                                   {LUA_STRLIBNAME, luaopen_string},
                                   {LUA_MATHLIBNAME, luaopen_math}};
  for (const luaL_Reg& lib : kLibs) {
    luaL_requiref(state_, lib.name, lib.func, 1);
    lua_pop(state_, 1);
  }
  // The module must not reach the file system.
  for (const char* name : {"dofile", "loadfile"}) {
    lua_pushnil(state_);
    lua_setglobal(state_, name);
  }
  const std::string path = (testing_support::SourceDir() / "standin/rules/sow_board.lua").string();
  if (luaL_loadfilex(state_, path.c_str(), "t") != LUA_OK) {
    ADD_FAILURE() << lua_tostring(state_, -1);
    lua_pop(state_, 1);
    return;
  }
  if (Call(0, 1)) {
    module_ = luaL_ref(state_, LUA_REGISTRYINDEX);
  }
}

LuaSowBoard::~LuaSowBoard() {
  lua_close(state_);
}

bool LuaSowBoard::Call(int args, int results) {
  if (lua_pcall(state_, args, results, 0) != LUA_OK) {
    ADD_FAILURE() << "Lua error: " << lua_tostring(state_, -1);
    lua_pop(state_, 1);
    return false;
  }
  return true;
}

void LuaSowBoard::PushSequence(const std::vector<uint64_t>& seq) {
  lua_createtable(state_, static_cast<int>(seq.size()), 0);
  for (size_t i = 0; i < seq.size(); ++i) {
    // Lua integers are 64-bit two's complement: the bits of the value arrive unchanged.
    lua_pushinteger(state_, static_cast<lua_Integer>(seq[i]));
    lua_rawseti(state_, -2, static_cast<lua_Integer>(i + 1));
  }
}

void LuaSowBoard::PushGoals(const std::vector<double>& goals) {
  lua_createtable(state_, static_cast<int>(goals.size()), 0);
  for (size_t i = 0; i < goals.size(); ++i) {
    lua_pushnumber(state_, goals[i]);
    lua_rawseti(state_, -2, static_cast<lua_Integer>(i + 1));
  }
}

void LuaSowBoard::PushChain(const Chain& chain) {
  lua_createtable(state_, static_cast<int>(chain.size()), 0);
  for (size_t i = 0; i < chain.size(); ++i) {
    lua_createtable(state_, 0, 2);
    // A decoded point leaves a coordinate of 0 absent; the board must read it as 0.
    if (chain[i].first != 0) {
      lua_pushinteger(state_, chain[i].first);
      lua_setfield(state_, -2, "x");
    }
    if (chain[i].second != 0) {
      lua_pushinteger(state_, chain[i].second);
      lua_setfield(state_, -2, "y");
    }
    lua_rawseti(state_, -2, static_cast<lua_Integer>(i + 1));
  }
}

std::string LuaSowBoard::New(const std::vector<uint64_t>& seq, const std::vector<double>& goals,
                             int32_t steps) {
  lua_rawgeti(state_, LUA_REGISTRYINDEX, module_);
  lua_getfield(state_, -1, "new");
  lua_remove(state_, -2);
  PushSequence(seq);
  PushGoals(goals);
  lua_pushinteger(state_, steps);
  return FinishNew();
}

std::string LuaSowBoard::NewWith(const std::string& seqExpression) {
  lua_rawgeti(state_, LUA_REGISTRYINDEX, module_);
  lua_getfield(state_, -1, "new");
  lua_remove(state_, -2);
  if (!PushExpression(seqExpression)) {
    lua_pop(state_, 1);
    return "lua_error";
  }
  PushGoals({9, 9, 9, 9});
  lua_pushinteger(state_, 20);
  return FinishNew();
}

bool LuaSowBoard::PushExpression(const std::string& expression) {
  const std::string chunk = "return " + expression;
  if (luaL_loadstring(state_, chunk.c_str()) != LUA_OK) {
    ADD_FAILURE() << lua_tostring(state_, -1);
    lua_pop(state_, 1);
    return false;
  }
  return Call(0, 1);
}

// Expects the function `new` and its three arguments on the stack.
std::string LuaSowBoard::FinishNew() {
  if (!Call(3, 2)) {
    return "lua_error";
  }
  std::string code;
  if (lua_isnil(state_, -2)) {
    code = lua_tostring(state_, -1) != nullptr ? lua_tostring(state_, -1) : "no_code";
    lua_pop(state_, 2);
    return code;
  }
  lua_pop(state_, 1);
  luaL_unref(state_, LUA_REGISTRYINDEX, board_);
  board_ = luaL_ref(state_, LUA_REGISTRYINDEX);
  return code;
}

void LuaSowBoard::PushBoardMethod(const char* name) {
  lua_rawgeti(state_, LUA_REGISTRYINDEX, board_);
  lua_getfield(state_, -1, name);
  lua_insert(state_, -2);
}

bool LuaSowBoard::Play(const Chain& chain, std::string* reason) {
  PushBoardMethod("play");
  PushChain(chain);
  if (!Call(2, 2)) {
    return false;
  }
  const bool accepted = lua_toboolean(state_, -2) != 0;
  if (reason != nullptr) {
    *reason = accepted || lua_tostring(state_, -1) == nullptr ? "" : lua_tostring(state_, -1);
  }
  lua_pop(state_, 2);
  return accepted;
}

bool LuaSowBoard::PlayWith(const std::string& chainExpression) {
  PushBoardMethod("play");
  if (!PushExpression(chainExpression)) {
    lua_pop(state_, 2);
    return false;
  }
  if (!Call(2, 2)) {
    return false;
  }
  const bool accepted = lua_toboolean(state_, -2) != 0;
  lua_pop(state_, 2);
  return accepted;
}

void LuaSowBoard::BuyStep(int32_t allowance) {
  PushBoardMethod("buy_step");
  lua_pushinteger(state_, allowance);
  Call(2, 0);
}

int64_t LuaSowBoard::Piece(int32_t x, int32_t y) {
  PushBoardMethod("piece");
  lua_pushinteger(state_, x);
  lua_pushinteger(state_, y);
  if (!Call(3, 1)) {
    return -2;
  }
  const int64_t type = lua_isinteger(state_, -1) ? lua_tointeger(state_, -1) : -1;
  lua_pop(state_, 1);
  return type;
}

int64_t LuaSowBoard::Field(const char* name) {
  lua_rawgeti(state_, LUA_REGISTRYINDEX, board_);
  lua_getfield(state_, -1, name);
  EXPECT_TRUE(lua_isinteger(state_, -1)) << name << " is not an integer";
  const int64_t value = lua_tointeger(state_, -1);
  lua_pop(state_, 2);
  return value;
}

bool LuaSowBoard::Finished() {
  lua_rawgeti(state_, LUA_REGISTRYINDEX, board_);
  lua_getfield(state_, -1, "finished");
  const bool finished = lua_toboolean(state_, -1) != 0;
  lua_pop(state_, 2);
  return finished;
}

int64_t LuaSowBoard::ListEntry(const char* name, int32_t type) {
  lua_rawgeti(state_, LUA_REGISTRYINDEX, board_);
  lua_getfield(state_, -1, name);
  lua_rawgeti(state_, -1, type + 1);
  EXPECT_TRUE(lua_isinteger(state_, -1)) << name << "[" << type << "] is not an integer";
  const int64_t value = lua_tointeger(state_, -1);
  lua_pop(state_, 3);
  return value;
}

std::pair<std::optional<LuaSowBoard::Replay>, std::string> LuaSowBoard::RunReplay(
    const std::vector<uint64_t>& seq, const std::vector<double>& goals, int32_t steps,
    const std::vector<Chain>& chains, int32_t buys, int32_t allowance) {
  lua_rawgeti(state_, LUA_REGISTRYINDEX, module_);
  lua_getfield(state_, -1, "replay");
  lua_remove(state_, -2);
  PushSequence(seq);
  PushGoals(goals);
  lua_pushinteger(state_, steps);
  lua_createtable(state_, static_cast<int>(chains.size()), 0);
  for (size_t i = 0; i < chains.size(); ++i) {
    PushChain(chains[i]);
    lua_rawseti(state_, -2, static_cast<lua_Integer>(i + 1));
  }
  lua_pushinteger(state_, buys);
  lua_pushinteger(state_, allowance);
  if (!Call(6, 2)) {
    return {std::nullopt, "lua_error"};
  }
  if (lua_isnil(state_, -2)) {
    std::string code = lua_tostring(state_, -1) != nullptr ? lua_tostring(state_, -1) : "";
    lua_pop(state_, 2);
    return {std::nullopt, code};
  }
  lua_pop(state_, 1);
  Replay replay;
  lua_getfield(state_, -1, "ok");
  replay.ok = lua_toboolean(state_, -1) != 0;
  lua_getfield(state_, -2, "won");
  replay.won = lua_toboolean(state_, -1) != 0;
  lua_getfield(state_, -3, "accepted");
  replay.accepted = lua_tointeger(state_, -1);
  lua_getfield(state_, -4, "refused_at");
  if (lua_isinteger(state_, -1)) {
    replay.refusedAt = lua_tointeger(state_, -1);
  }
  lua_getfield(state_, -5, "steps");
  replay.steps = lua_tointeger(state_, -1);
  lua_pop(state_, 5);
  lua_getfield(state_, -1, "removed");
  for (lua_Integer t = 1; t <= 4; ++t) {
    lua_rawgeti(state_, -1, t);
    replay.removed.push_back(lua_tointeger(state_, -1));
    lua_pop(state_, 1);
  }
  lua_pop(state_, 2);
  return {replay, ""};
}

}  // namespace testing_game
