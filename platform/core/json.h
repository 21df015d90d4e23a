#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform {

// Parsed JSON, keys in sorted order: for reading replies and files.
using Json = nlohmann::json;
// JSON whose objects keep their keys in insertion order: for building request bodies, where the
// services API checks the order of the keys.
using OrderedJson = nlohmann::ordered_json;

// Parses text; nothing when it is not one complete JSON value. Never throws.
std::optional<Json> ParseJson(std::string_view text);
std::optional<OrderedJson> ParseOrderedJson(std::string_view text);

// Compact JSON text; invalid UTF-8 in strings is replaced rather than thrown on.
std::string DumpJson(const Json& value);
std::string DumpJson(const OrderedJson& value);

// Typed reading of records from outside input. ReadValue(value, out) sets out and returns true
// when value has out's type: a boolean; an integer that fits (a number with a fraction does not
// count as an integer); any number for a floating type; a string; an array whose every element
// reads; an object whose every value reads (std::map); and any record type T with a function
// `bool ReadJson(const Json-type&, T&)` found by argument-dependent lookup. Otherwise out is
// left as it was.
//
// ReadField(object, "key", member) reads one field that way: a missing key, a value of another
// type or an object that is no object leave the member at its default, so a record keeps its
// defaults for whatever a reply lacks. It returns whether the member was set.

namespace json_detail {

template <typename J, typename Int>
bool ReadInteger(const J& value, Int& out) {
  if (value.is_number_unsigned()) {
    const auto v = value.template get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<Int>::max())) {
      return false;
    }
    out = static_cast<Int>(v);
    return true;
  }
  if (value.is_number_integer()) {
    const auto v = value.template get<int64_t>();
    if constexpr (std::is_unsigned_v<Int>) {
      if (v < 0) {
        return false;
      }
      if (static_cast<uint64_t>(v) > std::numeric_limits<Int>::max()) {
        return false;
      }
    } else {
      if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max()) {
        return false;
      }
    }
    out = static_cast<Int>(v);
    return true;
  }
  if (value.is_number_float()) {
    const double v = value.template get<double>();
    // Only whole numbers inside the range; the bounds are exact powers of two as doubles.
    if (!std::isfinite(v) || std::trunc(v) != v ||
        v < static_cast<double>(std::numeric_limits<Int>::min()) ||
        v >= std::ldexp(1.0, std::numeric_limits<Int>::digits)) {
      return false;
    }
    out = static_cast<Int>(v);
    return true;
  }
  return false;
}

}  // namespace json_detail

// Declared first so that each overload sees the others, whatever the nesting.
template <typename J>
bool ReadValue(const J& value, bool& out);
template <typename J, typename Int>
requires(std::is_integral_v<Int> && !std::is_same_v<Int, bool>) bool ReadValue(const J& value,
                                                                               Int& out);
template <typename J, typename Float>
requires std::is_floating_point_v<Float>
bool ReadValue(const J& value, Float& out);
template <typename J>
bool ReadValue(const J& value, std::string& out);
template <typename J, typename T>
bool ReadValue(const J& value, std::optional<T>& out);
template <typename J, typename T>
bool ReadValue(const J& value, std::vector<T>& out);
template <typename J, typename T>
bool ReadValue(const J& value, std::map<std::string, T>& out);
template <typename J, typename T>
requires requires(const J& j, T& t) {
  { ReadJson(j, t) } -> std::convertible_to<bool>;
}
bool ReadValue(const J& value, T& out);

template <typename J>
bool ReadValue(const J& value, bool& out) {
  if (!value.is_boolean()) {
    return false;
  }
  out = value.template get<bool>();
  return true;
}

template <typename J, typename Int>
requires(std::is_integral_v<Int> && !std::is_same_v<Int, bool>) bool ReadValue(const J& value,
                                                                               Int& out) {
  return json_detail::ReadInteger(value, out);
}

template <typename J, typename Float>
requires std::is_floating_point_v<Float>
bool ReadValue(const J& value, Float& out) {
  if (!value.is_number()) {
    return false;
  }
  out = static_cast<Float>(value.template get<double>());
  return true;
}

template <typename J>
bool ReadValue(const J& value, std::string& out) {
  if (!value.is_string()) {
    return false;
  }
  out = value.template get<std::string>();
  return true;
}

template <typename J, typename T>
bool ReadValue(const J& value, std::optional<T>& out) {
  T item{};
  if (!ReadValue(value, item)) {
    return false;
  }
  out = std::move(item);
  return true;
}

template <typename J, typename T>
bool ReadValue(const J& value, std::vector<T>& out) {
  if (!value.is_array()) {
    return false;
  }
  std::vector<T> items;
  items.reserve(value.size());
  for (const auto& element : value) {
    T item{};
    if (!ReadValue(element, item)) {
      return false;
    }
    items.push_back(std::move(item));
  }
  out = std::move(items);
  return true;
}

template <typename J, typename T>
bool ReadValue(const J& value, std::map<std::string, T>& out) {
  if (!value.is_object()) {
    return false;
  }
  std::map<std::string, T> items;
  for (const auto& [key, element] : value.items()) {
    T item{};
    if (!ReadValue(element, item)) {
      return false;
    }
    items.emplace(key, std::move(item));
  }
  out = std::move(items);
  return true;
}

template <typename J, typename T>
requires requires(const J& j, T& t) {
  { ReadJson(j, t) } -> std::convertible_to<bool>;
}
bool ReadValue(const J& value, T& out) {
  T item{};
  if (!ReadJson(value, item)) {
    return false;
  }
  out = std::move(item);
  return true;
}

template <typename J, typename T>
bool ReadField(const J& object, std::string_view key, T& member) {
  if (!object.is_object()) {
    return false;
  }
  const auto found = object.find(std::string(key));
  if (found == object.end()) {
    return false;
  }
  return ReadValue(*found, member);
}

}  // namespace platform
