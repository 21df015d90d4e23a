#pragma once

struct lua_State;

namespace standin {

// The scripts' copy, copy(value[, levels]): a table is copied with its keys kept and its values
// copied in turn, in the order next visits them (so the copy is laid out as one built by
// assignment in a pairs loop); a table whose metatable has __pairs is walked through it. The
// copy has no metatable; any other value is returned as it is. With `levels`, only that many
// levels of tables are copied and the tables below are shared (1: the table itself); such a copy
// is made at its full size at once, so its layout may differ from a pairs-loop copy's.
int CopyValue(lua_State* L);

// Pushes copy(value at `index`, levels) without a call into Lua.
void PushValueCopy(lua_State* L, int index, long long levels);

}  // namespace standin
