#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sdk/zyl_sdk_http.h"

namespace sdk {

// One entry of a ranking, also an invited player of the referral list.
struct RankElement {
  std::string name;
  int32_t headImage = 0;
  int32_t level = 0;
  std::string id;
  int64_t score = 0;
  uint64_t userId = 0;
};

// The referral client of the services server and the share code a referral page leaves on the
// clipboard: the Base64 of the UTF-8 text of "<module name>:.../share?st=<environment>&id=<user
// id>". Replies arrive on the main thread. Main thread.
class Promotion {
 public:
  struct GetShareBindResp {
    uint64_t promoter = 0;
  };
  struct PromotionRelationBindReq {
    uint32_t promoter = 0;
  };
  struct Passives {
    std::vector<RankElement> passives;
  };
  struct GetShareClickCountResp {
    int32_t count = 0;
  };
  struct GetPromotionRewardedCountResp {
    int32_t count = 0;
  };

  // The promoter of this account, or nullopt on any failure.
  static void GetMyShareBind(std::function<void(const std::optional<GetShareBindResp>&)> callback);
  static void PostPromotionBind(
      uint32_t promoter, std::function<void(ZylSDKHttp::HttpCode, const std::string& message,
                                            const std::optional<ZylSDKHttp::HttpResp>& reply)>
                             callback);
  // The invited players, or nullopt on any failure.
  static void GetPassives(std::function<void(const std::optional<Passives>&)> callback);
  // The counts, 0 on any failure.
  static void GetShareClickCount(std::function<void(int32_t)> callback);
  static void GetPromotionRewardedCount(std::function<void(int32_t)> callback);

  // The player's own share page, with the account, channel, services base URL and environment
  // in its query (each value percent-encoded).
  static std::string GetMyShareUrl();
  // The promoter id of the share code on the clipboard, or 0 when there is none for the
  // environment in force.
  static uint32_t ParseShareCodeFromClipboard();
  static uint32_t ParseShareCode(const std::string& clipboardText);
  // Binds this account to the promoter of the clipboard's share code; the reply is only logged.
  // The clipboard is left as it is.
  static void AutoBindShareCode();
};

// Standard Base64 (with padding); nullopt for text that is not.
std::optional<std::string> DecodeBase64(const std::string& text);
std::string EncodeBase64(const std::string& bytes);

}  // namespace sdk
