#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/application.h"
#include "sdk/zyl_event.h"

namespace platform {
class RewardedAdClient;
}

namespace sdk {

// The rewarded-video ad wrapper. The first use makes the persistent object "ZylAD" (a frame
// behaviour of the running application) that starts automatic loading once a player id is
// stored. The client's events come on its own thread; they are handed to the main-thread
// dispatcher before they touch any state. Main thread, except the two events, which any thread
// may subscribe to.
class ZylAD : public platform::Behaviour {
 public:
  static constexpr const char* kIDFA = "kIDFA";

  static inline ZylEvent WillShowAds;  // just before a video is shown
  static inline ZylEvent PostShowAds;  // when a shown video has ended, before its callback

  // Stores the placement and scenario (empty: none); the first call also starts the client.
  static void Init(const std::string& appID, const std::string& appKey,
                   const std::string& placementID, const std::string& sceneID);
  static bool IsLoaded();
  // Shows the loaded video; callback(true) once on reward, else callback(false) once when it
  // closes. Without a loaded video nothing happens and the callback is never called.
  static void Show(std::function<void(bool)> callback);
  static bool IsAdsAble() { return true; }
  // The advertising-identifier prompt: nothing to ask on this system's platforms.
  static void ReqIDFA() {}
  // True the first time (and then stored), false ever after.
  static bool IsReqIDFA();

  static ZylAD& instance();
  // The client in use: the stand-in unless another is set before the first use.
  static void SetClient(std::shared_ptr<platform::RewardedAdClient> client);
  static platform::RewardedAdClient& Client();

  bool isInit = false;
  bool isInitAuto = false;
  std::string placementId;
  std::string sceneId;

  void Update(const platform::FrameTime& time) override;

 private:
  void SetCustomData();
  void OnReward();
  void OnClose();
  std::function<void(bool)> callBack;
};

}  // namespace sdk
