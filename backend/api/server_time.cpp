#include "backend/api/server_time.h"

#include <chrono>
#include <mutex>

#include "backend/api/config.h"
#include "backend/api/number_cast.h"
#include "backend/log/logger.h"
#include "platform/core/preferences.h"

namespace backend {
namespace {

std::mutex timeLock;  // ServerTime.Lock
int64_t serverTimeMs = 0;
int64_t clientTimeMs = 0;
std::atomic<int64_t> upTimestamp{0};
std::atomic<int64_t> lastOpTimeMs{0};
ServerTime::UptimeProvider uptimeProvider;  // guarded by timeLock

std::mutex clockLock;
ServerTime::DeviceClock deviceClock;  // guarded by clockLock

int64_t DeviceMs() {
  ServerTime::DeviceClock clock;
  {
    std::lock_guard lock(clockLock);
    clock = deviceClock;
  }
  if (clock) {
    return clock();
  }
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t DeviceSeconds() {
  return DeviceMs() / 1000;
}

int64_t Uptime(const ServerTime::UptimeProvider& provider) {
  return provider ? provider() : 0;
}

void Load() {
  platform::Preferences& store = platform::Preferences::Shared();
  serverTimeMs = store.GetInt64(ServerTime::kServerTime);
  clientTimeMs = store.GetInt64(ServerTime::kClientTime);
  upTimestamp = store.GetInt64(ServerTime::kUpTimestamp);
}

void Save() {
  platform::Preferences& store = platform::Preferences::Shared();
  store.SetInt64(ServerTime::kServerTime, serverTimeMs);
  store.SetInt64(ServerTime::kClientTime, clientTimeMs);
  store.SetInt64(ServerTime::kUpTimestamp, upTimestamp.load());
}

}  // namespace

void ServerTime::SetUptimeProvider(UptimeProvider provider) {
  std::lock_guard lock(timeLock);
  uptimeProvider = std::move(provider);
  Load();
  lastOpTimeMs = serverTimeMs + DeviceMs() - clientTimeMs;
}

void ServerTime::SetServerTime(int64_t serverTime) {
  std::lock_guard lock(timeLock);
  serverTimeMs = serverTime;
  clientTimeMs = DeviceMs();
  upTimestamp = DeviceSeconds() - Uptime(uptimeProvider);
  lastOpTimeMs = DeviceMs() + serverTimeMs - clientTimeMs;
  Save();
}

int64_t ServerTime::GetServerTime(bool /*check*/) {
  std::lock_guard lock(timeLock);
  if (serverTimeMs == 0) {
    return -1;
  }
  return serverTimeMs + DeviceMs() - clientTimeMs;
}

std::tm ServerTime::GetDateTime() {
  std::time_t seconds = static_cast<std::time_t>(GetServerTime(false) / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

bool ServerTime::IsTimeChanged(int64_t now) {
  int64_t threshold = 5;
  if (auto config = Config::GetInstance()) {
    threshold = TruncToInt64(config->uptimeThreshold);
  }
  if (now == 0) {
    now = DeviceSeconds();
  }
  UptimeProvider provider;
  {
    std::lock_guard lock(timeLock);
    provider = uptimeProvider;
  }
  int64_t boot = now - Uptime(provider);
  int64_t old = upTimestamp.load();
  bool changed = boot < old - threshold || boot > old + threshold;
  if (boot != old) {
    if (auto logger = Logger::Current()) {
      if (changed) {
        logger->Warn("客户端时间检查未通过，_upTimestamp", old, "now:", now, "uptime:", boot,
                     "差值:", old - boot);
      }
      logger->Debug("客户端时间检查未通过，_upTimestamp", old, "now:", now, "uptime:", boot,
                    "差值:", old - boot);
    }
  }
  upTimestamp = boot;
  return changed;
}

int64_t ServerTime::lastOpTime() {
  return lastOpTimeMs.load();
}

void ServerTime::setLastOpTime(int64_t value) {
  lastOpTimeMs = value;
}

void ServerTime::SetDeviceClock(DeviceClock clock) {
  std::lock_guard lock(clockLock);
  deviceClock = std::move(clock);
}

void ServerTime::ResetForTest() {
  std::lock_guard lock(timeLock);
  serverTimeMs = 0;
  clientTimeMs = 0;
  upTimestamp = 0;
  lastOpTimeMs = 0;
  uptimeProvider = nullptr;
}

}  // namespace backend
