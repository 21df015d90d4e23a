#pragma once

#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/lua/lua_value.h"

namespace platform {

// Maps a copied Lua table onto a typed record by field name. A record type R takes part by a
// function found next to it, `void MapLuaFields(LuaRecordReader& reader, R& record)`, that names
// each field: `reader("maxEnergy", record.maxEnergy);`. Numbers go to double (integers too),
// booleans to bool, strings to std::string, tables to nested records, lists (keys 1, 2, ... in
// order, up to the first gap) to std::vector, and every integer key to std::map<int, T>. A
// missing key or a value of another kind leaves the field as it was.
class LuaRecordReader {
 public:
  explicit LuaRecordReader(const LuaValue& table) : table_(table) {}

  template <typename T>
  void operator()(std::string_view name, T& field) const {
    if (const LuaValue* value = table_.Field(name)) {
      Read(*value, field);
    }
  }

  static void Read(const LuaValue& value, double& field) {
    if (value.IsNumber()) {
      field = value.AsNumber();
    }
  }
  static void Read(const LuaValue& value, bool& field) {
    if (value.IsBool()) {
      field = value.AsBool();
    }
  }
  static void Read(const LuaValue& value, std::string& field) {
    if (value.IsString()) {
      field = value.AsString();
    }
  }
  template <typename T>
  static void Read(const LuaValue& value, std::vector<T>& field) {
    if (!value.IsTable()) {
      return;
    }
    const auto& items = value.AsTable().items;
    field.clear();
    for (int64_t key = 1;; ++key) {
      auto it = items.find(key);
      if (it == items.end()) {
        break;
      }
      T element{};
      Read(it->second, element);
      field.push_back(std::move(element));
    }
  }
  template <typename T>
  static void Read(const LuaValue& value, std::map<int, T>& field) {
    if (!value.IsTable()) {
      return;
    }
    field.clear();
    for (const auto& [key, element] : value.AsTable().items) {
      if (key < INT32_MIN || key > INT32_MAX) {
        continue;
      }
      T mapped{};
      Read(element, mapped);
      field.emplace(static_cast<int>(key), std::move(mapped));
    }
  }
  template <typename R>
  static auto Read(const LuaValue& value, R& record)
      -> decltype(MapLuaFields(std::declval<LuaRecordReader&>(), record), void()) {
    if (!value.IsTable()) {
      return;
    }
    LuaRecordReader reader(value);
    MapLuaFields(reader, record);
  }

 private:
  const LuaValue& table_;
};

// The record R mapped from a copied table.
template <typename R>
R MapLuaRecord(const LuaValue& table) {
  R record{};
  LuaRecordReader::Read(table, record);
  return record;
}

}  // namespace platform
