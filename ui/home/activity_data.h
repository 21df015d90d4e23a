#pragma once

#include <cstdint>
#include <optional>

#include "sdk/zyl_sdk_http.h"

namespace ui {

// A timed activity announced by the services server: its start and end (seconds since
// 1970-01-01 UTC, both included) and its type, which is also the fruit type it sows.
struct ActivityData {
  int64_t start = 0;
  int64_t end = 0;
  int32_t type = 0;
};

// The running activity of an activities reply at nowSeconds: the first entry of
// data.activities with start <= now <= end; none when the exchange failed, the body is not an
// object with code 0, or no entry runs. Entries whose fields are not numbers are skipped.
std::optional<ActivityData> RunningActivity(sdk::ZylSDKHttp::HttpCode code, const sdk::Json& reply,
                                            int64_t nowSeconds);

}  // namespace ui
