#include "sdk/short_url.h"

#include "sdk/host/sdk_log.h"
#include "sdk/zyl_sdk_http.h"

namespace sdk {

void from_json(const Json& json, ShortUrl::ShortenUrlResp& r) {
  if (auto code = ZylSDKHttp::ReplyCode(json)) {
    r.code = *code;
  }
  r.msg = json.value("msg", std::string());
  r.shortenUrl = json.value("shortenUrl", std::string());
}

void ShortUrl::ShortenUrl(const std::string& url,
                          std::function<void(const std::string&)> callback) {
  ZylSDKHttp::Get<ShortenUrlResp>(
      ZylSDKHttp::ShortenURL(url),
      [url, callback](ZylSDKHttp::HttpCode outcome, const std::string& message,
                      const std::optional<ShortenUrlResp>& reply) {
        if (outcome != ZylSDKHttp::HttpCode::OK) {
          SdkLog::Log("获取短域名失败" + message);
        }
        if (outcome == ZylSDKHttp::HttpCode::OK && reply && reply->code == 0 &&
            !reply->shortenUrl.empty()) {
          callback(ZylSDKHttp::HTTPShortenBaseURL() + reply->shortenUrl);
          return;
        }
        callback(url);
      });
}

}  // namespace sdk
