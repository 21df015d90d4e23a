#include "sdk/holiday_verify.h"

#include "sdk/lunar_solar_converter.h"

namespace sdk {
namespace {

bool Listed(const std::map<int, std::set<int>>& table, int month, int day) {
  auto it = table.find(month);
  return it != table.end() && it->second.count(day) != 0;
}

}  // namespace

const std::map<int, std::set<int>> HolidayVerify::SolarHoliday = {
    {1, {1}}, {4, {4, 5, 6}}, {5, {1}}, {10, {1, 2, 3}}};

const std::map<int, std::set<int>> HolidayVerify::LunarHoliday = {
    {12, {30}}, {13, {30}}, {1, {1, 2}}, {5, {5}}, {8, {15}}};

bool HolidayVerify::IsWeekend(const CivilDate& date) {
  // Days since 1970-01-01, a Thursday.
  const int64_t days = LunarSolarConverter::SolarToInt(date.year, date.month, date.day) -
                       LunarSolarConverter::SolarToInt(1970, 1, 1);
  const int64_t weekday = ((days % 7) + 7 + 4) % 7;  // 0 Sunday
  return weekday == 0 || weekday == 6;
}

bool HolidayVerify::IsHoliday(const CivilDate& date) {
  const Lunar lunar = LunarSolarConverter::SolarToLunar({date.year, date.month, date.day});
  return Listed(LunarHoliday, lunar.lunarMonth, lunar.lunarDay) ||
         Listed(SolarHoliday, date.month, date.day);
}

bool HolidayVerify::IsWorkDay(const CivilDate& date) {
  return !IsHoliday(date) && !IsWeekend(date);
}

}  // namespace sdk
