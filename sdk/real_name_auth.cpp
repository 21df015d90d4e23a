#include "sdk/real_name_auth.h"

#include "platform/screen/utf8.h"
#include "sdk/host/sdk_host.h"
#include "sdk/host/sdk_log.h"

namespace sdk {
namespace {

std::string Key(const char* prefix, uint32_t playerId) {
  return prefix + std::to_string(playerId);
}

std::string DataText(const Json* data, const char* key) {
  if (data == nullptr) {
    return "";
  }
  auto it = data->find(key);
  return it != data->end() && it->is_string() ? it->get<std::string>() : std::string();
}

void Store(uint32_t playerId, const std::string& id, const std::string& name) {
  SdkHost::Preferences().SetString(Key(RealNameAuth::kIdNumber, playerId), id);
  SdkHost::Preferences().SetString(Key(RealNameAuth::kRealName, playerId), name);
}

}  // namespace

bool RealNameAuth::VerifyIdName(const std::string& idNumber, const std::string& realName) const {
  const size_t length = platform::Utf8Length(realName);
  if (length < 2 || length > 12) {
    return false;
  }
  for (size_t at = 0; at < realName.size();) {
    const char32_t cp = platform::Utf8Next(realName, &at);
    if (cp < 0x4E00 || cp > 0x9FA5) {
      return false;
    }
  }
  return _idCardVerify.VerifyId18(idNumber);
}

void RealNameAuth::RequestGetRealNameAuthInfo(uint32_t playerId, InfoCallback callback) {
  const auto id = SdkHost::Preferences().GetString(Key(kIdNumber, playerId));
  const auto name = SdkHost::Preferences().GetString(Key(kRealName, playerId));
  if (id && name && !id->empty() && !name->empty()) {
    SdkLog::Log("请求实名信息:使用本地数据");
    callback(*id, *name, ErrorCode::WCodeSuccess);
    return;
  }
  ZylSDKHttp::Get(ZylSDKHttp::RealNameURL(), [playerId, callback](ZylSDKHttp::HttpCode outcome,
                                                                  const Json& reply) {
    const bool ok = outcome == ZylSDKHttp::HttpCode::OK;
    const int32_t code = ok ? ZylSDKHttp::ReplyCode(reply).value_or(-1) : -1;
    SdkLog::Log("请求实名信息:" + (ok ? std::to_string(code) : ZylSDKHttp::HttpCodeName(outcome)));
    const Json* data = code == 0 ? ZylSDKHttp::ReplyData(reply) : nullptr;
    if (data == nullptr) {
      callback("", "", ErrorCode::WCodeUnknowError);
      return;
    }
    const std::string id = DataText(data, "ID");
    const std::string name = DataText(data, "realName");
    Store(playerId, id, name);
    callback(id, name, ErrorCode::WCodeSuccess);
  });
}

void RealNameAuth::RequestRealNameAuth(uint32_t playerId, const std::string& idNumber,
                                       const std::string& realName, ResultCallback callback) {
  // A stray space must not make an adult's number a minor's: the trimmed number is the one
  // checked, sent, stored and aged.
  const std::string id = IdCardVerify::Trim(idNumber);
  if (!VerifyIdName(id, realName)) {
    callback(ErrorCode::WCodeRealNameVerifyFail);
    return;
  }
  Json body = Json::object();
  body["ID"] = id;
  body["realName"] = realName;
  SdkLog::Log("请求实名认证:");
  ZylSDKHttp::Post(
      ZylSDKHttp::RealNameURL(), body,
      [playerId, id, realName, callback](ZylSDKHttp::HttpCode outcome, const Json& reply) {
        const auto code =
            outcome == ZylSDKHttp::HttpCode::OK ? ZylSDKHttp::ReplyCode(reply) : std::nullopt;
        if (!code) {
          callback(ErrorCode::WCodeUnknowError);
          return;
        }
        if (*code != 0) {
          callback(static_cast<ErrorCode>(*code));
          return;
        }
        Store(playerId, id, realName);
        callback(ErrorCode::WCodeSuccess);
      });
}

}  // namespace sdk
