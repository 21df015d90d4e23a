#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

class LuaValue;
struct LuaClass;

// A Lua table as a copy: string keys and integer keys; keys of other kinds are dropped.
struct LuaTable {
  std::map<std::string, LuaValue, std::less<>> fields;
  std::map<int64_t, LuaValue> items;
};

// A function seen in a copied table; it cannot be called from the copy.
struct LuaFunctionMark {};

// One Lua value copied out of (or to be pushed into) a state. Objects are back-end classes
// exposed to the scripts.
class LuaValue {
 public:
  using Storage =
      std::variant<std::monostate, bool, int64_t, double, std::string, std::shared_ptr<LuaTable>,
                   LuaFunctionMark, std::shared_ptr<const LuaClass>>;

  LuaValue() = default;
  LuaValue(bool value) : storage_(value) {}
  LuaValue(int value) : storage_(int64_t{value}) {}
  LuaValue(int64_t value) : storage_(value) {}
  LuaValue(uint32_t value) : storage_(int64_t{value}) {}
  LuaValue(double value) : storage_(value) {}
  LuaValue(const char* value) : storage_(std::string(value)) {}
  LuaValue(std::string value) : storage_(std::move(value)) {}
  LuaValue(std::string_view value) : storage_(std::string(value)) {}
  LuaValue(LuaTable table) : storage_(std::make_shared<LuaTable>(std::move(table))) {}
  LuaValue(std::shared_ptr<const LuaClass> object) : storage_(std::move(object)) {}
  static LuaValue Function() {
    LuaValue value;
    value.storage_ = LuaFunctionMark{};
    return value;
  }

  bool IsNil() const { return storage_.index() == 0; }
  bool IsBool() const { return std::holds_alternative<bool>(storage_); }
  bool IsNumber() const { return IsInteger() || std::holds_alternative<double>(storage_); }
  bool IsInteger() const { return std::holds_alternative<int64_t>(storage_); }
  bool IsString() const { return std::holds_alternative<std::string>(storage_); }
  bool IsTable() const { return std::holds_alternative<std::shared_ptr<LuaTable>>(storage_); }
  bool IsFunction() const { return std::holds_alternative<LuaFunctionMark>(storage_); }
  bool IsObject() const {
    return std::holds_alternative<std::shared_ptr<const LuaClass>>(storage_);
  }

  bool AsBool() const { return IsBool() && std::get<bool>(storage_); }
  double AsNumber() const;    // 0 when not a number
  int64_t AsInteger() const;  // integers as they are, numbers truncated and clamped; else 0
  const std::string& AsString() const;  // empty when not a string
  const LuaTable& AsTable() const;      // an empty table when not a table
  LuaTable& MutableTable();             // turns the value into a table when it is none
  const std::shared_ptr<const LuaClass>& AsObject() const;

  // The value under a string key of a table, or null.
  const LuaValue* Field(std::string_view name) const;
  // Text form: "nil", "true"/"false", numbers in shortest form, strings as they are.
  std::string ToText() const;

  const Storage& storage() const { return storage_; }

 private:
  Storage storage_;
};

using LuaArgs = std::vector<LuaValue>;

// A class or object of the back end exposed to the scripts. Scripts call methods with "." or ":"
// (the object itself as first argument is dropped), read and set properties, and call the
// object itself when it has a constructor. A method may throw; the scripts see a Lua error.
struct LuaClass {
  using Method = std::function<LuaArgs(const LuaArgs& args)>;
  using Getter = std::function<LuaValue()>;
  using Setter = std::function<void(const LuaValue& value)>;
  struct Property {
    Getter get;
    Setter set;  // empty: read-only
  };

  std::string name;
  std::map<std::string, Method, std::less<>> methods;
  std::map<std::string, Property, std::less<>> properties;
  Method construct;  // empty: the object cannot be called
};

}  // namespace platform
