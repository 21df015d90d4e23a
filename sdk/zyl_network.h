#pragma once

#include <atomic>

#include "platform/screen/component.h"

namespace platform {
class Button;
class Text;
}  // namespace platform

namespace sdk {

class ZylNetworkMono;

// The offline indicator. The game sets offlineStatus (the game server cannot be reached) on the
// main thread and offlineCount (game operations waiting for upload) from the back end's worker
// and sync threads, which is why the count is atomic; every badge and the info panel read both
// each frame. The info panel is the template "ZylNetwork", made hidden on first use.
class ZylNetwork {
 public:
  static constexpr const char* kTemplate = "ZylNetwork";

  static inline bool offlineStatus = false;
  static inline std::atomic<int> offlineCount{0};

  static void ShowOfflineUI();
  static ZylNetworkMono* View();
};

// The info panel: its title is "sdkOfflineMode"; while open it writes "sdkOfflineModeInfo" with
// the count each frame and closes itself once offlineStatus is cleared.
class ZylNetworkMono : public platform::Component {
 public:
  platform::Button* closeBT = nullptr;
  platform::Text* titleText = nullptr;
  platform::Text* infoText = nullptr;

  void Update(const platform::FrameTime& time) override;
  static platform::Node* Build(platform::Node* parent);
};

// The badge that the game's screens place in their templates (their builders call Build):
// shown exactly while offlineStatus is set, with the count; a tap opens the info panel.
class ZylNetworkBT : public platform::Component {
 public:
  platform::Button* wifiBT = nullptr;
  platform::Text* numText = nullptr;
  platform::Node* networkObj = nullptr;

  void Start() override;
  void Update(const platform::FrameTime& time) override;
  static platform::Node* Build(platform::Node* parent);
};

}  // namespace sdk
