#include "backend/api/consts.h"

#include <atomic>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <mutex>

#include "platform/core/device.h"

namespace backend {
namespace {

struct Settings {
  std::mutex mutex;
  std::string moduleName;
  std::string moduleNameShort;
  std::string token;
  std::string hostPort;
  std::string httpTrueUrl;
  std::string httpDownloadUrl;
  std::string serverName;
  std::string channel;
  std::function<uint32_t(uint32_t)> deviceIdLoader;
};

Settings& TheSettings() {
  static Settings settings;
  return settings;
}

std::atomic<uint32_t> uid{0};
std::atomic<uint32_t> pid{0};
std::atomic<uint32_t> deviceId{0};

std::mutex seqIdLock;
uint32_t seqId = 0;  // guarded by seqIdLock

std::string Read(const std::string Settings::*field) {
  Settings& settings = TheSettings();
  std::lock_guard lock(settings.mutex);
  return settings.*field;
}

}  // namespace

float Consts::ParseVersion(const std::string& text) {
  size_t end = 0;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
    ++end;
  }
  if (end == 0) {
    return 0;
  }
  if (end + 1 < text.size() && text[end] == '.' &&
      std::isdigit(static_cast<unsigned char>(text[end + 1]))) {
    ++end;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
      ++end;
    }
  }
  float value = 0;
  std::from_chars(text.data(), text.data() + end, value);
  return value;
}

std::string Consts::FormatVersion(float version) {
  char buffer[32];
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, version, std::chars_format::general, 7);
  return std::string(buffer, result.ptr);
}

float Consts::Version() {
  static const float version = ParseVersion(platform::Device::AppVersion());
  return version;
}

std::string Consts::VersionText() {
  return FormatVersion(Version());
}

std::string Consts::BundleId() {
  return platform::Device::BundleId();
}

std::string Consts::ModuleName() {
  return Read(&Settings::moduleName);
}
std::string Consts::ModuleNameShort() {
  return Read(&Settings::moduleNameShort);
}
uint32_t Consts::Uid() {
  return uid.load();
}
uint32_t Consts::Pid() {
  return pid.load();
}
std::string Consts::Token() {
  return Read(&Settings::token);
}
std::string Consts::HostPort() {
  return Read(&Settings::hostPort);
}
std::string Consts::HttpTrueUrl() {
  return Read(&Settings::httpTrueUrl);
}
std::string Consts::HttpDownloadUrl() {
  return Read(&Settings::httpDownloadUrl);
}
std::string Consts::ServerName() {
  return Read(&Settings::serverName);
}
std::string Consts::Channel() {
  return Read(&Settings::channel);
}

uint32_t Consts::DeviceId() {
  uint32_t current = deviceId.load();
  if (current != 0) {
    return current;
  }
  std::function<uint32_t(uint32_t)> loader;
  {
    Settings& settings = TheSettings();
    std::lock_guard lock(settings.mutex);
    loader = settings.deviceIdLoader;
  }
  if (!loader) {
    return 0;
  }
  // Two threads may load at once; both store the same value.
  current = loader(pid.load());
  deviceId.store(current);
  return current;
}

void Consts::SetDeviceId(uint32_t value) {
  deviceId.store(value);
}

void Consts::SetDeviceIdLoader(std::function<uint32_t(uint32_t)> loader) {
  Settings& settings = TheSettings();
  std::lock_guard lock(settings.mutex);
  settings.deviceIdLoader = std::move(loader);
}

void Consts::InitUser(uint32_t newUid, uint32_t newPid, const std::string& token,
                      const std::string& channel) {
  Settings& settings = TheSettings();
  {
    std::lock_guard lock(settings.mutex);
    settings.token = token;
    settings.channel = channel;
  }
  uid.store(newUid);
  pid.store(newPid);
  deviceId.store(0);
}

void Consts::InitUrl(const std::string& moduleName, const std::string& moduleNameShort,
                     const std::string& httpTrueUrl, const std::string& httpDownloadUrl,
                     const std::string& serverName) {
  std::string download = httpDownloadUrl;
  while (!download.empty() && download.back() == '/') {
    download.pop_back();
  }
  Settings& settings = TheSettings();
  std::lock_guard lock(settings.mutex);
  settings.moduleName = moduleName;
  settings.moduleNameShort = moduleNameShort;
  settings.httpTrueUrl = httpTrueUrl;
  settings.httpDownloadUrl = download;
  settings.serverName = serverName;
}

void Consts::InitHostPort(const std::string& hostPort) {
  Settings& settings = TheSettings();
  std::lock_guard lock(settings.mutex);
  settings.hostPort = hostPort;
}

std::string Consts::LuaUpdateBaseUrl() {
  Settings& settings = TheSettings();
  std::lock_guard lock(settings.mutex);
  return settings.httpDownloadUrl + "/" + BundleId() + "/" + settings.serverName + "/lua";
}

uint32_t Consts::IncSeqId() {
  std::lock_guard lock(seqIdLock);
  return ++seqId;
}

uint32_t Consts::DecSeqId() {
  std::lock_guard lock(seqIdLock);
  return --seqId;
}

void Consts::SetSeqId(uint32_t value) {
  std::lock_guard lock(seqIdLock);
  seqId = value;
}

uint32_t Consts::SeqId() {
  std::lock_guard lock(seqIdLock);
  return seqId;
}

bool Consts::IsALEThanBUint32MayRoll(uint32_t a, uint32_t b) {
  if (a < Uint32FirstGuard && b > Uint32LastGuard) {
    return false;
  }
  return a <= b || (a > Uint32LastGuard && b < Uint32FirstGuard);
}

}  // namespace backend
