/*
 * Runs rewarded ads through a replaceable client and brings its events back to the main thread.
 * Init starts the client, and Update waits for a player id before it attaches the listener and
 * begins automatic loading. Show stores one handler, which the first reward or close event takes
 * and answers. SetClient belongs before all of this, because starting and listening are each done
 * once, on the client held at that moment.
 */
#include "sdk/zyl_ad.h"

#include "platform/core/dispatcher.h"
#include "platform/outside/rewarded_ad.h"
#include "sdk/host/sdk_host.h"
#include "sdk/host/sdk_log.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_enum.h"
#include "sdk/zyl_sdk.h"
#include "sdk/zyl_server.h"

namespace sdk {
namespace {

using Event = platform::RewardedAdClient::Event;

std::shared_ptr<platform::RewardedAdClient>& ClientSlot() {
  static std::shared_ptr<platform::RewardedAdClient> client;
  return client;
}

std::shared_ptr<ZylAD>& InstanceSlot() {
  static std::shared_ptr<ZylAD> instance;
  return instance;
}

// Runs action on the main thread in a later frame; dropped (with an error) without a frame
// loop to run it.
void ToMainThread(std::function<void()> action) {
  if (!platform::Application::Exists()) {
    SdkLog::Error("ZylAD: no frame loop for the ad client's event");
    return;
  }
  platform::Application::Current().MainThread().Post(std::move(action));
}

}  // namespace

void ZylAD::SetClient(std::shared_ptr<platform::RewardedAdClient> client) {
  ClientSlot() = std::move(client);
}

platform::RewardedAdClient& ZylAD::Client() {
  if (!ClientSlot()) {
    ClientSlot() = std::make_shared<platform::StandinRewardedAd>();
  }
  return *ClientSlot();
}

ZylAD& ZylAD::instance() {
  std::shared_ptr<ZylAD>& slot = InstanceSlot();
  if (!slot) {
    slot = std::make_shared<ZylAD>();
    // Tried only when the instance is made, so the first call has to come after the application
    // exists for Update to be driven.
    if (platform::Application::Exists()) {
      platform::Application::Current().AddPersistent(slot);
    }
  }
  return *slot;
}

void ZylAD::Init(const std::string& appID, const std::string& appKey,
                 const std::string& placementID, const std::string& sceneID) {
  ZylAD& ad = instance();
  // Set before the early return: a repeated Init changes the placement and scene without starting
  // the client again.
  ad.placementId = placementID;
  ad.sceneId = sceneID;
  if (ad.isInit) {
    return;
  }
  ad.isInit = true;
  platform::RewardedAdClient& client = Client();
  client.SetLogDebug(ZylConfig::IsDebug());
  // The answer comes on the client's thread; the consent dialog is the client's own.
  client.GetUserLocation([](bool inEuropeanUnion) {
    platform::RewardedAdClient& c = Client();
    if (inEuropeanUnion && c.ConsentUnknown()) {
      c.ShowConsentDialog();
    }
  });
  client.Start(appID, appKey);
}

bool ZylAD::IsLoaded() {
  return Client().IsLoaded();
}

void ZylAD::Show(std::function<void(bool)> callback) {
  // With no ad loaded the callback is dropped without being called.
  if (!IsLoaded()) {
    return;
  }
  WillShowAds.Raise();
  ZylAD& ad = instance();
  platform::RewardedAdClient& client = Client();
  if (ad.sceneId.empty()) {
    client.Show();
  } else {
    client.EnterScenario(ad.placementId, ad.sceneId);
    client.ShowWith({{"Scenario", ad.sceneId}});
  }
  // Can follow the show call because events arrive through ToMainThread in a later frame, when the
  // handler is already in place, provided Show runs on the main thread. PostShowAds is raised here
  // so that it comes once per answered ad, before the caller's callback.
  ad.callBack = [callback = std::move(callback)](bool rewarded) {
    PostShowAds.Raise();
    if (callback) {
      callback(rewarded);
    }
  };
}

// Answers true a single time for a preference store, since asking sets the key.
bool ZylAD::IsReqIDFA() {
  PreferenceStore& prefs = SdkHost::Preferences();
  if (prefs.HasKey(kIDFA)) {
    return false;
  }
  prefs.SetInt(kIDFA, 1);
  return true;
}

void ZylAD::SetCustomData() {
  Client().SetCustomData(placementId,
                         {{"UserId", std::to_string(ZylSDK::PlayerID())},
                          {"UserExtraData", ZylEnum::Name(ZylServer::GetServerType())}});
}

void ZylAD::Update(const platform::FrameTime&) {
  // Checked each frame until the player is known; isInitAuto then keeps the setup from running
  // again.
  if (!isInit || isInitAuto || ZylSDK::PlayerID() == 0) {
    return;
  }
  isInitAuto = true;
  SetCustomData();
  // Attached before AddAutoLoad, so that the first load's events are not missed.
  Client().SetListener([](Event event, const std::string&) {
    // The client's thread: nothing here but the hand-over.
    switch (event) {
      case Event::Loaded:
        // Sent again after every load, so the data carries the current player and zone.
        ToMainThread([] { instance().SetCustomData(); });
        return;
      case Event::Rewarded:
        ToMainThread([] { instance().OnReward(); });
        return;
      case Event::Closed:
        ToMainThread([] { instance().OnClose(); });
        return;
      case Event::LoadFailed:
      case Event::Opened:
        return;
    }
  });
  Client().AddAutoLoad(placementId);
}

void ZylAD::OnReward() {
  if (callBack) {
    // Taken out and cleared before the call, so a callback that shows another ad can store a new
    // handler without losing it. The explicit null is needed because a moved-from std::function
    // has no specified state.
    auto done = std::move(callBack);
    callBack = nullptr;
    done(true);
  }
}

// The close that follows a reward finds no handler; a close without a reward answers false,
// once: a later close (the client may report one twice) finds the handler gone.
void ZylAD::OnClose() {
  if (callBack) {
    auto done = std::move(callBack);
    callBack = nullptr;
    done(false);
  }
}

}  // namespace sdk
