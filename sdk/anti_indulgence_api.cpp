#include "sdk/anti_indulgence_api.h"

#include <memory>

#include "sdk/host/sdk_log.h"
#include "sdk/id_card_verify.h"
#include "sdk/sensitive_words.h"
#include "sdk/zyl_translate.h"

namespace sdk {

// "data" of the sensitive-word reply.
struct SensitiveWordList {
  std::vector<std::string> words;
};

void from_json(const Json& json, SensitiveWordList& list) {
  for (const Json& word : json) {
    if (word.is_string()) {
      list.words.push_back(word.get<std::string>());
    }
  }
}

namespace AntiIndulgence {
namespace {

struct Kit {
  RealNameAuth realNameAuth;
  SensitiveWords sensitiveWords;
};

Kit& TheKit() {
  static Kit* kit = [] {
    auto* made = new Kit();
    // The word list is a text resource: a line's carriage return is no part of its word.
    ZylTranslate::SetSensitiveWordSink([](const std::vector<std::string>& lines) {
      std::vector<std::string> words;
      for (const std::string& line : lines) {
        words.push_back(!line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1)
                                                             : line);
      }
      Api::AddSensitiveWords(words);
    });
    return made;
  }();
  return *kit;
}

}  // namespace

RealNameAuth& Api::RealName() {
  return TheKit().realNameAuth;
}

SensitiveWords& Api::Words() {
  return TheKit().sensitiveWords;
}

void Api::Init() {
  Words().Init();
}

void Api::GetRealNameAuthInfo(uint32_t playerId, RealNameAuth::InfoCallback callback) {
  RealName().RequestGetRealNameAuthInfo(playerId, std::move(callback));
}

bool Api::VerifyIdName(const std::string& idNumber, const std::string& realName) {
  return RealName().VerifyIdName(idNumber, realName);
}

void Api::RequestRealNameAuth(uint32_t playerId, const std::string& idNumber,
                              const std::string& realName, RealNameAuth::ResultCallback callback) {
  RealName().RequestRealNameAuth(playerId, idNumber, realName, std::move(callback));
}

bool Api::IsChild(const std::string& idNo) {
  TheKit();
  return IdCardVerify::GetAgeByIdNo(idNo) < 18;
}

bool Api::CanPlay(const std::string& idNo) {
  return !IsChild(idNo);
}

void Api::AddSensitiveWords(const std::vector<std::string>& words) {
  Words().AddWords(words);
}

void Api::LoadSensitiveWordsFromServer() {
  using Reply = ZylSDKHttp::HttpRespOf<SensitiveWordList>;
  ZylSDKHttp::Get<Reply>(
      ZylSDKHttp::SensitiveWordsURL(), [](ZylSDKHttp::HttpCode outcome, const std::string& message,
                                          const std::optional<Reply>& reply) {
        if (outcome == ZylSDKHttp::HttpCode::OK && reply && reply->code == 0) {
          AddSensitiveWords(reply->data.words);
          return;
        }
        const std::string why = outcome == ZylSDKHttp::HttpCode::OK && reply
                                    ? reply->msg
                                    : ZylSDKHttp::HttpCodeName(outcome) + ":" + message;
        SdkLog::Error("从服务器加载GM添加的敏感词失败:" + why);
      });
}

bool Api::HasSensitiveWords(const std::string& text) {
  return Words().HasWord(text);
}

std::string Api::ReplaceSensitiveWords(const std::string& text, char16_t replaceTo) {
  return Words().ReplaceWord(text, replaceTo);
}

}  // namespace AntiIndulgence
}  // namespace sdk
