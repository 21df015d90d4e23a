#include "sdk/zyl_math.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>

#include "sdk/host/sdk_log.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_string.h"
#include "sdk/zyl_translate.h"

namespace sdk {
namespace {

constexpr float kPi = 3.1415927f;
constexpr const char* kEndless = "···";

std::mt19937& Generator() {
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}

int DigitCount(uint64_t n) {
  int digits = 1;
  while (n >= 10) {
    n /= 10;
    ++digits;
  }
  return digits;
}

uint64_t Power10(int exponent) {
  uint64_t value = 1;
  for (int i = 0; i < exponent; ++i) {
    value *= 10;
  }
  return value;
}

std::string TwoDecimals(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

std::string TwoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

std::string Unit(const char* key, int value) {
  return ZylTranslate::Translate(key, std::to_string(value));
}

// The abbreviated text of n with one unit: the quotient in single precision with two decimals,
// cut to `keep` characters, then the suffix.
std::string Abbreviate(uint64_t n, uint64_t unit, size_t keep, const char* suffix) {
  const float quotient = static_cast<float>(n) / static_cast<float>(unit);
  return TwoDecimals(quotient).substr(0, keep) + suffix;
}

}  // namespace

std::string ZylMath::CurrencyToString(int64_t count, bool round) {
  const uint64_t magnitude =
      count < 0 ? 0 - static_cast<uint64_t>(count) : static_cast<uint64_t>(count);
  const auto language = ZylConfig::Language();
  const bool chinese =
      language == ZylEnum::LanguageType::Zh_Hans || language == ZylEnum::LanguageType::Zh_Hant;
  const int group = chinese ? 4 : 3;
  const int digits = DigitCount(magnitude);
  std::string text;
  if (digits - 1 < group) {
    text = std::to_string(magnitude);
  } else {
    const int level = std::min((digits - 1) / group, chinese ? 3 : 4);
    float value = static_cast<float>(magnitude) / static_cast<float>(Power10(group * level));
    const float hundredths = value * 100.0f;
    value = (round ? std::nearbyintf(hundredths) : std::truncf(hundredths)) / 100.0f;
    text = ZylTranslate::Translate((chinese ? "CnCurrency" : "EnCurrency") + std::to_string(level),
                                   TwoDecimals(value));
  }
  return count < 0 ? ZylString::Negative(text) : text;
}

std::string ZylMath::TimestampToStringNumberS(int s) {
  if (s < 0) {
    return kEndless;
  }
  if (s < 60) {
    return std::to_string(s);
  }
  if (s < 3600) {
    return std::to_string(s / 60) + ":" + TwoDigits(s % 60);
  }
  return std::to_string(s / 3600) + ":" + TwoDigits(s / 60 % 60) + ":" + TwoDigits(s % 60);
}

std::string ZylMath::TimestampToStringS(int s, int limit) {
  if (s < 0) {
    return kEndless;
  }
  const int days = s / 86400;
  const int hours = s / 3600 % 24;
  const int minutes = s / 60 % 60;
  const int seconds = s % 60;
  // The units from the largest that applies, as many as the limit allows (all for other limits).
  std::vector<std::pair<const char*, int>> units;
  if (s >= 86400) {
    units = {{"TimeD", days}, {"TimeH", hours}, {"TimeM", minutes}, {"TimeS", seconds}};
  } else if (s >= 3600) {
    units = {{"TimeH", hours}, {"TimeM", minutes}, {"TimeS", seconds}};
  } else if (s >= 60) {
    units = {{"TimeM", minutes}, {"TimeS", seconds}};
  } else {
    units = {{"TimeS", seconds}};
  }
  const size_t shown =
      (limit >= 1 && limit <= 3) ? std::min<size_t>(limit, units.size()) : units.size();
  std::string text;
  for (size_t i = 0; i < shown; ++i) {
    text += Unit(units[i].first, units[i].second);
  }
  return text;
}

std::string ZylMath::TimestampToString(int s) {
  if (s < 60) {
    return std::to_string(s) + "s";
  }
  if (s < 3600) {
    return std::to_string(s / 60) + "m " + TwoDigits(s % 60) + "s";
  }
  if (s < 86400) {
    return std::to_string(s / 3600) + "h " + TwoDigits(s / 60 % 60) + "m";
  }
  return std::to_string(s / 86400) + "d " + std::to_string(s / 3600 % 24) + "h";
}

std::string ZylMath::TimestampToStringM(int m) {
  if (m < 60) {
    return Unit("TimeM", m);
  }
  if (m < 1440) {
    return Unit("TimeH", m / 60) + (m % 60 > 0 ? Unit("TimeM", m % 60) : "");
  }
  const int hours = m / 60 % 24;
  return Unit("TimeD", m / 1440) + (hours > 0 ? Unit("TimeH", hours) : "");
}

std::string ZylMath::TimestampToStringCD(float s) {
  if (std::isnan(s) || s < 60) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(s));
    return text;
  }
  const int whole = static_cast<int>(s);
  return std::to_string(whole / 60) + ":" + TwoDigits(whole % 60);
}

std::string ZylMath::intToString(int32_t n) {
  if (n < 0) {
    return "-" + uintToString(n == INT32_MIN ? INT32_MAX : -n);
  }
  return uintToString(n);
}

std::string ZylMath::longToString(int64_t n) {
  if (n < 0) {
    return "-" + ulongToString(n == INT64_MIN ? INT64_MAX : -n);
  }
  return ulongToString(n);
}

std::string ZylMath::uintToString(int32_t value) {
  const uint64_t n = value < 0 ? 0 : static_cast<uint64_t>(value);
  if (n < 1000) {
    return std::to_string(n);
  }
  if (n < 1000000) {
    return Abbreviate(n, 1000, n >= 100000 ? 3 : 4, "K");
  }
  if (n < 1000000000) {
    return Abbreviate(n, 1000000, n >= 100000000 ? 3 : 4, "M");
  }
  return Abbreviate(n, 1000000000, 4, "B");
}

std::string ZylMath::ulongToString(int64_t value) {
  const uint64_t n = value < 0 ? 0 : static_cast<uint64_t>(value);
  if (n < 1000) {
    return std::to_string(n);
  }
  if (n < 1000000) {
    return Abbreviate(n, 1000, n >= 100000 ? 3 : 4, "K");
  }
  if (n < 1000000000) {
    return Abbreviate(n, 1000000, n >= 100000000 ? 3 : 4, "M");
  }
  if (n < 1000000000000) {
    return Abbreviate(n, 1000000000, n >= 100000000000 ? 3 : 4, "B");
  }
  const size_t keep = n < 100000000000000 ? 4 : static_cast<size_t>(DigitCount(n) - 12);
  return Abbreviate(n, 1000000000000, keep, "T");
}

void ZylMath::SetRandomSeed(uint32_t seed) {
  Generator().seed(seed);
}

float ZylMath::RandomValue() {
  // Both ends included, as the engine's draw has it.
  std::uniform_int_distribution<uint32_t> draw(0, 1u << 24);
  return static_cast<float>(draw(Generator())) / static_cast<float>(1u << 24);
}

int ZylMath::RandomRange(int a, int b) {
  if (b <= a) {
    return a;
  }
  std::uniform_int_distribution<int> draw(a, b - 1);
  return draw(Generator());
}

std::optional<int32_t> ZylMath::WeightOf(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!text.empty() && blank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && blank(text.back())) {
    text.remove_suffix(1);
  }
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
  }
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    SdkLog::Error("权重随机需实现ToString方法,IntParse错误");
    return std::nullopt;
  }
  return value;
}

int ZylMath::DrawWeighted(const std::vector<int64_t>& weights) {
  int64_t sum = 0;
  for (int64_t weight : weights) {
    sum += weight;
  }
  if (sum < 1) {
    return -1;
  }
  // A 64-bit draw: weights of 32 bits each may sum beyond what an int holds.
  std::uniform_int_distribution<int64_t> draw(1, sum);
  const int64_t n = draw(Generator());
  int64_t running = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    running += weights[i];
    if (running >= n) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int ZylMath::randomWeight(const std::vector<int>& weights) {
  if (weights.empty()) {
    return -1;
  }
  if (weights.size() == 1) {
    return 0;
  }
  return DrawWeighted(std::vector<int64_t>(weights.begin(), weights.end()));
}

void ZylMath::randomWeight(const std::vector<WeightAction>& actions) {
  std::vector<int64_t> weights;
  weights.reserve(actions.size());
  for (const auto& action : actions) {
    weights.push_back(action.Weight);
  }
  const int index = DrawWeighted(weights);
  if (index >= 0 && actions[static_cast<size_t>(index)].callback) {
    actions[static_cast<size_t>(index)].callback();
  }
}

int ZylMath::randomForever(float p, int countMax) {
  if (p >= 1) {
    SdkLog::Error("异常：随机陷入死循环!");
    return 0;
  }
  int count = 0;
  while (p > RandomValue()) {
    ++count;
    if (count >= countMax) {
      break;
    }
  }
  return count;
}

bool ZylMath::isRandomDone(float r, int count) {
  if (r <= 0) {
    return false;
  }
  if (r >= 1) {
    return true;
  }
  for (int i = 0; i < count; ++i) {
    if (r > RandomValue()) {
      return true;
    }
  }
  return false;
}

int ZylMath::randomToInt(float f) {
  if (f <= 0) {
    return 0;
  }
  const int whole = static_cast<int>(f);
  return whole + (f - static_cast<float>(whole) > RandomValue() ? 1 : 0);
}

Vector2 ZylMath::randomPointInCircle(float r, float scale) {
  const float radius = r * scale;
  const float x = -radius + 2 * radius * RandomValue();
  const float half = std::sqrt(std::max(0.0f, radius * radius - x * x));
  const float y = -half + 2 * half * RandomValue();
  return {x, y};
}

float ZylMath::getRotationBetweenPoint(Vector2 p1, Vector2 p2) {
  if (p1.x == p2.x && p1.y == p2.y) {
    SdkLog::Error("--------------------两个点都一样让人家怎么算＝－＝--------------------");
    return 0;
  }
  if (p1.x == p2.x) {
    return p1.y < p2.y ? 90 : 270;
  }
  if (p1.y == p2.y) {
    return p1.x < p2.x ? 0 : 180;
  }
  float angle = std::atan((p2.y - p1.y) / (p2.x - p1.x)) * 180 / kPi;
  if (p2.x > p1.x && p2.y < p1.y) {
    angle += 360;
  } else if (p2.x < p1.x) {
    angle += 180;
  }
  return angle;
}

float ZylMath::getDistanceBetweenPoint(Vector2 p1, Vector2 p2) {
  if (p1.x == p2.x) {
    return std::fabs(p1.y - p2.y);
  }
  if (p1.y == p2.y) {
    return std::fabs(p1.x - p2.x);
  }
  return std::sqrt((p1.x - p2.x) * (p1.x - p2.x) + (p1.y - p2.y) * (p1.y - p2.y));
}

Vector2 ZylMath::getPointBetweenPointsWithLength(Vector2 p1, Vector2 p2, float length) {
  const float distance = getDistanceBetweenPoint(p1, p2);
  if (distance == 0) {
    return p1;
  }
  return getPointBetweenPointsWithScale(p1, p2, length / distance);
}

Vector2 ZylMath::getPointBetweenPointsWithScale(Vector2 p1, Vector2 p2, float scale) {
  return {p1.x + (p2.x - p1.x) * scale, p1.y + (p2.y - p1.y) * scale};
}

float ZylMath::DistanceXYBetweenPoint(Vector2 p1, Vector2 p2) {
  return std::fabs(p1.x - p2.x) + std::fabs(p1.y - p2.y);
}

int ZylMath::DistanceXYBetweenPoint(Vector2Int p1, Vector2Int p2) {
  return std::abs(p1.x - p2.x) + std::abs(p1.y - p2.y);
}

float ZylMath::getRotationWithAngle(float radians) {
  return radians * 180 / kPi;
}
float ZylMath::getAngleWithRotation(float degrees) {
  return degrees * kPi / 180;
}

float ZylMath::GetRotationStandard(float degrees) {
  while (degrees >= 360) {
    degrees -= 360;
  }
  while (degrees < 0) {
    degrees += 360;
  }
  return degrees;
}

bool ZylMath::isPointInCircle(Vector2 point, Vector2 center, float radius) {
  const float dx = point.x - center.x;
  const float dy = point.y - center.y;
  if (std::fabs(dx) > radius || std::fabs(dy) > radius) {
    return false;
  }
  return dx * dx + dy * dy <= radius * radius;
}

bool ZylMath::isPointInLine(Vector2 p, Vector2 p1, Vector2 p2) {
  return (p.x - p1.x) * (p1.y - p2.y) == (p.y - p1.y) * (p1.x - p2.x);
}

}  // namespace sdk
