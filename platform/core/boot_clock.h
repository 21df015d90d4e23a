#pragma once

#include <cstdint>

namespace platform {

// Time since the machine booted, from the boot clock: it keeps counting during suspend and is
// not moved by changes of the wall clock.
int64_t BootClockMillis();
// The same in whole seconds, as the host's "elapsedRealtime" answers it.
int32_t ElapsedRealtimeSeconds();

}  // namespace platform
