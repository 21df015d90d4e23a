#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace standin {

// Header names compare without regard to case.
struct HeaderNameLess {
  bool operator()(std::string_view a, std::string_view b) const;
  using is_transparent = void;
};

// One request as the stand-in servers' handlers see it: the path and query values decoded, the
// body whole (never more than the server's limit).
struct HttpRequest {
  std::string method;
  std::string path;  // decoded, without the query
  std::multimap<std::string, std::string, HeaderNameLess> headers;
  std::multimap<std::string, std::string> params;  // decoded query values
  std::vector<std::string> matches;                // the route's groups; [0] is the whole path
  std::string body;
  std::string remoteAddress;  // the peer's IP address as text

  // The first value of the header or query parameter, or "" when it has none.
  std::string Header(std::string_view name) const;
  std::string Param(std::string_view name) const;
};

struct HttpResponse {
  int status = 200;
  std::string body;
  std::string contentType;
  std::vector<std::pair<std::string, std::string>> headers;

  void SetContent(std::string content, std::string type);
  void Redirect(const std::string& url);  // 302 with "Location"
};

// Whether text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsUtf8(std::string_view text);

// Percent-decoding of a path or a query part ("+" is a space in a query); false when an escape
// is malformed.
bool PercentDecode(std::string_view text, bool plusIsSpace, std::string* out);

}  // namespace standin
