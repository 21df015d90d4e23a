/*
 * Picks the running activity out of a services reply. RunningActivity checks the exchange, the
 * reply code and the shape of the body before it walks the list, and Whole turns a field into an
 * integer or nothing, so a malformed entry is passed over without spoiling the rest. The first
 * match wins, even when a later entry overlaps it.
 */
#include "ui/home/activity_data.h"

#include <cmath>

#include "backend/api/number_cast.h"

namespace ui {
namespace {

// A JSON number truncated toward zero; none for anything else.
std::optional<int64_t> Whole(const sdk::Json& value) {
  if (!value.is_number()) {
    return std::nullopt;
  }
  const double number = value.get<double>();
  if (!std::isfinite(number)) {
    return std::nullopt;
  }
  return backend::TruncToInt64(number);
}

}  // namespace

std::optional<ActivityData> RunningActivity(sdk::ZylSDKHttp::HttpCode code, const sdk::Json& reply,
                                            int64_t nowSeconds) {
  if (code != sdk::ZylSDKHttp::HttpCode::OK || !reply.is_object()) {
    return std::nullopt;
  }
  const auto replyCode = sdk::ZylSDKHttp::ReplyCode(reply);
  const sdk::Json* data = sdk::ZylSDKHttp::ReplyData(reply);
  if (!replyCode || *replyCode != 0 || data == nullptr || !data->is_object()) {
    return std::nullopt;
  }
  auto list = data->find("activities");
  if (list == data->end() || !list->is_array()) {
    return std::nullopt;
  }
  for (const sdk::Json& entry : *list) {
    // The keys are tested first because the lookups below read a const object, which cannot gain a
    // missing key.
    if (!entry.is_object() || !entry.contains("start") || !entry.contains("end") ||
        !entry.contains("type")) {
      continue;
    }
    const auto start = Whole(entry["start"]);
    const auto end = Whole(entry["end"]);
    const auto type = Whole(entry["type"]);
    if (!start || !end || !type) {
      continue;
    }
    if (*start <= nowSeconds && nowSeconds <= *end) {
      // The type is narrowed from the JSON number itself, so 3.7 gives 3.
      return ActivityData{*start, *end, backend::TruncToInt32(entry["type"].get<double>())};
    }
  }
  return std::nullopt;
}

}  // namespace ui
