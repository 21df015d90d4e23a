#include "platform/core/http_client.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <thread>

namespace platform {
namespace fs = std::filesystem;
namespace {

constexpr double kDefaultTimeoutSeconds = 30;
constexpr double kMaxTimeoutSeconds = 24 * 3600;
constexpr int kPollMillis = 1000;  // an idle wait; wake-ups cut it short
// Connections the asynchronous path opens to one host; calls beyond wait for one of them. A
// server with a thread per connection holds a kept connection's thread until its idle time
// runs out, so a burst of calls on as many new connections would wait for those time-outs.
constexpr long kMaxConnectionsPerHost = 6;

std::once_flag curlInitOnce;
void EnsureCurl() {
  std::call_once(curlInitOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::mutex caMutex;
fs::path extraCaFile;  // guarded by caMutex

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool IsLoopbackHost(const std::string& host) {
  const std::string h = Lower(host);
  if (h == "localhost" || h == "[::1]") {
    return true;
  }
  in_addr v4{};
  return inet_pton(AF_INET, h.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

std::string UrlPart(CURLU* url, CURLUPart part) {
  char* value = nullptr;
  if (curl_url_get(url, part, &value, 0) != CURLUE_OK || value == nullptr) {
    return {};
  }
  std::string text(value);
  curl_free(value);
  return text;
}

// Parses the address into url and applies the scheme rule.
Status ParseAndCheck(std::string_view text, CURLU* url) {
  const std::string copy(text);
  if (copy.find('\0') != std::string::npos ||
      curl_url_set(url, CURLUPART_URL, copy.c_str(), 0) != CURLUE_OK) {
    return Status::Error("malformed URL: " + copy);
  }
  const std::string scheme = Lower(UrlPart(url, CURLUPART_SCHEME));
  const std::string host = UrlPart(url, CURLUPART_HOST);
  if (host.empty()) {
    return Status::Error("URL without a host: " + copy);
  }
  if (scheme == "https") {
    return Status::Ok();
  }
  if (scheme == "http") {
    if (IsLoopbackHost(host)) {
      return Status::Ok();
    }
    return Status::Error("plain http is refused for a host that is not loopback: " + host);
  }
  return Status::Error("URL scheme refused: " + scheme);
}

bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

// One exchange's libcurl state; owns what libcurl points into.
struct Transfer {
  ~Transfer() {
    if (easy != nullptr) {
      curl_easy_cleanup(easy);
    }
    if (url != nullptr) {
      curl_url_cleanup(url);
    }
    curl_slist_free_all(headers);
  }

  HttpRequest request;
  CURL* easy = nullptr;
  CURLU* url = nullptr;
  curl_slist* headers = nullptr;
  std::string body;
  std::string statusLine;
  bool overCap = false;
  char errorText[CURL_ERROR_SIZE] = {};
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  if (transfer->body.size() + bytes > transfer->request.maxResponseBytes) {
    transfer->overCap = true;
    return 0;  // ends the transfer with a write error
  }
  transfer->body.append(data, bytes);
  return bytes;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
      line.remove_suffix(1);
    }
    transfer->statusLine = std::string(line);
  }
  return size * count;
}

HttpResult Failure(std::string error) {
  HttpResult result;
  result.transportFailed = true;
  result.error = std::move(error);
  return result;
}

HttpResult AbortedResult() {
  HttpResult result = Failure("request aborted");
  result.aborted = true;
  return result;
}

Result<std::unique_ptr<Transfer>> Prepare(const HttpRequest& request) {
  using R = Result<std::unique_ptr<Transfer>>;
  EnsureCurl();
  auto transfer = std::make_unique<Transfer>();
  transfer->request = request;
  transfer->url = curl_url();
  transfer->easy = curl_easy_init();
  if (transfer->url == nullptr || transfer->easy == nullptr) {
    return R::Error("cannot create an HTTP request");
  }
  if (Status checked = ParseAndCheck(request.url, transfer->url); !checked.ok()) {
    return R::Error(checked.message());
  }
  const HttpRequest& r = transfer->request;
  bool hasContentType = false;
  for (const auto& [name, value] : r.headers) {
    if (name.empty() || HasLineBreak(name) || HasLineBreak(value) ||
        name.find(':') != std::string::npos) {
      return R::Error("malformed request header: " + name);
    }
    hasContentType = hasContentType || Lower(name) == "content-type";
    // "Name;" is libcurl's form of a header with an empty value.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    transfer->headers = curl_slist_append(transfer->headers, line.c_str());
  }
  const bool sendsBody = r.method == HttpMethod::Post || r.method == HttpMethod::Put ||
                         (r.method == HttpMethod::Delete && !r.body.empty());
  if (sendsBody) {
    if (!hasContentType) {
      transfer->headers = curl_slist_append(transfer->headers, "Content-Type:");
    }
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
  }

  CURL* easy = transfer->easy;
  const double timeout = r.timeoutSeconds > 0 ? std::min(r.timeoutSeconds, kMaxTimeoutSeconds)
                                              : kDefaultTimeoutSeconds;
  curl_easy_setopt(easy, CURLOPT_CURLU, transfer->url);  // exactly the address checked above
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout * 1000));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  const fs::path ca = HttpClient::ExtraCaFile();
  if (!ca.empty()) {
    // Replaces the bundle file only; the system's certificate folder stays trusted.
    curl_easy_setopt(easy, CURLOPT_CAINFO, ca.c_str());
  }
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
  switch (r.method) {
    case HttpMethod::Get:
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
      break;
    case HttpMethod::Post:
    case HttpMethod::Put:
    case HttpMethod::Delete:
      if (sendsBody) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
      }
      if (r.method != HttpMethod::Post) {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST,
                         r.method == HttpMethod::Put ? "PUT" : "DELETE");
      }
      break;
  }
  return transfer;
}

HttpResult Finish(Transfer& transfer, CURLcode code) {
  if (code != CURLE_OK) {
    HttpResult result =
        Failure(transfer.errorText[0] != '\0' ? transfer.errorText : curl_easy_strerror(code));
    result.timedOut = code == CURLE_OPERATION_TIMEDOUT;
    if (transfer.overCap) {
      result.error = "response body larger than " +
                     std::to_string(transfer.request.maxResponseBytes) + " bytes";
    }
    return result;
  }
  HttpResult result;
  long status = 0;
  curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
  result.status = static_cast<int>(status);
  result.body = std::move(transfer.body);
  if (result.status >= 400) {
    result.error = transfer.statusLine.empty() ? "HTTP status " + std::to_string(result.status)
                                               : transfer.statusLine;
  }
  return result;
}

}  // namespace

void HttpAbort::Abort() {
  aborted_.store(true);
  std::lock_guard lock(mutex_);
  for (const auto& waker : wakers_) {
    waker.second();
  }
}

int HttpAbort::AddWaker(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  const int id = nextId_++;
  wakers_.emplace_back(id, std::move(wake));
  return id;
}

void HttpAbort::RemoveWaker(int id) {
  std::lock_guard lock(mutex_);
  std::erase_if(wakers_, [id](const auto& waker) { return waker.first == id; });
}

// The transfer thread of the asynchronous path and its multi handle.
struct HttpCall::Core {
  struct InFlight {
    std::shared_ptr<HttpCall> call;
    std::unique_ptr<Transfer> transfer;
  };

  Core() : multi(curl_multi_init()) {
    curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, kMaxConnectionsPerHost);
  }
  ~Core() { curl_multi_cleanup(multi); }

  void Wake() { curl_multi_wakeup(multi); }

  void Complete(InFlight& flight, HttpResult result) {
    flight.call->result_ = std::move(result);
    flight.call->done_.store(true, std::memory_order_release);
  }

  void Run() {
    std::map<CURL*, InFlight> active;
    for (;;) {
      std::vector<InFlight> added;
      {
        std::lock_guard lock(mutex);
        if (stopping) {
          break;
        }
        added.swap(incoming);
      }
      for (InFlight& flight : added) {
        CURL* easy = flight.transfer->easy;
        curl_multi_add_handle(multi, easy);
        active.emplace(easy, std::move(flight));
      }
      for (auto it = active.begin(); it != active.end();) {
        if (it->second.call->abortRequested_.load()) {
          curl_multi_remove_handle(multi, it->first);
          Complete(it->second, AbortedResult());
          it = active.erase(it);
        } else {
          ++it;
        }
      }
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE) {
          continue;
        }
        auto it = active.find(message->easy_handle);
        if (it == active.end()) {
          continue;
        }
        const CURLcode code = message->data.result;
        curl_multi_remove_handle(multi, it->first);
        Complete(it->second, Finish(*it->second.transfer, code));
        active.erase(it);
      }
      curl_multi_poll(multi, nullptr, 0, kPollMillis, nullptr);
    }
    for (auto& [easy, flight] : active) {
      curl_multi_remove_handle(multi, easy);
      Complete(flight, AbortedResult());
    }
    std::lock_guard lock(mutex);
    for (InFlight& flight : incoming) {
      Complete(flight, AbortedResult());
    }
    incoming.clear();
  }

  CURLM* multi;
  std::thread thread;
  std::mutex mutex;
  std::vector<InFlight> incoming;  // guarded by mutex
  bool stopping = false;           // guarded by mutex
};

void HttpCall::Abort() {
  abortRequested_.store(true);
  if (auto core = client_.lock()) {
    core->Wake();
  }
}

HttpClient::HttpClient() {
  EnsureCurl();
  core_ = std::make_shared<HttpCall::Core>();
  core_->thread = std::thread([core = core_.get()] { core->Run(); });
}

HttpClient::~HttpClient() {
  {
    std::lock_guard lock(core_->mutex);
    core_->stopping = true;
  }
  core_->Wake();
  core_->thread.join();
}

HttpClient& HttpClient::Shared() {
  static HttpClient client;
  return client;
}

std::shared_ptr<HttpCall> HttpClient::Send(HttpRequest request) {
  auto call = std::make_shared<HttpCall>();
  call->client_ = core_;
  auto transfer = Prepare(request);
  if (!transfer.ok()) {
    call->result_ = Failure(transfer.message());
    call->done_.store(true, std::memory_order_release);
    return call;
  }
  {
    std::lock_guard lock(core_->mutex);
    if (core_->stopping) {
      call->result_ = AbortedResult();
      call->done_.store(true, std::memory_order_release);
      return call;
    }
    core_->incoming.push_back({call, std::move(transfer).value()});
  }
  core_->Wake();
  return call;
}

// One blocking exchange on the session's multi handle, which outlives it: its connection cache
// and its loaded certificate store serve the next.
HttpResult HttpSession::Perform(const HttpRequest& request, HttpAbort* abort) {
  CURLM* multi = static_cast<CURLM*>(multi_);
  if (multi == nullptr) {
    return Failure("cannot create an HTTP request");
  }
  if (abort != nullptr && abort->Aborted()) {
    return AbortedResult();
  }
  auto prepared = Prepare(request);
  if (!prepared.ok()) {
    return Failure(prepared.message());
  }
  Transfer& transfer = *prepared.value();
  curl_multi_add_handle(multi, transfer.easy);
  const int waker = abort != nullptr ? abort->AddWaker([multi] { curl_multi_wakeup(multi); }) : 0;
  bool aborted = false;
  bool finished = false;
  CURLcode code = CURLE_OK;
  while (!finished) {
    if (abort != nullptr && abort->Aborted()) {
      aborted = true;
      break;
    }
    int running = 0;
    const CURLMcode multiCode = curl_multi_perform(multi, &running);
    if (multiCode != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      break;
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg == CURLMSG_DONE) {
        code = message->data.result;
        finished = true;
      }
    }
    if (!finished) {
      curl_multi_poll(multi, nullptr, 0, kPollMillis, nullptr);
    }
  }
  if (abort != nullptr) {
    abort->RemoveWaker(waker);  // no wake-up reaches the multi handle after this
  }
  curl_multi_remove_handle(multi, transfer.easy);
  return aborted ? AbortedResult() : Finish(transfer, code);
}

HttpSession::HttpSession() {
  EnsureCurl();
  multi_ = curl_multi_init();
}

HttpSession::~HttpSession() {
  if (multi_ != nullptr) {
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
  }
}

HttpResult HttpClient::Perform(const HttpRequest& request, HttpAbort* abort) {
  return HttpSession().Perform(request, abort);
}

void HttpClient::SetExtraCaFile(fs::path file) {
  std::lock_guard lock(caMutex);
  extraCaFile = std::move(file);
}

fs::path HttpClient::ExtraCaFile() {
  std::lock_guard lock(caMutex);
  return extraCaFile;
}

Status HttpClient::CheckUrl(std::string_view url) {
  EnsureCurl();
  CURLU* parsed = curl_url();
  if (parsed == nullptr) {
    return Status::Error("cannot parse URL");
  }
  Status status = ParseAndCheck(url, parsed);
  curl_url_cleanup(parsed);
  return status;
}

}  // namespace platform
