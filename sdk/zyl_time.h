#pragma once

#include <cstdint>

namespace sdk {

// A calendar time: whole seconds since 1970-01-01 00:00 on the wall clock of its kind (UTC or
// the device's local time).
struct ZylDateTime {
  int64_t seconds = 0;
  bool local = false;
};

// Calendar helpers. Weekdays are numbered as usual, Sunday 0 to Saturday 6; weeks start on
// Monday.
class ZylTime {
 public:
  static constexpr int Monday = 1;

  static int64_t TotalSeconds(const ZylDateTime& time);
  static ZylDateTime UnixTimeStampToDateTime(double seconds, bool local);
  // Midnight of the given weekday in the week of time, moved by offset weeks.
  static ZylDateTime GetWeekday(const ZylDateTime& time, int weekday, int offset);
  static ZylDateTime GetMonday(const ZylDateTime& time);
  static ZylDateTime GetNextMonday(const ZylDateTime& time);
};

}  // namespace sdk
