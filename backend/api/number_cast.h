#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace backend {

// Script numbers arrive as doubles; readers that need an integer drop the fraction. Values
// outside the target's range clamp to its ends and NaN reads as 0, instead of an undefined
// conversion.
template <typename Int>
Int TruncTo(double value) {
  if (std::isnan(value)) {
    return 0;
  }
  double truncated = std::trunc(value);
  if (truncated <= static_cast<double>(std::numeric_limits<Int>::min())) {
    return std::numeric_limits<Int>::min();
  }
  // The maximum of a 64-bit type rounds up as a double, so compare with >=.
  if (truncated >= static_cast<double>(std::numeric_limits<Int>::max())) {
    return std::numeric_limits<Int>::max();
  }
  return static_cast<Int>(truncated);
}

inline int32_t TruncToInt32(double value) {
  return TruncTo<int32_t>(value);
}
inline uint32_t TruncToUint32(double value) {
  return TruncTo<uint32_t>(value);
}
inline int64_t TruncToInt64(double value) {
  return TruncTo<int64_t>(value);
}

}  // namespace backend
