#include "standin/servers/http_router.h"

#include <exception>
#include <iostream>

namespace standin {

void HttpRouter::Add(const char* method, const std::string& pattern, Handler handler) {
  routes_.push_back({method, std::regex(pattern), std::move(handler)});
}

void HttpRouter::Get(const std::string& pattern, Handler handler) {
  Add("GET", pattern, std::move(handler));
}

void HttpRouter::Post(const std::string& pattern, Handler handler) {
  Add("POST", pattern, std::move(handler));
}

void HttpRouter::Delete(const std::string& pattern, Handler handler) {
  Add("DELETE", pattern, std::move(handler));
}

std::optional<HttpResponse> HttpRouter::CheckHead(const HttpRequest& req) const {
  return headCheck_ ? headCheck_(req) : std::nullopt;
}

void HttpRouter::Dispatch(HttpRequest& req, HttpResponse& res) const {
  try {
    bool ok = IsUtf8(req.path);
    for (const auto& [key, value] : req.params) {
      ok = ok && IsUtf8(key) && IsUtf8(value);
    }
    if (!ok) {
      if (badInput_) {
        badInput_(req, res);
      } else {
        res.status = 400;
      }
      return;
    }
    bool pathKnown = false;
    for (const Route& route : routes_) {
      std::smatch match;
      if (!std::regex_match(req.path, match, route.pattern)) {
        continue;
      }
      pathKnown = true;
      if (route.method != req.method) {
        continue;
      }
      req.matches.assign(match.begin(), match.end());
      route.handler(req, res);
      return;
    }
    res.status = pathKnown ? 405 : 404;
  } catch (const std::exception& failure) {
    // The text goes to the server's log, one line; the client learns only that it failed.
    std::string text = failure.what();
    for (char& c : text) {
      if (static_cast<unsigned char>(c) < 0x20) {
        c = '?';
      }
    }
    std::cerr << "farm-servers: a " << req.method << " handler failed: " << text << "\n";
    res = HttpResponse();
    res.status = 500;
  }
}

}  // namespace standin
