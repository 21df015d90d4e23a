#include "platform/core/host_bridge.h"

#include "platform/core/application.h"
#include "platform/core/dispatcher.h"
#include "platform/core/engine_log.h"

namespace platform {
namespace {

void PostToApplication(std::function<void()> action) {
  if (!Application::Exists()) {
    EngineLog::Warning("host message dropped: no application runs");
    return;
  }
  Application::Current().MainThread().Post(std::move(action));
}

}  // namespace

HostBridge::HostBridge(Post post) : post_(post ? std::move(post) : Post(PostToApplication)) {}

HostBridge& HostBridge::Shared() {
  static HostBridge* bridge = new HostBridge();  // lives to the end; plug-in threads may send
  return *bridge;
}

void HostBridge::Define(std::string className, std::string method, Method body) {
  std::lock_guard lock(mutex_);
  methods_.insert_or_assign(Key{std::move(className), std::move(method)}, std::move(body));
}

HostValue HostBridge::CallStatic(std::string_view className, std::string_view method,
                                 const std::vector<HostValue>& args) {
  Method body;
  {
    std::lock_guard lock(mutex_);
    const auto found = methods_.find(Key{std::string(className), std::string(method)});
    if (found != methods_.end()) {
      body = found->second;
    }
  }
  if (!body) {
    EngineLog::Error("host call to an unknown method: " + std::string(className) + "." +
                     std::string(method));
    return {};
  }
  return body(args);
}

void HostBridge::SetReceiver(std::string objectName, std::string method, Receiver receiver) {
  std::lock_guard lock(mutex_);
  receivers_.insert_or_assign(Key{std::move(objectName), std::move(method)}, std::move(receiver));
}

void HostBridge::RemoveReceiver(std::string_view objectName, std::string_view method) {
  std::lock_guard lock(mutex_);
  const auto found = receivers_.find(Key{std::string(objectName), std::string(method)});
  if (found != receivers_.end()) {
    receivers_.erase(found);
  }
}

void HostBridge::SendMessage(std::string objectName, std::string method, std::string argument) {
  post_([this, objectName = std::move(objectName), method = std::move(method),
         argument = std::move(argument)] { Deliver(objectName, method, argument); });
}

void HostBridge::Deliver(const std::string& objectName, const std::string& method,
                         const std::string& argument) {
  Receiver receiver;
  {
    std::lock_guard lock(mutex_);
    const auto found = receivers_.find(Key{objectName, method});
    if (found != receivers_.end()) {
      receiver = found->second;
    }
  }
  if (!receiver) {
    EngineLog::Warning("host message to " + objectName + "." + method + " has no receiver");
    return;
  }
  receiver(argument);
}

}  // namespace platform
