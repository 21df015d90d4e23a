#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace sdk {

struct Vector2 {
  float x = 0;
  float y = 0;
  bool operator==(const Vector2&) const = default;
};

struct Vector2Int {
  int x = 0;
  int y = 0;
};

// Amount and duration texts, probability draws, weighted picks and plane geometry.
// Main thread only (the draws share one generator).
class ZylMath {
 public:
  static constexpr float sqrt2 = 1.414214f;
  static constexpr float sqrt3 = 1.732051f;
  static constexpr float cos30 = 0.866025f;
  static constexpr float sin30 = 0.5f;

  struct WeightAction {
    int Weight = 0;
    std::function<void()> callback;
  };

  // ---- texts
  // Amount with a translated unit ("EnCurrency1".."EnCurrency4", "CnCurrency1".."CnCurrency3"),
  // the value computed in single precision and rounded (halves to even) or truncated to
  // hundredths.
  static std::string CurrencyToString(int64_t count, bool round);
  static std::string TimestampToStringNumberS(int seconds);
  static std::string TimestampToStringS(int seconds, int limit);
  static std::string TimestampToString(int seconds);
  static std::string TimestampToStringM(int minutes);
  static std::string TimestampToStringCD(float seconds);
  static std::string intToString(int32_t n);
  static std::string longToString(int64_t n);
  static std::string uintToString(int32_t n);
  static std::string ulongToString(int64_t n);

  // ---- draws: a float draw is uniform in [0, 1]; an integer draw in [a, b).
  static void SetRandomSeed(uint32_t seed);
  static float RandomValue();
  static int RandomRange(int a, int b);
  // Picks an item by weight: n is drawn from 1 to the sum of the weights and the first item whose
  // running sum reaches n wins. An item's weight is its text form (a ToString() member, the text
  // itself, or what operator<< writes) read as a 32-bit integer; a text that is not one is
  // logged as an error and nothing is picked. Null for an empty list or when no item wins.
  template <typename T>
  static const T* randomWeight(const std::vector<T>& list) {
    if (list.empty()) {
      return nullptr;
    }
    std::vector<int64_t> weights;
    weights.reserve(list.size());
    for (const T& item : list) {
      const std::optional<int32_t> weight = WeightOf(WeightText(item));
      if (!weight) {
        return nullptr;
      }
      weights.push_back(*weight);
    }
    const int index = DrawWeighted(weights);
    return index < 0 ? nullptr : &list[static_cast<size_t>(index)];
  }
  // The index picked the same way: -1 for an empty list or when none wins, 0 for one element.
  static int randomWeight(const std::vector<int>& weights);
  // Runs the callback of the action picked the same way; nothing when none wins.
  static void randomWeight(const std::vector<WeightAction>& actions);
  static int randomForever(float p, int countMax);
  static bool isRandomDone(float r, int count);
  static int randomToInt(float f);
  static Vector2 randomPointInCircle(float r, float scale);

  // ---- geometry, degrees counter-clockwise from the positive x axis
  static float getRotationBetweenPoint(Vector2 p1, Vector2 p2);
  static float getDistanceBetweenPoint(Vector2 p1, Vector2 p2);
  static Vector2 getPointBetweenPointsWithLength(Vector2 p1, Vector2 p2, float length);
  static Vector2 getPointBetweenPointsWithScale(Vector2 p1, Vector2 p2, float scale);
  static float DistanceXYBetweenPoint(Vector2 p1, Vector2 p2);
  static int DistanceXYBetweenPoint(Vector2Int p1, Vector2Int p2);
  static float getRotationWithAngle(float radians);
  static float getAngleWithRotation(float degrees);
  static float GetRotationStandard(float degrees);
  static bool isPointInCircle(Vector2 point, Vector2 center, float radius);
  static bool isPointInLine(Vector2 p, Vector2 p1, Vector2 p2);

 private:
  template <typename T>
  static std::string WeightText(const T& item) {
    if constexpr (requires {
                    { item.ToString() } -> std::convertible_to<std::string>;
                  }) {
      return item.ToString();
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      return std::string(std::string_view(item));
    } else {
      std::ostringstream out;
      out << item;
      return out.str();
    }
  }
  // The text as a 32-bit integer (blanks around it and a sign allowed); otherwise logs the error
  // and gives nothing.
  static std::optional<int32_t> WeightOf(std::string_view text);
  // The index of the first weight whose running sum reaches a draw from 1 to the sum; -1 when the
  // sum is below 1 or none reaches it.
  static int DrawWeighted(const std::vector<int64_t>& weights);
};

}  // namespace sdk
