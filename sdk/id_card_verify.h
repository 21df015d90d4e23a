#pragma once

#include <string>

namespace sdk {

// A calendar date (year, month 1-12, day 1-31).
struct CivilDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

// Checks of resident identity numbers and the age they give. Pure functions; any thread.
class IdCardVerify {
 public:
  static constexpr int ID_LENGTH = 17;  // characters covered by the weights
  static constexpr int NUM_0 = 48;      // the code of "0"
  static constexpr int RATIO_ARR[ID_LENGTH] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  // The check character, indexed by the weighted sum modulo 11.
  static constexpr char CHECK_CODE_LIST[11] = {'1', '0', 'X', '9', '8', '7',
                                               '6', '5', '4', '3', '2'};

  // An 18-character number (surrounding white space ignored): 17 digits and the check
  // character, a final lower-case x accepted.
  static bool VerifyId18(const std::string& id);
  // A 15-character number (surrounding white space ignored): digits, a known region code, and
  // a valid date in characters 7 to 12 ("yyMMdd", years 30-99 in the 1900s, 00-29 in the
  // 2000s).
  static bool VerifyId15(const std::string& id);

  // The age on the day `today` from the birth date in the number, which is not trimmed: 0 for
  // an empty number, -1 for any length but 18 and 15 and for birth characters that are not a
  // valid date (such a number counts as a minor's).
  static int GetAgeByIdNo(const std::string& idNo, const CivilDate& today);
  // The same on the device's local date.
  static int GetAgeByIdNo(const std::string& idNo);
  static int getAgeByDate(const CivilDate& birth, const CivilDate& today);

  static CivilDate Today();
  // Whether the date exists in the Gregorian calendar.
  static bool IsValidDate(const CivilDate& date);
  // s without white space at either end.
  static std::string Trim(const std::string& s);
};

}  // namespace sdk
