#include "platform/core/json.h"

namespace platform {
namespace {

template <typename J>
std::optional<J> Parse(std::string_view text) {
  J value = J::parse(text.begin(), text.end(), nullptr, false);
  if (value.is_discarded()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<Json> ParseJson(std::string_view text) {
  return Parse<Json>(text);
}
std::optional<OrderedJson> ParseOrderedJson(std::string_view text) {
  return Parse<OrderedJson>(text);
}

std::string DumpJson(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}
std::string DumpJson(const OrderedJson& value) {
  return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace platform
