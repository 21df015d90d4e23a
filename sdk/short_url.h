#pragma once

#include <functional>
#include <string>

namespace sdk {

// Short links on the maker's web host. Main thread.
class ShortUrl {
 public:
  // The reply of the shortening call: "shortenUrl", the short path below the short-link base.
  struct ShortenUrlResp {
    int32_t code = 0;
    std::string msg;
    std::string shortenUrl;
  };

  // callback(the short link) when the web host shortened url, else callback(url) unchanged.
  // The long URL travels percent-encoded.
  static void ShortenUrl(const std::string& url, std::function<void(const std::string&)> callback);
};

}  // namespace sdk
