#include "standin/vesk/message_table.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/reflection.h>

#include <cstdint>
#include <limits>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace standin {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

constexpr int kMaxDepth = 32;

void PushSingle(lua_State* L, const Message& message, const FieldDescriptor* field, int depth);

void PushScalar(lua_State* L, const Message& message, const FieldDescriptor* field, int index,
                int depth) {
  const Reflection* reflection = message.GetReflection();
  bool repeated = index >= 0;
  switch (field->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
      lua_pushinteger(L, repeated ? reflection->GetRepeatedInt32(message, field, index)
                                  : reflection->GetInt32(message, field));
      break;
    case FieldDescriptor::CPPTYPE_INT64:
      lua_pushinteger(L, repeated ? reflection->GetRepeatedInt64(message, field, index)
                                  : reflection->GetInt64(message, field));
      break;
    case FieldDescriptor::CPPTYPE_UINT32:
      lua_pushinteger(L, repeated ? reflection->GetRepeatedUInt32(message, field, index)
                                  : reflection->GetUInt32(message, field));
      break;
    case FieldDescriptor::CPPTYPE_UINT64:
      lua_pushinteger(L, static_cast<lua_Integer>(
                             repeated ? reflection->GetRepeatedUInt64(message, field, index)
                                      : reflection->GetUInt64(message, field)));
      break;
    case FieldDescriptor::CPPTYPE_DOUBLE:
      lua_pushnumber(L, repeated ? reflection->GetRepeatedDouble(message, field, index)
                                 : reflection->GetDouble(message, field));
      break;
    case FieldDescriptor::CPPTYPE_FLOAT:
      lua_pushnumber(L, repeated ? reflection->GetRepeatedFloat(message, field, index)
                                 : reflection->GetFloat(message, field));
      break;
    case FieldDescriptor::CPPTYPE_BOOL:
      lua_pushboolean(L, (repeated ? reflection->GetRepeatedBool(message, field, index)
                                   : reflection->GetBool(message, field))
                             ? 1
                             : 0);
      break;
    case FieldDescriptor::CPPTYPE_ENUM:
      lua_pushinteger(L, repeated ? reflection->GetRepeatedEnumValue(message, field, index)
                                  : reflection->GetEnumValue(message, field));
      break;
    case FieldDescriptor::CPPTYPE_STRING: {
      std::string scratch;
      const std::string& text =
          repeated ? reflection->GetRepeatedStringReference(message, field, index, &scratch)
                   : reflection->GetStringReference(message, field, &scratch);
      lua_pushlstring(L, text.data(), text.size());
      break;
    }
    case FieldDescriptor::CPPTYPE_MESSAGE: {
      const Message& child = repeated ? reflection->GetRepeatedMessage(message, field, index)
                                      : reflection->GetMessage(message, field);
      if (depth >= kMaxDepth) {
        lua_newtable(L);
        break;
      }
      lua_newtable(L);
      const auto* descriptor = child.GetDescriptor();
      for (int i = 0; i < descriptor->field_count(); ++i) {
        PushSingle(L, child, descriptor->field(i), depth + 1);
      }
      break;
    }
  }
}

// Sets the field into the table on top of the stack, when it is to be shown.
void PushSingle(lua_State* L, const Message& message, const FieldDescriptor* field, int depth) {
  luaL_checkstack(L, 6, "message too deep");
  const Reflection* reflection = message.GetReflection();
  if (field->is_map()) {
    const FieldDescriptor* key = field->message_type()->map_key();
    const FieldDescriptor* value = field->message_type()->map_value();
    lua_newtable(L);
    for (int i = 0; i < reflection->FieldSize(message, field); ++i) {
      const Message& entry = reflection->GetRepeatedMessage(message, field, i);
      PushScalar(L, entry, key, -1, depth + 1);
      PushScalar(L, entry, value, -1, depth + 1);
      lua_rawset(L, -3);
    }
  } else if (field->is_repeated()) {
    lua_newtable(L);
    for (int i = 0; i < reflection->FieldSize(message, field); ++i) {
      PushScalar(L, message, field, i, depth + 1);
      lua_rawseti(L, -2, i + 1);
    }
  } else if (field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE ||
             field->containing_oneof() != nullptr) {
    if (!reflection->HasField(message, field)) {
      return;
    }
    PushScalar(L, message, field, -1, depth);
  } else {
    PushScalar(L, message, field, -1, depth);
  }
  lua_setfield(L, -2, field->name().c_str());
}

std::string Describe(const FieldDescriptor* field, const char* problem) {
  return field->full_name() + ": " + problem;
}

bool ReadInteger(lua_State* L, int index, int64_t min, int64_t max, int64_t& out) {
  int isInteger = 0;
  lua_Integer value = lua_tointegerx(L, index, &isInteger);
  if (isInteger == 0 || lua_type(L, index) != LUA_TNUMBER || value < min || value > max) {
    return false;
  }
  out = value;
  return true;
}

std::string ReadInto(lua_State* L, int index, Message& message, int depth);

// Reads the value at `index` into a singular field (repeated = false) or appends it.
std::string ReadValue(lua_State* L, int index, Message& message, const FieldDescriptor* field,
                      bool append, int depth) {
  const Reflection* reflection = message.GetReflection();
  int64_t integer = 0;
  switch (field->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
    case FieldDescriptor::CPPTYPE_ENUM:
      if (!ReadInteger(L, index, std::numeric_limits<int32_t>::min(),
                       std::numeric_limits<int32_t>::max(), integer)) {
        return Describe(field, "expects a 32-bit integer");
      }
      if (field->cpp_type() == FieldDescriptor::CPPTYPE_ENUM) {
        append ? reflection->AddEnumValue(&message, field, static_cast<int>(integer))
               : reflection->SetEnumValue(&message, field, static_cast<int>(integer));
      } else {
        append ? reflection->AddInt32(&message, field, static_cast<int32_t>(integer))
               : reflection->SetInt32(&message, field, static_cast<int32_t>(integer));
      }
      return {};
    case FieldDescriptor::CPPTYPE_UINT32:
      if (!ReadInteger(L, index, 0, std::numeric_limits<uint32_t>::max(), integer)) {
        return Describe(field, "expects an unsigned 32-bit integer");
      }
      append ? reflection->AddUInt32(&message, field, static_cast<uint32_t>(integer))
             : reflection->SetUInt32(&message, field, static_cast<uint32_t>(integer));
      return {};
    case FieldDescriptor::CPPTYPE_INT64:
    case FieldDescriptor::CPPTYPE_UINT64:
      if (!ReadInteger(L, index, std::numeric_limits<int64_t>::min(),
                       std::numeric_limits<int64_t>::max(), integer)) {
        return Describe(field, "expects an integer");
      }
      if (field->cpp_type() == FieldDescriptor::CPPTYPE_INT64) {
        append ? reflection->AddInt64(&message, field, integer)
               : reflection->SetInt64(&message, field, integer);
      } else {
        append ? reflection->AddUInt64(&message, field, static_cast<uint64_t>(integer))
               : reflection->SetUInt64(&message, field, static_cast<uint64_t>(integer));
      }
      return {};
    case FieldDescriptor::CPPTYPE_DOUBLE:
    case FieldDescriptor::CPPTYPE_FLOAT: {
      if (lua_type(L, index) != LUA_TNUMBER) {
        return Describe(field, "expects a number");
      }
      double number = lua_tonumber(L, index);
      if (field->cpp_type() == FieldDescriptor::CPPTYPE_DOUBLE) {
        append ? reflection->AddDouble(&message, field, number)
               : reflection->SetDouble(&message, field, number);
      } else {
        append ? reflection->AddFloat(&message, field, static_cast<float>(number))
               : reflection->SetFloat(&message, field, static_cast<float>(number));
      }
      return {};
    }
    case FieldDescriptor::CPPTYPE_BOOL:
      if (lua_type(L, index) != LUA_TBOOLEAN) {
        return Describe(field, "expects a boolean");
      }
      append ? reflection->AddBool(&message, field, lua_toboolean(L, index) != 0)
             : reflection->SetBool(&message, field, lua_toboolean(L, index) != 0);
      return {};
    case FieldDescriptor::CPPTYPE_STRING: {
      if (lua_type(L, index) != LUA_TSTRING) {
        return Describe(field, "expects a string");
      }
      size_t length = 0;
      const char* text = lua_tolstring(L, index, &length);
      append ? reflection->AddString(&message, field, std::string(text, length))
             : reflection->SetString(&message, field, std::string(text, length));
      return {};
    }
    case FieldDescriptor::CPPTYPE_MESSAGE: {
      if (lua_type(L, index) != LUA_TTABLE) {
        return Describe(field, "expects a table");
      }
      Message* child = append ? reflection->AddMessage(&message, field)
                              : reflection->MutableMessage(&message, field);
      return ReadInto(L, index, *child, depth + 1);
    }
  }
  return Describe(field, "has an unknown type");
}

std::string ReadField(lua_State* L, int index, Message& message, const FieldDescriptor* field,
                      int depth) {
  const Reflection* reflection = message.GetReflection();
  if (field->is_map()) {
    if (lua_type(L, index) != LUA_TTABLE) {
      return Describe(field, "expects a table");
    }
    const FieldDescriptor* keyField = field->message_type()->map_key();
    const FieldDescriptor* valueField = field->message_type()->map_value();
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
      Message* entry = reflection->AddMessage(&message, field);
      std::string problem = ReadValue(L, lua_gettop(L) - 1, *entry, keyField, false, depth);
      if (problem.empty()) {
        problem = ReadValue(L, lua_gettop(L), *entry, valueField, false, depth);
      }
      lua_pop(L, 1);
      if (!problem.empty()) {
        lua_pop(L, 1);
        return problem;
      }
    }
    return {};
  }
  if (field->is_repeated()) {
    if (lua_type(L, index) != LUA_TTABLE) {
      return Describe(field, "expects a list");
    }
    for (lua_Integer i = 1;; ++i) {
      if (lua_rawgeti(L, index, i) == LUA_TNIL) {
        lua_pop(L, 1);
        return {};
      }
      std::string problem = ReadValue(L, lua_gettop(L), message, field, true, depth);
      lua_pop(L, 1);
      if (!problem.empty()) {
        return problem;
      }
    }
  }
  return ReadValue(L, index, message, field, false, depth);
}

std::string ReadInto(lua_State* L, int index, Message& message, int depth) {
  if (depth >= kMaxDepth) {
    return message.GetDescriptor()->full_name() + ": nested too deep";
  }
  luaL_checkstack(L, 8, "table too deep");
  index = lua_absindex(L, index);
  const auto* descriptor = message.GetDescriptor();
  for (int i = 0; i < descriptor->field_count(); ++i) {
    const FieldDescriptor* field = descriptor->field(i);
    lua_pushstring(L, field->name().c_str());
    if (lua_rawget(L, index) == LUA_TNIL) {
      lua_pop(L, 1);
      continue;
    }
    std::string problem = ReadField(L, lua_gettop(L), message, field, depth);
    lua_pop(L, 1);
    if (!problem.empty()) {
      return problem;
    }
  }
  return {};
}

}  // namespace

void PushMessage(lua_State* L, const Message& message) {
  luaL_checkstack(L, 8, "message too deep");
  lua_newtable(L);
  const auto* descriptor = message.GetDescriptor();
  for (int i = 0; i < descriptor->field_count(); ++i) {
    PushSingle(L, message, descriptor->field(i), 0);
  }
}

std::string ReadMessage(lua_State* L, int index, Message& message) {
  if (lua_type(L, index) != LUA_TTABLE) {
    return message.GetDescriptor()->full_name() + ": expects a table";
  }
  return ReadInto(L, index, message, 0);
}

}  // namespace standin
