#include "sdk/id_card_verify.h"

#include <ctime>
#include <string_view>

namespace sdk {
namespace {

constexpr std::string_view kRegionCodes =
    "11x22x35x44x53x12x23x36x45x54x13x31x37x46x61x14x32x41x50x62x15x33x42x51x63x21x34x43x52x64x65x"
    "71x81x82x91";

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool AllDigits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

// The decimal value of a run of digits (the caller has checked them).
int Number(std::string_view digits) {
  int value = 0;
  for (char c : digits) {
    value = value * 10 + (c - IdCardVerify::NUM_0);
  }
  return value;
}

bool KnownRegion(std::string_view code) {
  for (size_t at = 0; at + 2 <= kRegionCodes.size(); at += 3) {
    if (kRegionCodes.substr(at, 2) == code) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string IdCardVerify::Trim(const std::string& s) {
  size_t begin = 0;
  size_t end = s.size();
  while (begin < end && IsSpace(s[begin])) {
    ++begin;
  }
  while (end > begin && IsSpace(s[end - 1])) {
    --end;
  }
  return s.substr(begin, end - begin);
}

bool IdCardVerify::IsValidDate(const CivilDate& date) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (date.year < 1 || date.month < 1 || date.month > 12 || date.day < 1) {
    return false;
  }
  const bool leap = (date.year % 4 == 0 && date.year % 100 != 0) || date.year % 400 == 0;
  const int days = kDays[date.month - 1] + (date.month == 2 && leap ? 1 : 0);
  return date.day <= days;
}

bool IdCardVerify::VerifyId18(const std::string& id) {
  const std::string trimmed = Trim(id);
  if (trimmed.size() != 18) {
    return false;
  }
  const std::string_view body(trimmed.data(), ID_LENGTH);
  if (!AllDigits(body)) {
    return false;
  }
  int sum = 0;
  for (int i = 0; i < ID_LENGTH; ++i) {
    sum += (body[static_cast<size_t>(i)] - NUM_0) * RATIO_ARR[i];
  }
  char last = trimmed[17];
  if (last == 'x') {
    last = 'X';
  }
  return last == CHECK_CODE_LIST[sum % 11];
}

bool IdCardVerify::VerifyId15(const std::string& id) {
  const std::string trimmed = Trim(id);
  if (trimmed.size() != 15 || !AllDigits(trimmed) || trimmed[0] == '0') {
    return false;
  }
  const std::string_view s(trimmed);
  if (!KnownRegion(s.substr(0, 2))) {
    return false;
  }
  const int yy = Number(s.substr(6, 2));
  const CivilDate birth{yy >= 30 ? 1900 + yy : 2000 + yy, Number(s.substr(8, 2)),
                        Number(s.substr(10, 2))};
  return IsValidDate(birth);
}

int IdCardVerify::getAgeByDate(const CivilDate& birth, const CivilDate& today) {
  int age = today.year - birth.year;
  if (today.month < birth.month || (today.month == birth.month && today.day < birth.day)) {
    --age;
  }
  return age;
}

int IdCardVerify::GetAgeByIdNo(const std::string& idNo, const CivilDate& today) {
  if (idNo.empty()) {
    return 0;
  }
  std::string digits;
  if (idNo.size() == 18) {
    digits = idNo.substr(6, 8);
  } else if (idNo.size() == 15) {
    digits = "19" + idNo.substr(6, 6);
  } else {
    return -1;
  }
  // The local check does not test the birth date; one that is no date counts as a minor's
  // rather than failing the login.
  if (!AllDigits(digits)) {
    return -1;
  }
  const std::string_view s(digits);
  const CivilDate birth{Number(s.substr(0, 4)), Number(s.substr(4, 2)), Number(s.substr(6, 2))};
  if (!IsValidDate(birth)) {
    return -1;
  }
  return getAgeByDate(birth, today);
}

int IdCardVerify::GetAgeByIdNo(const std::string& idNo) {
  return GetAgeByIdNo(idNo, Today());
}

CivilDate IdCardVerify::Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace sdk
