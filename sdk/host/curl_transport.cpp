#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "sdk/host/http_transport.h"

namespace sdk {
namespace {

constexpr size_t kMaxReplyBytes = 8 * 1024 * 1024;

size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<std::string*>(user);
  if (body->size() + size * count > kMaxReplyBytes) {
    return 0;  // too big: the transfer fails
  }
  body->append(data, size * count);
  return size * count;
}

HttpResult Perform(const HttpRequest& request) {
  HttpResult result;
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    result.failed = true;
    result.errorText = "cannot start a transfer";
    return result;
  }
  curl_slist* headers = nullptr;
  for (const auto& [name, value] : request.headers) {
    headers = curl_slist_append(headers, (name + ": " + value).c_str());
  }
  char errorBuffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(request.timeoutSeconds));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
  if (request.method == "POST" || request.method == "PUT") {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
  }
  if (request.method != "GET" && request.method != "POST") {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
  if (code != CURLE_OK) {
    result.failed = true;
    result.errorText = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code);
  } else if (result.status >= 400) {
    result.failed = true;
    result.errorText = "HTTP/1.1 " + std::to_string(result.status);
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return result;
}

class CurlExchange : public HttpExchange {
 public:
  explicit CurlExchange(HttpRequest request) {
    worker_ = std::thread([this, request = std::move(request)] {
      HttpResult result = Perform(request);
      std::lock_guard lock(mutex_);
      result_ = std::move(result);
      done_ = true;
    });
  }
  ~CurlExchange() override { worker_.join(); }

  bool Done() override { return done_; }
  HttpResult Result() override {
    std::lock_guard lock(mutex_);
    return result_;
  }

 private:
  std::mutex mutex_;
  HttpResult result_;
  std::atomic<bool> done_{false};
  std::thread worker_;
};

class CurlTransport : public HttpTransport {
 public:
  CurlTransport() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  std::shared_ptr<HttpExchange> Send(HttpRequest request) override {
    return std::make_shared<CurlExchange>(std::move(request));
  }
};

}  // namespace

std::shared_ptr<HttpTransport> MakeCurlTransport() {
  return std::make_shared<CurlTransport>();
}

}  // namespace sdk
