#pragma once

#include <string>

struct lua_State;

namespace google::protobuf {
class Message;
}

namespace standin {

// Pushes a Lua table with the message's fields by name: every scalar field (its default when
// unset), sub-messages only when present, repeated fields as lists and maps as tables keyed by
// the map's keys. 64-bit unsigned values keep their bit pattern in Lua's signed integers.
void PushMessage(lua_State* L, const google::protobuf::Message& message);

// Fills the message from the table at `index` by field name; keys that name no field are
// ignored. Returns an empty text, or what was wrong (a value of the wrong kind or out of range).
std::string ReadMessage(lua_State* L, int index, google::protobuf::Message& message);

}  // namespace standin
