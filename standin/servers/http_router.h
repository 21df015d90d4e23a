#pragma once

#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "standin/servers/http_message.h"

namespace standin {

// The routes of one server: a method and a pattern (an ECMAScript regular expression the whole
// decoded path must match) to a handler. Handlers run on the server's worker threads, several at
// once. Register everything before the server starts.
class HttpRouter {
 public:
  using Handler = std::function<void(const HttpRequest& req, HttpResponse& res)>;
  // Sees a request once its head is read, before its body: an answer refuses it, and its body is
  // never read.
  using HeadCheck = std::function<std::optional<HttpResponse>(const HttpRequest& req)>;

  void Get(const std::string& pattern, Handler handler);
  void Post(const std::string& pattern, Handler handler);
  void Delete(const std::string& pattern, Handler handler);
  void SetHeadCheck(HeadCheck check) { headCheck_ = std::move(check); }
  // Answers a request whose path or query is not well-formed UTF-8 (400 when not set).
  void SetBadInput(Handler handler) { badInput_ = std::move(handler); }

  bool HasHeadCheck() const { return static_cast<bool>(headCheck_); }
  // The head check's answer; a check that throws refuses with 500.
  std::optional<HttpResponse> CheckHead(const HttpRequest& req) const;
  // Runs the matching handler; 404 without a route, 405 for a path of another method. A handler
  // that throws answers 500 without the exception's text.
  void Dispatch(HttpRequest& req, HttpResponse& res) const;

 private:
  struct Route {
    std::string method;
    std::regex pattern;
    Handler handler;
  };
  void Add(const char* method, const std::string& pattern, Handler handler);

  std::vector<Route> routes_;
  HeadCheck headCheck_;
  Handler badInput_;
};

}  // namespace standin
