#include "sdk/host/engine_host.h"

#include "platform/core/device.h"
#include "platform/core/host_bridge.h"
#include "platform/core/http_client.h"
#include "platform/core/preferences.h"
#include "platform/core/url_opener.h"
#include "sdk/host/sdk_log.h"

namespace sdk {

bool EnginePreferences::HasKey(const std::string& key) {
  return platform::Preferences::Shared().HasKey(key);
}

std::optional<int32_t> EnginePreferences::GetInt(const std::string& key) {
  auto& store = platform::Preferences::Shared();
  if (!store.HasKey(key)) {
    return std::nullopt;
  }
  return store.GetInt(key);
}

void EnginePreferences::SetInt(const std::string& key, int32_t value) {
  platform::Preferences::Shared().SetInt(key, value);
}

std::optional<std::string> EnginePreferences::GetString(const std::string& key) {
  auto& store = platform::Preferences::Shared();
  if (!store.HasKey(key)) {
    return std::nullopt;
  }
  return store.GetString(key);
}

void EnginePreferences::SetString(const std::string& key, const std::string& value) {
  platform::Preferences::Shared().SetString(key, value);
}

void EnginePreferences::DeleteKey(const std::string& key) {
  platform::Preferences::Shared().DeleteKey(key);
}

namespace {

platform::HostValue ToEngine(const HostValue& value) {
  switch (value.kind) {
    case HostValue::Kind::Bool:
      return value.boolValue;
    case HostValue::Kind::Int:
      return value.intValue;
    case HostValue::Kind::Text:
      return value.text;
    case HostValue::Kind::Activity:
      return platform::HostBridge::CurrentActivity();
    case HostValue::Kind::None:
      break;
  }
  return std::monostate{};
}

HostValue FromEngine(const platform::HostValue& value) {
  if (const bool* b = std::get_if<bool>(&value)) {
    return HostValue::Bool(*b);
  }
  if (const int32_t* i = std::get_if<int32_t>(&value)) {
    return HostValue::Int(*i);
  }
  if (const int64_t* l = std::get_if<int64_t>(&value)) {
    return HostValue::Int(*l);
  }
  if (const std::string* s = std::get_if<std::string>(&value)) {
    return HostValue::Text(*s);
  }
  return {};
}

class EngineExchange : public HttpExchange {
 public:
  explicit EngineExchange(std::shared_ptr<platform::HttpCall> call) : call_(std::move(call)) {}
  bool Done() override { return call_->Done(); }
  HttpResult Result() override {
    const platform::HttpResult& engine = call_->Result();
    HttpResult result;
    result.failed = !engine.Succeeded();
    result.errorText = engine.error;
    if (engine.timedOut) {
      // A time-out is reported without a text, which is what makes it the TimeOut outcome.
      result.errorText.clear();
    } else if (result.failed && result.errorText.empty()) {
      result.errorText = "transfer failed";
    }
    result.status = engine.status;
    result.body = engine.body;
    return result;
  }

 private:
  std::shared_ptr<platform::HttpCall> call_;
};

platform::HttpMethod ToMethod(const std::string& method) {
  if (method == "POST") {
    return platform::HttpMethod::Post;
  }
  if (method == "PUT") {
    return platform::HttpMethod::Put;
  }
  if (method == "DELETE") {
    return platform::HttpMethod::Delete;
  }
  return platform::HttpMethod::Get;
}

}  // namespace

HostValue EngineBridge::CallStatic(const std::string& className, const std::string& method,
                                   const std::vector<HostValue>& args) {
  std::vector<platform::HostValue> engineArgs;
  for (const auto& arg : args) {
    engineArgs.push_back(ToEngine(arg));
  }
  return FromEngine(platform::HostBridge::Shared().CallStatic(className, method, engineArgs));
}

std::string EngineBridge::SystemLanguage() {
  return std::string(platform::SystemLanguageName(platform::Device::GetSystemLanguage()));
}

std::string EngineBridge::DeviceUniqueIdentifier() {
  return platform::Device::DeviceId();
}
std::string EngineBridge::AppVersion() {
  return platform::Device::AppVersion();
}
std::string EngineBridge::BundleIdentifier() {
  return platform::Device::BundleId();
}

void EngineBridge::OpenURL(const std::string& url) {
  if (!platform::UrlOpener::Open(url).ok()) {
    SdkLog::Error("打开链接失败:" + url);
  }
}

std::shared_ptr<HttpExchange> EngineHttp::Send(HttpRequest request) {
  platform::HttpRequest engine;
  engine.method = ToMethod(request.method);
  engine.url = std::move(request.url);
  engine.headers = std::move(request.headers);
  engine.body = std::move(request.body);
  engine.timeoutSeconds = request.timeoutSeconds;
  return std::make_shared<EngineExchange>(platform::HttpClient::Shared().Send(std::move(engine)));
}

}  // namespace sdk
