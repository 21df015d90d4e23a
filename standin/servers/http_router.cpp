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

namespace {

// The text goes to the server's log, one line; the client learns only that it failed.
void LogFailure(const HttpRequest& req, const char* what) {
  std::string text = what;
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20) {
      c = '?';
    }
  }
  std::cerr << "farm-servers: a " << req.method << " handler failed: " << text << "\n";
}

HttpResponse Failed() {
  HttpResponse res;
  res.status = 500;
  return res;
}

}  // namespace

std::optional<HttpResponse> HttpRouter::CheckHead(const HttpRequest& req) const {
  if (!headCheck_) {
    return std::nullopt;
  }
  try {
    return headCheck_(req);
  } catch (const std::exception& failure) {
    LogFailure(req, failure.what());
  } catch (...) {
    LogFailure(req, "not a standard exception");
  }
  return Failed();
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
    LogFailure(req, failure.what());
    res = Failed();
  } catch (...) {
    LogFailure(req, "not a standard exception");
    res = Failed();
  }
}

}  // namespace standin
