/*
 * Holds the helpers the login panels share for server replies, registration events and typed
 * codes. HandleSdkReply sorts an outcome into transport failure, unreadable reply, server error or
 * success, in that order, so the reply's code is read only after the transport succeeded.
 */
#include "sdk/ui/zyl_sdk_reply.h"

#include <charconv>

#include "sdk/host/sdk_log.h"
#include "sdk/zyl_attribution.h"
#include "sdk/zyl_loading.h"
#include "sdk/zyl_tip.h"
#include "sdk/zyl_translate.h"

namespace sdk {

bool HandleSdkReply(const std::string& loadingLabel, ZylSDKHttp::HttpCode code, const Json& reply,
                    std::string* failure) {
  ZylLoading::LoadingHide(loadingLabel);
  // Replacing invalid UTF-8 matters here: in its default mode dump throws on such text, and
  // logging would then break the reply handling.
  SdkLog::Log(ZylSDKHttp::HttpCodeName(code) + "\n" +
              reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  std::string name = "OK";
  bool ok = false;
  if (code != ZylSDKHttp::HttpCode::OK) {
    name = ZylSDKHttp::HttpCodeName(code);
    ZylTip::ShowTipLite(ZylTranslate::Translate("sdkNetworkError"));
  } else if (auto result = ZylSDKHttp::ReplyCode(reply); !result) {
    name = ZylSDKHttp::HttpCodeName(ZylSDKHttp::HttpCode::Error);
    ZylTip::ShowTipLite(ZylTranslate::Translate("sdkNetworkError"));
  } else if (*result != 0) {
    name = ZylSDKHttp::ErrorCodeName(*result);
    // The error's name is also its translation key.
    ZylTip::ShowTipLite(ZylTranslate::Translate(name));
  } else {
    ok = true;
  }
  if (failure != nullptr) {
    *failure = name;
  }
  return ok;
}

void SendRegistrationEvent(const std::string& method, const std::string& source) {
  ZylAttribution::sendEvent(ZylAttribution::kCompleteRegistration,
                            {{ZylAttribution::kRegistrationMethod, method},
                             {ZylAttribution::kRegistrationSource, source}});
}

int32_t ParseCode(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) {
    return 0;
  }
  const size_t last = text.find_last_not_of(" \t");
  std::string_view digits(text.data() + first, last - first + 1);
  // from_chars accepts a minus but no plus, so the plus is removed by hand. The second test keeps
  // "+-5" from then being read as -5.
  if (!digits.empty() && digits.front() == '+') {
    digits.remove_prefix(1);
    if (!digits.empty() && digits.front() == '-') {
      return 0;
    }
  }
  int32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The whole text must be used up: " +123 " gives 123, while "12a" stops early and 2147483648
  // overflows, so both give 0.
  if (error != std::errc() || end != digits.data() + digits.size()) {
    return 0;
  }
  return value;
}

}  // namespace sdk
