#pragma once

// The one HTTP client of the services server and the configuration host.
//   1. outcomes, envelope and result codes
//   2. static state: base, failover and download URLs, the failover flag
//   3. untyped and typed exchanges, stepped once per frame by Step
//   4. review configuration
//   5. the services API catalogue (builders in zyl_sdk_http_api.cpp)

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace sdk {

using Json = nlohmann::ordered_json;

class ZylSDKHttp {
 public:
  // ---- 1. outcomes, envelope and result codes
  // The outcome of one exchange; not an HTTP status (an HTTP status of 400 or above is Error).
  enum class HttpCode { OK = 200, Error = 201, TimeOut = 202 };
  static std::string HttpCodeName(HttpCode code);

  enum class ErrorCode : int32_t {
    WCodeSuccess = 0,
    WCodeUnknowError = 1,
    WCodeParamError = 2,
    WebResponseCodeAuthFail = 3,
    WebResponseCodeMustUpdate = 4,
    WCodeMobileAccountExist = 101,
    WCodeMobileVerificationCodeError = 102,
    WCodeMobileAccountNotExist = 103,
    WCodeTokenIsNotValid = 104,
    WCodeIsNotGuestID = 105,
    WCodeAccountAlreadyBoundModule = 106,
    WCodeGetVerificationCodeError = 107,
    WCodePasswordLengthNotEnough = 108,
    WCodeLoginFail = 111,
    WCodeServerUnderMaintenance = 112,
    WCodeEmailAccountExist = 131,
    WCodeEmailAccountNotExist = 133,
    WCodeUserIdNotExist = 134,
    WCodeRealNameVerifyFail = 135,
    WCodeCDKeyInvalid = 136,
    WCodeCDKeyUsed = 137,
    WebResponseCodeNameExist = 138,
    WCodeIsGuestID = 139,
    WCodeWechatAccountExist = 140,
    WCodeWechatAccountBound = 141,
    WCodeFbAccountExist = 142,
    WCodeFbAccountBound = 143,
    WCodeFBTokenInvalid = 144,
    WCodeGuestGetUpLimit = 145,
    WCodePromotionExist = 146,
    WCodePromotionCannotBeSelf = 147,
    WCodePromotionUpLimit = 148,
    WCodeGoogleAccountBound = 149,
    WCodeGoogleAccountExist = 150,
  };
  // The value's name, which is also the translation key of its message; a value without a name
  // gives its decimal digits.
  static std::string ErrorCodeName(int32_t code);
  // Every named value, in ascending order.
  static const std::vector<ErrorCode>& AllErrorCodes();

  // The envelope's "code": a number read as floating and truncated to 32 bits; nullopt when the
  // reply is not an object with a numeric "code" (callers treat that as a failed outcome).
  static std::optional<int32_t> ReplyCode(const Json& reply);
  // The envelope's "data" object, or nullptr.
  static const Json* ReplyData(const Json& reply);

  struct HttpResp {
    int32_t code = 0;
    std::string msg;
  };
  template <typename T>
  struct HttpRespOf {
    int32_t code = 0;
    std::string msg;
    T data{};
  };

  // What a login, registration or binding reply carries in "data".
  struct LoginData {
    uint32_t user_id = 0;
    uint32_t player_id = 0;
    std::string token;
  };
  static std::optional<LoginData> ReadLoginData(const Json& reply);

  // ---- 2. static state (main thread only)
  static inline bool isNetworkOk = false;
  static inline int HttpTimeOut = 10;
  static inline const char* const kReviewJsonVersion = "kReviewJsonVersion";
  static inline const char* const kReviewJson = "kReviewJson";
  static inline std::optional<std::string> HttpURL;
  static inline std::optional<std::string> HttpOtherURL;
  static inline std::string HttpDownloadURL;
  static inline bool IsHttpAbled = true;

  // The failover URL while switched to it and one is set, else the base URL.
  static std::optional<std::string> HttpTrueURL();
  static void ExchangeHTTP();
  static std::string HttpResourcesDownloadURL();
  // Configuration host + "{bundle}/{channel}/review.json".
  static std::string HttpReviewURL();

  // ---- 3. exchanges. Each callback runs exactly once, on the main thread, inside the Step that
  // sees the transfer finish. OK: the body parsed as JSON (null when it is not JSON). Error:
  // the transport's error text as a JSON string. TimeOut (the time ran out): null.
  using Callback = std::function<void(HttpCode, const Json&)>;
  template <typename T>
  using TypedCallback =
      std::function<void(HttpCode, const std::string& message, const std::optional<T>& result)>;

  static void Get(const std::string& url, Callback callback);
  static void Get(const std::string& url, int timeout, Callback callback);
  static void Delete(const std::string& url, Callback callback);
  static void Post(const std::string& url, const Json& body, Callback callback);
  static void GetNormal(const std::string& url, int timeout, Callback callback);
  static void DeleteNormal(const std::string& url, int timeout, Callback callback);
  static void PostNormal(const std::string& url, const Json& body, Callback callback);

  // Typed calls: T is read from the body with from_json (missing keys keep their defaults).
  template <typename T>
  static void Get(const std::string& url, TypedCallback<T> callback);
  template <typename T>
  static void Post(const std::string& url, const Json& record, TypedCallback<T> callback);

  // Polls every exchange in flight and runs the delays that are due. The frame loop calls it
  // once per frame with the frame's unscaled time. A callback that throws does not keep the
  // others (or the failover flips) from running; the first exception is rethrown at the end.
  static void Step(double deltaSeconds);
  static size_t TasksInFlight();

  // ---- 4. review configuration
  static void InitReview(std::function<void()> callback);
  static void InitReviewConfig(std::function<void()> callback, bool network);
  static void SetReviewJson(const std::string& text);
  static std::string ReviewJson();
  static void TestNetwork(std::function<void()> callback);

  // ---- 5. the services API catalogue. Every URL is HttpTrueURL() + "api/" + the short module
  // name + path, built when called; query values are percent-encoded.
  static std::string ApiURL(const std::string& path);
  static std::string QueryValue(const std::string& value);  // percent-encoding

  static void GetGuestAccount(Callback callback);
  static void DeleteAccount(Callback callback);
  static void GetPlayerId(Callback callback);
  static void GetServerZoneInfo(Callback callback);
  static void GetLoginAccountById(uint32_t uid, Callback callback);
  static void GetPhoneExist(bool isPhone, const std::string& address, const std::string& module,
                            Callback callback);
  static void PostVerifyCode(bool isPhone, const std::string& address, const std::string& usage,
                             Callback callback);
  static void PostSignup(bool isLink, bool isPhone, const std::string& address, int32_t code,
                         const std::string& password, Callback callback);
  static void PostLogin(bool isPhone, const std::string& address, const std::string& password,
                        Callback callback);
  static void PostForget(bool isLink, bool isPhone, const std::string& address, int32_t code,
                         const std::string& password, Callback callback);
  static void PostSignupWX(const std::string& code, Callback callback);
  static void PostSignupGoogle(const std::string& token, Callback callback);
  static void PostSignupFB(const std::string& token, Callback callback);
  // lt: a login type, Phone 1, Wechat 2, Google 3, Facebook 4, Email 5.
  static void PostReLink(int lt, const std::string& account, int32_t code,
                         const std::string& password, Callback callback);
  static void PostExchangeCDKey(const std::string& cdkey, Callback callback);
  static void GetQQInfo(Callback callback);
  static void GetGiftStatus(Callback callback);
  static std::string HttpServerInfoURL();
  static void GetServerInfo(const std::string& url, const std::string& serverType,
                            Callback callback);
  static void GetAchievementData(Callback callback);
  static void GetRankData(int type, int num, Callback callback);
  static void Rename(const std::string& name, std::function<void(int32_t)> callback);
  static std::string HttpLuaUpdate();

  // URLs the features build on the same base (the owners of those features call them).
  static std::string ActivitiesURL();
  static std::string NewsURL();
  static std::string RealNameURL();
  static std::string SensitiveWordsURL();
  static std::string PromotionPromoterURL();
  static std::string PromotionBindURL();
  static std::string PromotionsURL();
  static std::string PromotionShareCountURL();
  static std::string PromotionRewardedCountURL();

  // Pages and links on the web host.
  static std::string HTTPShortenBaseURL();
  static std::string ShortenURL(const std::string& longUrl);
  static std::string ZylAccountURL();
  static std::string ZylPrivacyURL();
  static std::string ZylAntiIndulgenceURL();
  static std::string HttpContactURL();
  static std::string HTTPPromotionURL();

  // Request bodies as the builders send them (keys in the order the server reads them).
  static Json VerifyCodeBody(bool isPhone, const std::string& address, const std::string& usage);
  static Json SignupBody(bool isLink, bool isPhone, const std::string& address, int32_t code,
                         const std::string& password);
  static Json LoginBody(bool isLink, bool isPhone, const std::string& address,
                        const std::string& password);
  static Json ForgetBody(bool isLink, bool isPhone, const std::string& address, int32_t code,
                         const std::string& password);
  static Json ReLinkBody(const std::string& account, int32_t code, const std::string& password);

 private:
  using RawDone =
      std::function<void(HttpCode, const std::string& errorText, const std::string& body)>;
  static void Start(const std::string& method, const std::string& url, const std::string& body,
                    int timeoutSeconds, RawDone done);
  static void LogRequest(const char* verb, const std::string& url);
  template <typename T>
  static RawDone TypedDone(TypedCallback<T> callback);
};

template <typename T>
ZylSDKHttp::RawDone ZylSDKHttp::TypedDone(TypedCallback<T> callback) {
  return [callback](HttpCode code, const std::string& errorText, const std::string& body) {
    if (code != HttpCode::OK) {
      callback(code, code == HttpCode::TimeOut ? "time out" : errorText, std::nullopt);
      return;
    }
    std::optional<T> result;
    const Json json = Json::parse(body, nullptr, false);
    if (json.is_object()) {
      try {
        result = json.get<T>();
      } catch (const nlohmann::json::exception&) {
        result.reset();  // a reply of another shape: no record
      }
    }
    callback(code, "", result);
  };
}

template <typename T>
void ZylSDKHttp::Get(const std::string& url, TypedCallback<T> callback) {
  LogRequest("Get", url);
  Start("GET", url, {}, HttpTimeOut, TypedDone<T>(std::move(callback)));
}

template <typename T>
void ZylSDKHttp::Post(const std::string& url, const Json& record, TypedCallback<T> callback) {
  LogRequest("Post", url);
  Start("POST", url, record.dump(), HttpTimeOut, TypedDone<T>(std::move(callback)));
}

// Lenient readers of the envelope records: a missing or mistyped key keeps its default.
void from_json(const Json& json, ZylSDKHttp::HttpResp& resp);
template <typename T>
void from_json(const Json& json, ZylSDKHttp::HttpRespOf<T>& resp) {
  if (auto code = ZylSDKHttp::ReplyCode(json)) {
    resp.code = *code;
  }
  if (auto it = json.find("msg"); it != json.end() && it->is_string()) {
    resp.msg = it->template get<std::string>();
  }
  if (auto it = json.find("data"); it != json.end() && !it->is_null()) {
    it->get_to(resp.data);
  }
}

}  // namespace sdk
