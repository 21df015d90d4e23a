#include "sdk/promotion.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

#include "platform/core/clipboard.h"
#include "platform/screen/utf8.h"
#include "sdk/host/sdk_log.h"
#include "sdk/loading_hook.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_enum.h"
#include "sdk/zyl_server.h"
#include "sdk/zyl_static.h"

namespace sdk {

void from_json(const Json& json, RankElement& e) {
  e.name = json.value("name", std::string());
  e.headImage = json.value("headImage", 0);
  e.level = json.value("level", 0);
  e.id = json.value("id", std::string());
  e.score = json.value("score", int64_t{0});
  e.userId = json.value("userId", uint64_t{0});
}
void from_json(const Json& json, Promotion::GetShareBindResp& r) {
  r.promoter = json.value("promoter", uint64_t{0});
}
void from_json(const Json& json, Promotion::Passives& r) {
  if (auto it = json.find("passives"); it != json.end() && it->is_array()) {
    r.passives = it->get<std::vector<RankElement>>();
  }
}
void from_json(const Json& json, Promotion::GetShareClickCountResp& r) {
  r.count = json.value("count", 0);
}
void from_json(const Json& json, Promotion::GetPromotionRewardedCountResp& r) {
  r.count = json.value("count", 0);
}

namespace {

using HttpCode = ZylSDKHttp::HttpCode;

constexpr const char* kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool ValidUtf8(const std::string& s) {
  for (size_t at = 0; at < s.size();) {
    const size_t before = at;
    if (platform::Utf8Next(s, &at) == 0xFFFD &&
        !(at - before == 3 && s.compare(before, 3, "\xEF\xBF\xBD") == 0)) {
      return false;
    }
  }
  return true;
}

// The scheme and the path of an absolute URI ("scheme:[//authority]path[?query][#fragment]");
// false when the text is none.
bool SplitUri(const std::string& uri, std::string* scheme, std::string* path) {
  const size_t colon = uri.find(':');
  if (colon == std::string::npos || colon == 0 ||
      !std::isalpha(static_cast<unsigned char>(uri[0]))) {
    return false;
  }
  for (size_t i = 0; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(uri[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') {
      return false;
    }
  }
  for (unsigned char c : uri) {
    if (c <= 0x20 || c == 0x7F) {
      return false;  // no spaces or control characters in a URI
    }
  }
  *scheme = Lower(uri.substr(0, colon));
  size_t at = colon + 1;
  if (uri.compare(at, 2, "//") == 0) {
    at = uri.find_first_of("/?#", at + 2);
    if (at == std::string::npos) {
      at = uri.size();
    }
  }
  const size_t end = uri.find_first_of("?#", at);
  *path = uri.substr(at, end == std::string::npos ? std::string::npos : end - at);
  return true;
}

template <class T>
ZylSDKHttp::TypedCallback<ZylSDKHttp::HttpRespOf<T>> Answer(
    const char* failureLog, std::function<void(const std::optional<T>&)> callback) {
  return [failureLog, callback](HttpCode outcome, const std::string& message,
                                const std::optional<ZylSDKHttp::HttpRespOf<T>>& reply) {
    if (outcome != HttpCode::OK) {
      SdkLog::Log(failureLog + message);
      callback(std::nullopt);
      return;
    }
    callback(reply && reply->code == 0 ? std::optional<T>(reply->data) : std::nullopt);
  };
}

}  // namespace

std::optional<std::string> DecodeBase64(const std::string& text) {
  if (text.empty() || text.size() % 4 != 0) {
    return std::nullopt;
  }
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  size_t padding = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '=') {
      ++padding;
      if (i + 2 < text.size() || padding > 2) {
        return std::nullopt;  // padding only at the very end
      }
      continue;
    }
    if (padding > 0) {
      return std::nullopt;
    }
    const char* found = std::strchr(kBase64, c);
    if (found == nullptr || c == '\0') {
      return std::nullopt;
    }
    bits = bits << 6 | static_cast<uint32_t>(found - kBase64);
    if (++count == 4) {
      out += static_cast<char>(bits >> 16);
      out += static_cast<char>(bits >> 8 & 0xFF);
      out += static_cast<char>(bits & 0xFF);
      bits = 0;
      count = 0;
    }
  }
  if (padding == 1) {
    out += static_cast<char>(bits >> 10);
    out += static_cast<char>(bits >> 2 & 0xFF);
  } else if (padding == 2) {
    out += static_cast<char>(bits >> 4);
  }
  return out;
}

std::string EncodeBase64(const std::string& bytes) {
  std::string out;
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16 |
                       static_cast<uint8_t>(bytes[i + 1]) << 8 | static_cast<uint8_t>(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) {
      out += kBase64[v >> shift & 63];
    }
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
    if (rest == 2) {
      v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    }
    out += kBase64[v >> 18 & 63];
    out += kBase64[v >> 12 & 63];
    out += rest == 2 ? kBase64[v >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

void Promotion::GetMyShareBind(
    std::function<void(const std::optional<GetShareBindResp>&)> callback) {
  ZylSDKHttp::Get<ZylSDKHttp::HttpRespOf<GetShareBindResp>>(
      ZylSDKHttp::PromotionPromoterURL(), Answer<GetShareBindResp>("获取分享绑定失败:", callback));
}

void Promotion::PostPromotionBind(
    uint32_t promoter,
    std::function<void(HttpCode, const std::string&, const std::optional<ZylSDKHttp::HttpResp>&)>
        callback) {
  Json body = Json::object();
  body["promoter"] = promoter;
  ZylSDKHttp::Post<ZylSDKHttp::HttpResp>(ZylSDKHttp::PromotionBindURL(), body, std::move(callback));
}

void Promotion::GetPassives(std::function<void(const std::optional<Passives>&)> callback) {
  ZylSDKHttp::Get<ZylSDKHttp::HttpRespOf<Passives>>(ZylSDKHttp::PromotionsURL(),
                                                    Answer<Passives>("获取下线失败:", callback));
}

void Promotion::GetShareClickCount(std::function<void(int32_t)> callback) {
  ZylSDKHttp::Get<ZylSDKHttp::HttpRespOf<GetShareClickCountResp>>(
      ZylSDKHttp::PromotionShareCountURL(),
      Answer<GetShareClickCountResp>("获取点赞奖励数失败:",
                                     [callback](const std::optional<GetShareClickCountResp>& r) {
                                       callback(r ? r->count : 0);
                                     }));
}

void Promotion::GetPromotionRewardedCount(std::function<void(int32_t)> callback) {
  ZylSDKHttp::Get<ZylSDKHttp::HttpRespOf<GetPromotionRewardedCountResp>>(
      ZylSDKHttp::PromotionRewardedCountURL(),
      Answer<GetPromotionRewardedCountResp>(
          "获取推广奖励数失败:", [callback](const std::optional<GetPromotionRewardedCountResp>& r) {
            callback(r ? r->count : 0);
          }));
}

std::string Promotion::GetMyShareUrl() {
  const std::string environment = ZylEnum::Name(ZylServer::GetServerType());
  return ZylSDKHttp::HTTPPromotionURL() + "?id=" + std::to_string(IdentityHook::Current().account) +
         "&Channel=" + ZylSDKHttp::QueryValue(ZylEnum::Name(ZylConfig::Channel())) +
         "&s=" + ZylSDKHttp::QueryValue(ZylSDKHttp::HttpTrueURL().value_or("")) +
         "&st=" + ZylSDKHttp::QueryValue(environment);
}

uint32_t Promotion::ParseShareCode(const std::string& clipboardText) {
  const auto decoded = DecodeBase64(clipboardText);
  if (!decoded || !ValidUtf8(*decoded)) {
    return 0;
  }
  std::string scheme;
  std::string path;
  if (!SplitUri(*decoded, &scheme, &path) || scheme != Lower(ZylConfig::ModuleName()) ||
      path != "/share") {
    return 0;
  }
  const auto query = ZylStatic::DecodeQueryParameters(*decoded);
  const auto st = query.find("st");
  if (st == query.end() || st->second != ZylEnum::Name(ZylServer::GetServerType())) {
    return 0;  // a code made for another environment
  }
  const auto id = query.find("id");
  if (id == query.end() || id->second.empty()) {
    return 0;
  }
  uint32_t value = 0;
  const std::string& digits = id->second;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) {
    return 0;
  }
  return value;
}

uint32_t Promotion::ParseShareCodeFromClipboard() {
  return ParseShareCode(platform::Clipboard::Text());
}

void Promotion::AutoBindShareCode() {
  const uint32_t promoter = ParseShareCodeFromClipboard();
  if (promoter == 0) {
    return;
  }
  PostPromotionBind(promoter, [](HttpCode outcome, const std::string& message,
                                 const std::optional<ZylSDKHttp::HttpResp>& reply) {
    if (outcome != HttpCode::OK) {
      SdkLog::Log("推广绑定失败:" + message);
    } else if (!reply || reply->code != 0) {
      SdkLog::Log("绑定推广失败:" + (reply ? reply->msg : std::string()));
    }
  });
}

}  // namespace sdk
