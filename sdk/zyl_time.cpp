#include "sdk/zyl_time.h"

#include <cmath>
#include <ctime>

namespace sdk {
namespace {

constexpr int64_t kDay = 86400;

int64_t FloorDiv(int64_t a, int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The device's offset from UTC at the given instant, in seconds.
int64_t LocalOffset(int64_t utcSeconds) {
  const time_t instant = static_cast<time_t>(utcSeconds);
  std::tm local{};
  localtime_r(&instant, &local);
  return local.tm_gmtoff;
}

}  // namespace

int64_t ZylTime::TotalSeconds(const ZylDateTime& time) {
  return time.seconds;
}

ZylDateTime ZylTime::UnixTimeStampToDateTime(double seconds, bool local) {
  const auto utc = static_cast<int64_t>(std::floor(seconds));
  return {local ? utc + LocalOffset(utc) : utc, local};
}

ZylDateTime ZylTime::GetWeekday(const ZylDateTime& time, int weekday, int offset) {
  const int64_t day = FloorDiv(time.seconds, kDay);
  // 1970-01-01 was a Thursday; count days from Monday 0 to Sunday 6.
  const int64_t fromMonday = ((day + 3) % 7 + 7) % 7;
  const int64_t monday = day - fromMonday;
  const int64_t target = (weekday + 6) % 7;
  return {(monday + target + 7 * static_cast<int64_t>(offset)) * kDay, time.local};
}

ZylDateTime ZylTime::GetMonday(const ZylDateTime& time) {
  return GetWeekday(time, Monday, 0);
}

ZylDateTime ZylTime::GetNextMonday(const ZylDateTime& time) {
  return GetWeekday(time, Monday, 1);
}

}  // namespace sdk
