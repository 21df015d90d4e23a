#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sdk {

struct HttpRequest {
  std::string method = "GET";  // GET, POST, PUT or DELETE
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  int timeoutSeconds = 10;
};

struct HttpResult {
  bool failed = false;    // no connection, time-out, or an HTTP status of 400 or above
  std::string errorText;  // the transport's words for a failure; none for a time-out
  long status = 0;
  std::string body;
};

// One request in flight. The transfer runs elsewhere; the owner polls Done once per frame.
class HttpExchange {
 public:
  virtual ~HttpExchange() = default;
  virtual bool Done() = 0;
  // Valid once Done is true.
  virtual HttpResult Result() = 0;
};

// The platform's HTTP client as the SDK uses it.
class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  virtual std::shared_ptr<HttpExchange> Send(HttpRequest request) = 0;
};

}  // namespace sdk
