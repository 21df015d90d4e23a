#pragma once

#include <string>

#include "sdk/zyl_sdk_http.h"

namespace sdk {

// The steps every reply handler of the login panels takes first: close its loading label, log
// the outcome and the reply (masked, like every SDK log line), and show the short tip of a
// failure: "sdkNetworkError" for a transport failure or a reply without a numeric "code", else
// the translation of the code's name. True when "code" is 0. *failure, when given, gets the
// failure's name for the attribution event ("OK" on success).
bool HandleSdkReply(const std::string& loadingLabel, ZylSDKHttp::HttpCode code, const Json& reply,
                    std::string* failure = nullptr);

// The attribution event of a completed registration: the login type's name and its source.
void SendRegistrationEvent(const std::string& method, const std::string& source);

// The decimal 32-bit integer of the text (spaces around and a sign allowed), or 0 when it does
// not read as one.
int32_t ParseCode(const std::string& text);

}  // namespace sdk
