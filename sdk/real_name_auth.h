#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "sdk/id_card_verify.h"
#include "sdk/zyl_sdk_http.h"

namespace sdk {

// The player's real-name record: kept in the preference store under the prefixes below
// followed by the player id, and registered with and fetched from the services server ("/rna").
// The identity number and the name are personal data: no log line carries them (the SDK's log
// masks them as well). Main thread.
class RealNameAuth {
 public:
  using ErrorCode = ZylSDKHttp::ErrorCode;
  using InfoCallback =
      std::function<void(const std::string& id, const std::string& name, ErrorCode code)>;
  using ResultCallback = std::function<void(ErrorCode code)>;

  static constexpr const char* kIdNumber = "RealNameAuth.IdNumber";
  static constexpr const char* kRealName = "RealNameAuth.RealName";

  // The stored record when both values are stored, else the server's (stored when found);
  // ("", "", WCodeUnknowError) when the fetch fails.
  void RequestGetRealNameAuthInfo(uint32_t playerId, InfoCallback callback);
  // Registers a record. The number is trimmed first, then checked, sent and stored in that
  // form. WCodeRealNameVerifyFail without a request when the local check fails;
  // WCodeUnknowError when the exchange fails; else the server's code.
  void RequestRealNameAuth(uint32_t playerId, const std::string& idNumber,
                           const std::string& realName, ResultCallback callback);
  // The name (2 to 12 characters U+4E00 to U+9FA5, untrimmed) and the 18-character check.
  bool VerifyIdName(const std::string& idNumber, const std::string& realName) const;

 private:
  IdCardVerify _idCardVerify;
};

}  // namespace sdk
