#include "platform/core/boot_clock.h"

#include <time.h>

namespace platform {

int64_t BootClockMillis() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

int32_t ElapsedRealtimeSeconds() {
  return static_cast<int32_t>(BootClockMillis() / 1000);
}

}  // namespace platform
