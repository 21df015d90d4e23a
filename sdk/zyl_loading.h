#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/screen/component.h"
#include "sdk/loading_hook.h"

namespace platform {
class Image;
class Text;
}  // namespace platform

namespace sdk {

class ZylLoadingMono;

// The SDK's loading overlay: a blocker with an optional spinner, opened and closed by string
// ids so that waiting operations can overlap. The first id still open decides the look: type 0
// the blocker alone, 1 the blocker at once and the spinner after loadingDuration, 2 both at once;
// its network flag shows the "ConnectError" text under the spinner. The overlay is visible
// exactly while an id is open. The view is the template "ZylLoading", made on first use in the
// SDK's layer; without a canvas only the ids are kept. Main thread only.
class ZylLoading {
 public:
  using LoadingType = LoadingHook::LoadingType;
  struct LoadingStruct {
    LoadingType type = LoadingType::LoadingNoneUI;
    bool networkError = false;
  };

  static constexpr const char* kTemplate = "ZylLoading";
  static inline float loadingDuration = 1;

  // Opening an open id, or closing one that is not open, only logs.
  static void Loading(LoadingType type, const std::string& id, bool networkError = false);
  static void LoadingHide(const std::string& id);

  // What the overlay shows now (for the screens' tests).
  static bool IsOpen(const std::string& id);
  static const std::vector<std::string>& OpenIds();
  static bool BlockerShown();
  static bool SpinnerShown();
  static bool WarningShown();

  // Advances the spinner's delay; the overlay's component calls it each frame.
  static void StepDelay(float deltaSeconds);

  // The view, made when missing; nullptr without a canvas.
  static ZylLoadingMono* View();

 private:
  static void Redraw();
};

// The overlay's component (template "ZylLoading"): the blocker, the spinner of ten blades
// whose brightest blade moves one place per step, eight steps a second, and the warning text.
class ZylLoadingMono : public platform::Component {
 public:
  static constexpr int m_ImpellorCount = 10;
  static constexpr int m_FrameRate = 8;
  static constexpr float m_Circle = 40;

  platform::Node* loadingObj = nullptr;
  platform::Node* loadingAnimateObj = nullptr;
  platform::Text* warningText = nullptr;
  platform::Node* m_ImpellorParent = nullptr;
  platform::Image* m_Templet = nullptr;

  std::vector<platform::Image*> imageList;
  int startIndex = 0;
  float deltaAlpha = 1.0f / m_ImpellorCount;
  float frameTime = 1.0f / m_FrameRate;
  float t = 0;

  void Start() override;
  void Update(const platform::FrameTime& time) override;
  // One spinner step: blade (i + startIndex) mod 10 gets alpha i / 10.
  void Step();

  static platform::Node* Build(platform::Node* parent);
};

// The HTTP client's loading hook, drawn by ZylLoading.
class ZylLoadingHook : public LoadingHook {
 public:
  void Loading(LoadingType type, const std::string& id, bool network) override {
    ZylLoading::Loading(type, id, network);
  }
  void Hide(const std::string& id) override { ZylLoading::LoadingHide(id); }
};

}  // namespace sdk
