#include "platform/lua/lua_value.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace platform {

double LuaValue::AsNumber() const {
  if (const auto* integer = std::get_if<int64_t>(&storage_)) {
    return static_cast<double>(*integer);
  }
  if (const auto* number = std::get_if<double>(&storage_)) {
    return *number;
  }
  return 0;
}

int64_t LuaValue::AsInteger() const {
  if (const auto* integer = std::get_if<int64_t>(&storage_)) {
    return *integer;
  }
  if (const auto* number = std::get_if<double>(&storage_)) {
    if (std::isnan(*number)) {
      return 0;
    }
    if (*number >= 9223372036854775807.0) {
      return std::numeric_limits<int64_t>::max();
    }
    if (*number <= -9223372036854775808.0) {
      return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(*number);
  }
  return 0;
}

const std::string& LuaValue::AsString() const {
  static const std::string empty;
  const auto* text = std::get_if<std::string>(&storage_);
  return text != nullptr ? *text : empty;
}

const LuaTable& LuaValue::AsTable() const {
  static const LuaTable empty;
  const auto* table = std::get_if<std::shared_ptr<LuaTable>>(&storage_);
  return table != nullptr ? **table : empty;
}

LuaTable& LuaValue::MutableTable() {
  if (!IsTable()) {
    storage_ = std::make_shared<LuaTable>();
  }
  return *std::get<std::shared_ptr<LuaTable>>(storage_);
}

const std::shared_ptr<const LuaClass>& LuaValue::AsObject() const {
  static const std::shared_ptr<const LuaClass> none;
  const auto* object = std::get_if<std::shared_ptr<const LuaClass>>(&storage_);
  return object != nullptr ? *object : none;
}

const LuaValue* LuaValue::Field(std::string_view name) const {
  if (!IsTable()) {
    return nullptr;
  }
  const LuaTable& table = AsTable();
  auto it = table.fields.find(name);
  return it != table.fields.end() ? &it->second : nullptr;
}

std::string LuaValue::ToText() const {
  if (IsNil()) {
    return "nil";
  }
  if (IsBool()) {
    return AsBool() ? "true" : "false";
  }
  if (IsInteger()) {
    return std::to_string(AsInteger());
  }
  if (const auto* number = std::get_if<double>(&storage_)) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, *number);
    return std::string(buffer, result.ptr);
  }
  if (IsString()) {
    return AsString();
  }
  if (IsTable()) {
    return "table";
  }
  if (IsFunction()) {
    return "function";
  }
  return AsObject() ? AsObject()->name : "nil";
}

}  // namespace platform
