#pragma once

#include <cstdint>

namespace sdk {

struct Solar {
  int32_t solarYear = 0;
  int32_t solarMonth = 0;
  int32_t solarDay = 0;
};

struct Lunar {
  int32_t lunarYear = 0;
  int32_t lunarMonth = 0;
  int32_t lunarDay = 0;
  bool isleap = false;  // the month is the year's leap month
};

// Table-driven conversion between the Gregorian and the Chinese lunar calendar for the lunar
// years 1888 to 2111 (dates outside them are not supported). Entry i (from 1) of the tables
// describes lunar year 1887 + i: its new year's Gregorian date packed as year * 512 + month * 32
// + day, and its months' lengths (bit 12 the first month, down to bit 0 for the thirteenth
// month of a year with a leap month; a set bit is 30 days, a clear one 29) with the number of
// its leap month in bits 13 to 16. Pure functions; any thread.
class LunarSolarConverter {
 public:
  static constexpr int kTableSize = 225;
  static const int32_t lunar_month_days[kTableSize];
  static const int32_t solar_1_1[kTableSize];

  static Lunar SolarToLunar(const Solar& solar);
  static Solar LunarToSolar(const Lunar& lunar);

  // Days counted with March as the first month of the year.
  static int64_t SolarToInt(int64_t y, int64_t m, int64_t d);
  static Solar SolarFromInt(int64_t g);
  static bool IsLeapYear(int32_t year);
  // length bits of data from bit shift on.
  static int32_t GetBitInt(int32_t data, int32_t length, int32_t shift);
};

}  // namespace sdk
