/*
 * Sends the SDK's HTTP requests, reads its JSON replies and loads the review configuration at
 * start-up. Requests pass through Start into a task list, and Step must be called regularly,
 * because it alone finishes tasks, counts down delays and runs their callbacks. A failed exchange
 * flips a flag that makes HttpTrueURL choose between the main and the other base URL.
 * InitReviewConfig builds on both lists: it fetches the configuration, falls back to the cached
 * copy or retries after a delay, and may replace those base URLs. The lists have no locking, so
 * everything belongs on one thread.
 */
#include "sdk/zyl_sdk_http.h"

#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <vector>

#include "sdk/host/sdk_host.h"
#include "sdk/host/sdk_log.h"
#include "sdk/loading_hook.h"
#include "sdk/sdk_settings.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_server.h"

namespace sdk {
namespace {

using HttpCode = ZylSDKHttp::HttpCode;

struct Task {
  std::shared_ptr<HttpExchange> transfer;
  std::string method;
  std::function<void(ZylSDKHttp::HttpCode, const std::string&, const std::string&)> done;
};

// Seconds left and the action to run once they are used up; Step does the counting.
struct Delay {
  double remaining = 0;
  std::function<void()> action;
};

std::vector<std::unique_ptr<Task>>& Tasks() {
  static std::vector<std::unique_ptr<Task>> tasks;
  return tasks;
}

std::vector<Delay>& Delays() {
  static std::vector<Delay> delays;
  return delays;
}

// scheme://host:port of a URL, with the scheme's default port filled in.
std::string Origin(const std::string& url) {
  auto parts = SplitUrl(url);
  if (!parts) {
    return {};
  }
  const std::string port = !parts->port.empty()       ? parts->port
                           : parts->scheme == "https" ? "443"
                                                      : "80";
  return parts->scheme + "://" + parts->host + ":" + port;
}

// The login token and account id go to the services server's own hosts only, never to the
// configuration or short-link hosts.
bool IsServicesHost(const std::string& url) {
  const std::string origin = Origin(url);
  if (origin.empty()) {
    return false;
  }
  // Both bases are compared, whichever one is active now, and a base that is not set is skipped.
  for (const auto* base : {&ZylSDKHttp::HttpURL, &ZylSDKHttp::HttpOtherURL}) {
    if (*base && Origin(**base) == origin) {
      return true;
    }
  }
  return false;
}

std::vector<std::pair<std::string, std::string>> InitHeader(const std::string& url) {
  std::vector<std::pair<std::string, std::string>> headers;
  if (IsServicesHost(url)) {
    // Read anew for each request, so a login or logout takes effect from the next request on.
    const SdkIdentity identity = IdentityHook::Current();
    headers.emplace_back("Authorization", identity.token);
    headers.emplace_back("Uid", std::to_string(identity.account));
  }
  headers.emplace_back("CV", ZylConfig::AppVersion());
  headers.emplace_back("Channel", ZylEnum::Name(ZylConfig::Channel()));
  return headers;
}

Json ParseBody(const std::string& body) {
  // Parsing with exceptions off turns a malformed body into a null Json. The callback then still
  // gets HttpCode::OK, so a caller must check the payload's shape as well as the code.
  Json json = Json::parse(body, nullptr, false);
  return json.is_discarded() ? Json() : json;
}

}  // namespace

std::string ZylSDKHttp::HttpCodeName(HttpCode code) {
  switch (code) {
    case HttpCode::OK:
      return "OK";
    case HttpCode::Error:
      return "Error";
    case HttpCode::TimeOut:
      return "TimeOut";
  }
  return std::to_string(static_cast<int>(code));
}

// Empty when the reply is no object or "code" is missing, not a number or out of range. A fraction
// is cut off: 200.7 gives 200.
std::optional<int32_t> ZylSDKHttp::ReplyCode(const Json& reply) {
  if (!reply.is_object()) {
    return std::nullopt;
  }
  auto it = reply.find("code");
  if (it == reply.end() || !it->is_number()) {
    return std::nullopt;
  }
  const double value = it->get<double>();
  // The range is tested before the cast because converting an out-of-range double to int32_t is
  // undefined; 2147483648 is refused, 2147483647 passes.
  if (!std::isfinite(value) || value < std::numeric_limits<int32_t>::min() ||
      value > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int32_t>(value);
}

// The pointer refers into reply, so it may be used only while reply lives and is not changed.
const Json* ZylSDKHttp::ReplyData(const Json& reply) {
  if (!reply.is_object()) {
    return nullptr;
  }
  auto it = reply.find("data");
  return it != reply.end() && it->is_object() ? &*it : nullptr;
}

// All or nothing: one missing or mistyped field among the ids and the token discards the whole
// login, so callers never see a half-filled LoginData.
std::optional<ZylSDKHttp::LoginData> ZylSDKHttp::ReadLoginData(const Json& reply) {
  const Json* data = ReplyData(reply);
  if (data == nullptr) {
    return std::nullopt;
  }
  auto readId = [data](const char* key) -> std::optional<uint32_t> {
    auto it = data->find(key);
    if (it == data->end() || !it->is_number()) {
      return std::nullopt;
    }
    const double value = it->get<double>();
    // Written as a negated range so that NaN, which fails every comparison, is refused too. -1 and
    // 4294967296 are refused, 4294967295 passes.
    if (!(value >= 0 && value <= std::numeric_limits<uint32_t>::max())) {
      return std::nullopt;
    }
    return static_cast<uint32_t>(value);
  };
  auto user = readId("user_id");
  auto player = readId("player_id");
  auto token = data->find("token");
  if (!user || !player || token == data->end() || !token->is_string()) {
    return std::nullopt;
  }
  return LoginData{*user, *player, token->get<std::string>()};
}

// Fields that are absent or of the wrong type leave resp's existing values in place instead of
// throwing.
void from_json(const Json& json, ZylSDKHttp::HttpResp& resp) {
  if (auto code = ZylSDKHttp::ReplyCode(json)) {
    resp.code = *code;
  }
  if (auto it = json.find("msg"); it != json.end() && it->is_string()) {
    resp.msg = it->get<std::string>();
  }
}

// The other base is used only when the flag is off and that base is set; without one, flipping the
// flag changes nothing. The result is empty when HttpURL is not set either.
std::optional<std::string> ZylSDKHttp::HttpTrueURL() {
  if (!IsHttpAbled && HttpOtherURL) {
    return HttpOtherURL;
  }
  return HttpURL;
}

void ZylSDKHttp::ExchangeHTTP() {
  IsHttpAbled = !IsHttpAbled;
}

std::string ZylSDKHttp::HttpResourcesDownloadURL() {
  return HttpDownloadURL.empty() ? HttpTrueURL().value_or("") : HttpDownloadURL;
}

std::string ZylSDKHttp::HttpReviewURL() {
  // No separator is added after configHost, so the setting has to end with a slash.
  return SdkSettings::Current().configHost + ZylConfig::BundleIdentifier() + "/" +
         ZylEnum::Name(ZylConfig::Channel()) + "/review.json";
}

void ZylSDKHttp::LogRequest(const char* verb, const std::string& url) {
  SdkLog::Log(std::string("ZylSDK,") + verb + ":" + url);
}

// Queues the exchange and returns; done runs from a later Step. The body is used for POST only,
// and the identity headers depend on the URL's origin.
void ZylSDKHttp::Start(const std::string& method, const std::string& url, const std::string& body,
                       int timeoutSeconds, RawDone done) {
  HttpRequest request;
  request.method = method;
  request.url = url;
  request.headers = InitHeader(url);
  if (method == "POST") {
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = body;
  }
  request.timeoutSeconds = timeoutSeconds;
  auto task = std::make_unique<Task>();
  task->method = method;
  task->done = std::move(done);
  task->transfer = SdkHost::Http().Send(std::move(request));
  Tasks().push_back(std::move(task));
}

// The payload's form follows the code: the parsed body on OK, the error text as a JSON string on
// Error, null on TimeOut. A timeout of 0 or less is replaced by HttpTimeOut, while 3 stays 3.
void ZylSDKHttp::GetNormal(const std::string& url, int timeout, Callback callback) {
  Start("GET", url, {}, timeout > 0 ? timeout : HttpTimeOut,
        [callback](HttpCode code, const std::string& errorText, const std::string& body) {
          callback(code, code == HttpCode::OK      ? ParseBody(body)
                         : code == HttpCode::Error ? Json(errorText)
                                                   : Json());
        });
}

// The reply of a DELETE is read like any other: the account deletion needs its "code".
void ZylSDKHttp::DeleteNormal(const std::string& url, int timeout, Callback callback) {
  Start("DELETE", url, {}, timeout > 0 ? timeout : HttpTimeOut,
        [callback](HttpCode code, const std::string& errorText, const std::string& body) {
          callback(code, code == HttpCode::OK      ? ParseBody(body)
                         : code == HttpCode::Error ? Json(errorText)
                                                   : Json());
        });
}

void ZylSDKHttp::PostNormal(const std::string& url, const Json& body, Callback callback) {
  Start("POST", url, body.dump(), HttpTimeOut,
        [callback](HttpCode code, const std::string& errorText, const std::string& reply) {
          if (code == HttpCode::Error) {
            SdkLog::Error("错误：" + errorText);
          }
          callback(code, code == HttpCode::OK      ? ParseBody(reply)
                         : code == HttpCode::Error ? Json(errorText)
                                                   : Json());
        });
}

void ZylSDKHttp::Get(const std::string& url, Callback callback) {
  Get(url, HttpTimeOut, std::move(callback));
}

void ZylSDKHttp::Get(const std::string& url, int timeout, Callback callback) {
  LogRequest("Get", url);
  GetNormal(url, timeout, std::move(callback));
}

void ZylSDKHttp::Delete(const std::string& url, Callback callback) {
  LogRequest("Delete", url);
  DeleteNormal(url, HttpTimeOut, std::move(callback));
}

void ZylSDKHttp::Post(const std::string& url, const Json& body, Callback callback) {
  LogRequest("Post", url);
  PostNormal(url, body, std::move(callback));
}

// Finishes tasks first and delays second, so a delay added by a task's callback is already reduced
// in the same step: 1.0 becomes 0.98 when deltaSeconds is 0.02.
void ZylSDKHttp::Step(double deltaSeconds) {
  // Callbacks may start new exchanges and delays: take the finished ones out first.
  std::vector<std::unique_ptr<Task>> finished;
  auto& tasks = Tasks();
  for (auto it = tasks.begin(); it != tasks.end();) {
    if ((*it)->transfer->Done()) {
      finished.push_back(std::move(*it));
      it = tasks.erase(it);
    } else {
      ++it;
    }
  }
  // A callback that throws ends its own task only: the others still get theirs (and their
  // flips), and the first exception leaves the step afterwards, towards the engine's handler.
  std::exception_ptr thrown;
  auto guarded = [&thrown](const std::function<void()>& call) {
    try {
      call();
    } catch (...) {
      if (!thrown) {
        thrown = std::current_exception();
      }
    }
  };
  for (auto& task : finished) {
    // The result is copied out so that the transfer can be released before the callback runs.
    const HttpResult result = task->transfer->Result();
    task->transfer.reset();
    if (!result.failed) {
      guarded([&] { task->done(HttpCode::OK, {}, result.body); });
      continue;
    }
    guarded([&] {
      // A failure without an error text is reported as a timeout.
      task->done(result.errorText.empty() ? HttpCode::TimeOut : HttpCode::Error, result.errorText,
                 {});
    });
    // Comes after the callback, so a request started inside it still sees the old flag.
    ExchangeHTTP();
  }
  // Due actions are collected before they run, since an action may add to Delays and invalidate
  // the iterator of this loop.
  std::vector<std::function<void()>> due;
  auto& delays = Delays();
  for (auto it = delays.begin(); it != delays.end();) {
    it->remaining -= deltaSeconds;
    if (it->remaining <= 0) {
      due.push_back(std::move(it->action));
      it = delays.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& action : due) {
    guarded(action);
  }
  if (thrown) {
    std::rethrow_exception(thrown);
  }
}

// Waiting delays count too, so a pending review retry keeps this above zero.
size_t ZylSDKHttp::TasksInFlight() {
  return Tasks().size() + Delays().size();
}

void ZylSDKHttp::SetReviewJson(const std::string& text) {
  // The version is stored beside the text so that ReviewJson can ignore a copy saved under a
  // different app version.
  SdkHost::Preferences().SetString(kReviewJsonVersion, ZylConfig::AppVersion());
  SdkHost::Preferences().SetString(kReviewJson, text);
}

std::string ZylSDKHttp::ReviewJson() {
  auto version = SdkHost::Preferences().GetString(kReviewJsonVersion);
  if (!version || *version != ZylConfig::AppVersion()) {
    return "";
  }
  return SdkHost::Preferences().GetString(kReviewJson).value_or("");
}

void ZylSDKHttp::InitReview(std::function<void()> callback) {
  InitReviewConfig(std::move(callback), false);
}

namespace {

constexpr const char* kReviewLoadingId = "SDK审核服信息";

// The review host must be a plain origin: http(s), a host, an optional port, nothing else.
std::optional<std::string> ReviewHost(const std::string& hostPort) {
  auto parts = SplitUrl(hostPort);
  std::string why;
  // A non-empty rest means something follows the port, which a base URL must not have here.
  if (!parts || !parts->rest.empty() || !SdkSettings::CheckUrl(hostPort, &why)) {
    return std::nullopt;
  }
  return hostPort + "/";
}

// Review mode depends on the version match alone. A TestFlight build, a missing hostPort or an
// invalid one keeps the current servers, but the flag is still set when the versions agree.
void ApplyReview(const Json& config) {
  std::string version;
  if (config.is_object()) {
    if (auto it = config.find("version"); it != config.end() && it->is_string()) {
      version = it->get<std::string>();
    }
  }
  bool review = false;
  if (version == ZylConfig::AppVersion()) {
    auto hostPort = config.find("hostPort");
    if (hostPort != config.end() && !ZylConfig::IsTestFlight()) {
      auto host = hostPort->is_string() ? ReviewHost(hostPort->get<std::string>()) : std::nullopt;
      if (host) {
        ZylServer::SetReviewServer();
        ZylSDKHttp::HttpURL = *host;
        // With no other base left, HttpTrueURL returns the review host whichever way later
        // failures flip the flag.
        ZylSDKHttp::HttpOtherURL.reset();
        SdkLog::Error("======链接审核服======");
      } else {
        SdkLog::Error("审核服地址无效，已忽略：" + hostPort->dump());
      }
    }
    review = true;
  }
  // Runs on every path, so a configuration for a different version also switches review mode off.
  ZylConfig::SetIsReview(review);
}

}  // namespace

// Runs callback once a configuration has been applied, fetched or cached. Until then it keeps
// retrying, so start-up waits here when there is neither a network nor a cached copy.
void ZylSDKHttp::InitReviewConfig(std::function<void()> callback, bool network) {
  LoadingHook::Current().Loading(LoadingHook::LoadingType::LoadingAnimate, kReviewLoadingId,
                                 network);
  const std::string url = HttpReviewURL();
  SdkLog::Log("请求审核服信息:" + url);
  GetNormal(url, 3, [callback](HttpCode code, const Json& payload) {
    SdkLog::Log(payload.dump());
    isNetworkOk = code == HttpCode::OK;
    Json config;
    if (code == HttpCode::OK) {
      config = payload;
      SetReviewJson(payload.dump());
    } else {
      const std::string cached = ReviewJson();
      if (cached.empty()) {
        // Tries again after one second. The label is hidden first because the new call shows it
        // again, this time with network set to true.
        Delays().push_back({1.0, [callback] {
                              LoadingHook::Current().Hide(kReviewLoadingId);
                              InitReviewConfig(callback, true);
                            }});
        return;
      }
      SdkLog::Log("审核服信息使用缓存数据:" + cached);
      config = ParseBody(cached);
    }
    ApplyReview(config);
    // The label comes down before the callback, which may show loading labels of its own.
    LoadingHook::Current().Hide(kReviewLoadingId);
    if (callback) {
      callback();
    }
  });
}

void ZylSDKHttp::TestNetwork(std::function<void()> callback) {
  // Only the exchange's outcome matters and the reply's content is ignored. As with other
  // requests, a failure here also makes Step flip the base URL flag.
  GetNormal(HttpTrueURL().value_or("") + "api/" + ZylConfig::ModuleNameShort(), 3,
            [callback](HttpCode code, const Json&) {
              isNetworkOk = code == HttpCode::OK;
              if (callback) {
                callback();
              }
            });
}

}  // namespace sdk
