#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/real_name_auth.h"

namespace sdk {

class SensitiveWords;

namespace AntiIndulgence {

// The compliance kit's facade: the real-name record, the ID checks with the minors rule and the
// sensitive-word filter, made on first use and kept for the run. Its first use also makes the
// filter the receiver of the translation loader's word list. Main thread, except the word
// operations, which any thread may call.
class Api {
 public:
  using ErrorCode = ZylSDKHttp::ErrorCode;

  // Fills the filter's skip set (the login does it each time a login passes the gate).
  static void Init();
  static void GetRealNameAuthInfo(uint32_t playerId, RealNameAuth::InfoCallback callback);
  static bool VerifyIdName(const std::string& idNumber, const std::string& realName);
  static void RequestRealNameAuth(uint32_t playerId, const std::string& idNumber,
                                  const std::string& realName,
                                  RealNameAuth::ResultCallback callback);
  // An age under 18 by the number (an empty or mis-sized number counts as a minor's).
  static bool IsChild(const std::string& idNo);
  static bool CanPlay(const std::string& idNo);

  static void AddSensitiveWords(const std::vector<std::string>& words);
  // Adds the words the services server publishes ("/sswords"); failures are logged only.
  static void LoadSensitiveWordsFromServer();
  static bool HasSensitiveWords(const std::string& text);
  static std::string ReplaceSensitiveWords(const std::string& text, char16_t replaceTo);

  static RealNameAuth& RealName();
  static SensitiveWords& Words();
};

}  // namespace AntiIndulgence
}  // namespace sdk
