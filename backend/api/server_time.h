#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>

namespace backend {

// The running estimate of the game server's clock in ms since 1970 UTC: the last server time
// stamp advanced by the device clock since it arrived, kept in the preference store for the
// next start; and the check of the device clock against the device's uptime.
// SetUptimeProvider, SetServerTime and GetServerTime take the clock's lock and may be called
// from any thread; the uptime provider runs under that lock.
class ServerTime {
 public:
  using UptimeProvider = std::function<int64_t()>;  // whole seconds since the device started
  using DeviceClock = std::function<int64_t()>;     // device UTC, ms since 1970

  static constexpr const char* kServerTime = "ServerTime._serverTime";
  static constexpr const char* kClientTime = "ServerTime._clientTime";
  static constexpr const char* kUpTimestamp = "ServerTime._upTimestamp";

  // Stores the provider and loads the stored values (once per login, before the player load).
  static void SetUptimeProvider(UptimeProvider uptimeProvider);
  static void SetServerTime(int64_t serverTime);
  // -1 while no server time is known; the argument has no effect.
  static int64_t GetServerTime(bool check = false);
  // The server time as a local calendar time.
  static std::tm GetDateTime();
  // Whether the device's boot moment (now - uptime, seconds) moved by more than the
  // configuration's uptimeThreshold (5 s without a configuration); now 0 reads the device clock.
  static bool IsTimeChanged(int64_t now = 0);

  static int64_t lastOpTime();
  static void setLastOpTime(int64_t value);

  // For tests: the device clock (default the system clock) and a return to the start state.
  static void SetDeviceClock(DeviceClock clock);
  static void ResetForTest();
};

}  // namespace backend
