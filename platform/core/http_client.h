#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/result.h"

namespace platform {

enum class HttpMethod { Get, Post, Put, Delete };

struct HttpRequest {
  static constexpr size_t kDefaultMaxResponseBytes = 16u << 20;

  HttpMethod method = HttpMethod::Get;
  // https:// to any host; http:// only to a loopback host (127.0.0.0/8, [::1], localhost).
  std::string url;
  // Sent as given, in this order. No other header is added: without a "Content-Type" of its
  // own a body goes out without one.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // sent with POST and PUT, and with DELETE when not empty
  // The whole exchange, connection included; 0 or less means 30, and at most a day.
  double timeoutSeconds = 30;
  size_t maxResponseBytes = kDefaultMaxResponseBytes;  // a longer answer body fails the request
};

// How one exchange ended.
struct HttpResult {
  // No answer: the request was refused before sending, the connection or TLS failed, the time
  // ran out, the exchange was aborted or the answer body passed its cap.
  bool transportFailed = false;
  bool timedOut = false;
  bool aborted = false;
  // Why it failed: the transport's text, or for an answer with status 400 or above its status
  // line ("HTTP/1.1 404 Not Found"). Empty on success.
  std::string error;
  int status = 0;    // the answer's HTTP status; 0 without an answer
  std::string body;  // the answer's body, also for status 400 and above

  bool Succeeded() const { return !transportFailed && status > 0 && status < 400; }
};

// Ends blocking exchanges from another thread. Abort is sticky: the exchange running under the
// signal ends promptly, and so does every later one until Reset.
class HttpAbort {
 public:
  void Abort();  // any thread
  bool Aborted() const { return aborted_.load(); }
  void Reset() { aborted_.store(false); }

 private:
  friend class HttpSession;
  int AddWaker(std::function<void()> wake);
  void RemoveWaker(int id);

  std::atomic<bool> aborted_{false};
  std::mutex mutex_;
  std::vector<std::pair<int, std::function<void()>>> wakers_;  // guarded by mutex_
  int nextId_ = 1;
};

// A blocking client for one thread that talks to the same server again and again (the back
// end's sync thread): it keeps its connections open between exchanges, so an exchange after the
// first costs neither a TLS handshake nor a read of the authority files, which are read once per
// connection. A connection the server closed is replaced as the next exchange needs it.
// Otherwise as HttpClient::Perform. One thread at a time.
class HttpSession {
 public:
  HttpSession();
  ~HttpSession();
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;

  HttpResult Perform(const HttpRequest& request, HttpAbort* abort = nullptr);

 private:
  void* multi_;  // the libcurl multi handle, which holds the connections and the loaded CAs
};

// One asynchronous exchange. The main thread polls Done once per frame (a task waits with
// WaitUntil) and then reads Result; the transfer thread only fills it.
class HttpCall {
 public:
  bool Done() const { return done_.load(std::memory_order_acquire); }
  const HttpResult& Result() const { return result_; }  // only once Done answered true
  void Abort();                                         // any thread; ends it as aborted

 private:
  friend class HttpClient;
  struct Core;

  std::atomic<bool> done_{false};
  std::atomic<bool> abortRequested_{false};
  HttpResult result_;
  std::weak_ptr<Core> client_;
};

// The HTTP client on libcurl, with certificate verification always on. Two ways in:
// - Send: asynchronous; the client's own transfer thread drives every exchange in flight at
//   once over at most six connections to one host (more calls wait for a free one, which keeps
//   a burst from outlasting a server's kept connections), and the caller polls the returned
//   call. Any thread.
// - Perform: blocking on the calling thread (the back end's worker and sync threads), abortable
//   from another thread through an HttpAbort. Any thread.
// Redirects are not followed and proxies from the environment are not used.
class HttpClient {
 public:
  HttpClient();   // starts the transfer thread
  ~HttpClient();  // aborts what is in flight and stops the thread
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The process's client, started on first use.
  static HttpClient& Shared();

  std::shared_ptr<HttpCall> Send(HttpRequest request);
  static HttpResult Perform(const HttpRequest& request, HttpAbort* abort = nullptr);

  // A certificate file (PEM) trusted besides the system's roots, such as the stand-in game
  // server's own authority; empty for none. Applies to exchanges started afterwards.
  static void SetExtraCaFile(std::filesystem::path file);
  static std::filesystem::path ExtraCaFile();

  // Whether the address may be requested: https, or http to a loopback host.
  static Status CheckUrl(std::string_view url);

 private:
  std::shared_ptr<HttpCall::Core> core_;
};

}  // namespace platform
