#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sdk {

// Which kind of host the client runs on. Our host answers as Android.
enum class HostPlatform { Android, IPhone, Other };

// A value passed to or returned from a plug-in call.
struct HostValue {
  enum class Kind { None, Bool, Int, Text, Activity } kind = Kind::None;
  bool boolValue = false;
  int64_t intValue = 0;
  std::string text;

  static HostValue Bool(bool v) { return {Kind::Bool, v, 0, {}}; }
  static HostValue Int(int64_t v) { return {Kind::Int, false, v, {}}; }
  static HostValue Text(std::string v) { return {Kind::Text, false, 0, std::move(v)}; }
  static HostValue Activity() { return {Kind::Activity, false, 0, {}}; }
};

// The SDK's view of the host system: static calls into the maker's plug-in classes ("com.Zyl.*"),
// and the device facts the configuration needs. The engine's host bridge plugs in here. Main
// thread only. Replies that take time come back through ZylReceivers.
class HostBridge {
 public:
  virtual ~HostBridge() = default;
  virtual HostPlatform Platform() = 0;
  // Creates the plug-in class and calls its static method; Kind::None when there is no such
  // class or method, or the call has no result.
  virtual HostValue CallStatic(const std::string& className, const std::string& method,
                               const std::vector<HostValue>& args) = 0;
  // The device's language as the engine names it: "ChineseSimplified", "English", "Thai"...
  virtual std::string SystemLanguage() = 0;
  // The device's unique identifier (any length; the configuration pads and cuts it).
  virtual std::string DeviceUniqueIdentifier() = 0;
  virtual std::string AppVersion() = 0;
  virtual std::string BundleIdentifier() = 0;
  // Hands a link to the system's URL handler.
  virtual void OpenURL(const std::string& url) = 0;
};

}  // namespace sdk
