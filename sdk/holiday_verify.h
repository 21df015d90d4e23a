#pragma once

#include <map>
#include <set>

#include "sdk/id_card_verify.h"

namespace sdk {

// Weekends and public holidays by the Gregorian and the Chinese lunar calendar. Pure functions;
// any thread.
class HolidayVerify {
 public:
  // Month number to its holiday days.
  static const std::map<int, std::set<int>> SolarHoliday;
  static const std::map<int, std::set<int>> LunarHoliday;

  static bool IsWeekend(const CivilDate& date);
  static bool IsHoliday(const CivilDate& date);
  static bool IsWorkDay(const CivilDate& date);
};

}  // namespace sdk
