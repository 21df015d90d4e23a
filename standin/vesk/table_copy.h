#pragma once

struct lua_State;

namespace standin {

// The scripts' deep copy, copy(value): a table is copied with its keys kept and its values
// copied in turn, in the order next visits them (so the copy is laid out as one built by
// assignment in a pairs loop); a table whose metatable has __pairs is walked through it. The
// copy has no metatable; any other value is returned as it is.
int CopyValue(lua_State* L);

}  // namespace standin
