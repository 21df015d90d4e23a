#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

// A host-side object handed to a call, such as the current activity.
struct HostObject {
  std::string name;
  bool operator==(const HostObject&) const = default;
};

// An argument or answer of a host call; std::monostate is "nothing" (null).
using HostValue = std::variant<std::monostate, bool, int32_t, int64_t, std::string, HostObject>;

// The bridge to the host's plug-in classes: static methods called by class and method name,
// and string messages that the host sends back to named receiver objects. The plug-ins
// themselves are registered with Define (see host_plugins.h for this host's stand-ins).
class HostBridge {
 public:
  using Method = std::function<HostValue(const std::vector<HostValue>& args)>;
  using Receiver = std::function<void(const std::string& argument)>;
  using Post = std::function<void(std::function<void()>)>;

  // post runs an action on the main thread later; by default the current Application's
  // dispatcher (dropped, with a warning, while none exists).
  explicit HostBridge(Post post = {});
  HostBridge(const HostBridge&) = delete;
  HostBridge& operator=(const HostBridge&) = delete;

  // The process's bridge.
  static HostBridge& Shared();

  // The current activity, handed as first argument to the calls that take one.
  static HostObject CurrentActivity() { return HostObject{"activity"}; }

  // Defines (or replaces) a static method of a host class. Any thread.
  void Define(std::string className, std::string method, Method body);

  // Calls a static method: an unknown class or method is logged as an error and answers
  // nothing. Called on the main thread; the method runs in the call.
  HostValue CallStatic(std::string_view className, std::string_view method,
                       const std::vector<HostValue>& args = {});
  // The answer as T, or fallback when the answer is of another type (or nothing).
  template <typename T>
  T CallStatic(std::string_view className, std::string_view method,
               const std::vector<HostValue>& args, T fallback) {
    HostValue answer = CallStatic(className, method, args);
    T* value = std::get_if<T>(&answer);
    return value != nullptr ? std::move(*value) : std::move(fallback);
  }

  // The receiver of messages for one method of a named object; replaces an earlier one.
  // Main thread.
  void SetReceiver(std::string objectName, std::string method, Receiver receiver);
  void RemoveReceiver(std::string_view objectName, std::string_view method);

  // Sends a message back from the host: any thread; it is delivered on the main thread, to the
  // receiver registered at delivery time. Without one it is logged as a warning and dropped.
  // The bridge must outlive the messages it has queued.
  void SendMessage(std::string objectName, std::string method, std::string argument);

 private:
  using Key = std::pair<std::string, std::string>;

  void Deliver(const std::string& objectName, const std::string& method,
               const std::string& argument);

  Post post_;
  std::mutex mutex_;
  std::map<Key, Method, std::less<>> methods_;      // guarded by mutex_
  std::map<Key, Receiver, std::less<>> receivers_;  // guarded by mutex_
};

}  // namespace platform
