/*
 * Keeps the list of things the game is waiting for and shows the busy overlay for the oldest of
 * them. Loading adds an entry under a label and LoadingHide removes it; UpdateLoading then draws
 * whatever stands first in the list, or hides the overlay when the list is empty. The state lives
 * outside the overlay: S() builds the overlay on demand when there is a stage, while Raw() reads
 * the state without building anything. GlobalLoadingUI::Update drives the timer that delays the
 * spinner of WaitThenAnimate entries.
 */
#include "ui/framework/global_loading.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/engine_log.h"
#include "platform/screen/image.h"
#include "platform/screen/stage.h"
#include "platform/screen/text.h"
#include "platform/screen/ui_templates.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_string.h"
#include "ui/widgets/view_builder.h"

namespace ui {
namespace {

using platform::Node;

// Serves as the number of blades and as the steps per second. The 36 degrees between the arms in
// BuildOverlay are 360 / 10 and have to change with it.
constexpr int kBlades = 10;

// loadingDic and loadingList hold the same labels: the map has the details, the list the order of
// arrival. Both must be changed together, since UpdateLoading looks up the list's front with at(),
// which throws on a missing key. The loading pointer belongs to the overlay under root, so it may
// be used for drawing only while root is alive.
struct State {
  platform::NodeRef root;
  GlobalLoadingUI* loading = nullptr;
  std::map<std::string, GlobalLoading::LoadingStruct> loadingDic;
  std::vector<std::string> loadingList;
  float loadingDurationCurrent = 0;
  bool loadingTimer = false;
};

// For the queries and for UpdateLoading and Wait, which must not create an overlay as a side
// effect.
State& Raw() {
  static State state;
  return state;
}

// Ten blades around a centre, the brightest stepping on ten times a second.
class Spinner : public platform::Component {
 public:
  void Update(const platform::FrameTime& time) override {
    // Unscaled time keeps the spinner turning at the same rate when the game's time is slowed or
    // stopped.
    elapsed_ += time.unscaledDeltaTime;
    const int lead = static_cast<int>(std::floor(elapsed_ * kBlades)) % kBlades;
    for (int i = 0; i < node()->childCount() && i < kBlades; ++i) {
      auto* blade = node()->child(i)->child(0)->GetComponent<platform::Image>();
      // Adding kBlades keeps the remainder from going negative: with the lead at 1, blade 3 is (1
      // - 3 + 10) % 10 = 8 steps behind and gets an alpha of 0.36. The faintest blade, 9 behind,
      // gets 0.28.
      const int behind = (lead - i + kBlades) % kBlades;
      blade->SetAlpha(1.0f - 0.08f * static_cast<float>(behind));
    }
  }

 private:
  double elapsed_ = 0;
};

Node* BuildOverlay(Node* parent) {
  Node* root = AddStretched(parent, "GlobalLoading");
  auto* view = root->AddComponent<GlobalLoadingUI>();
  // Showing and hiding switches this child and not the root, which holds GlobalLoadingUI, so the
  // component that runs the timer is not switched off with it.
  Node* blocker = AddStretched(root, "loadingObj");
  // Transparent, but it takes every touch while the overlay is up.
  blocker->AddComponent<platform::Image>()->SetColor({0, 0, 0, 0.35f});
  view->loadingObj = blocker;
  Node* spinner = AddNode(blocker, "loadingAnimateObj", {120, 120}, {0, 40});
  for (int i = 0; i < kBlades; ++i) {
    // Each arm turns its blade to its place around the centre.
    Node* arm = AddNode(spinner, "blade" + std::to_string(i), {120, 120});
    arm->SetRotation(-36.0f * static_cast<float>(i));
    AddImage(arm, "image", look::kSpinnerBlade, {16, 40}, {0, 38});
  }
  spinner->AddComponent<Spinner>();
  view->loadingAnimateObj = spinner;
  view->loadingText =
      AddText(blocker, "loadingText", look::kBodySize, {600, 100}, {0, -80}, look::kLight);
  view->warningText =
      AddText(blocker, "warningText", look::kSmallSize, {600, 60}, {0, -160}, look::kGold);
  return root;
}

State& S() {
  State& s = Raw();
  if (ViewAlive(s.root)) {
    return s;
  }
  // Entries are dropped only if an overlay had been built and is gone. If none was built because
  // there was no stage, they are kept.
  if (s.loading != nullptr) {
    // The stage of the old overlay went away, and the requests it showed with it.
    s = State{};
  }
  platform::Stage* stage = platform::Stage::Current();
  if (stage == nullptr) {
    // The entries are kept all the same, so labels stay balanced without a screen.
    static bool told = false;
    if (!std::exchange(told, true)) {
      platform::EngineLog::Error("没有画面，忙碌遮罩无法显示");
    }
    return s;
  }
  EnsureTemplate(GlobalLoading::kTemplate, BuildOverlay);
  Node* root = platform::UiTemplates::Instantiate(GlobalLoading::kTemplate, stage->canvas());
  s.root = root->ref();
  s.loading = root->GetComponent<GlobalLoadingUI>();
  // A new overlay starts hidden; UpdateLoading switches it on.
  s.loading->loadingObj->SetActive(false);
  return s;
}

}  // namespace

void GlobalLoadingUI::Update(const platform::FrameTime& time) {
  GlobalLoading::Wait(static_cast<float>(time.deltaTime));
}

// The name doubles as the translation key of the overlay's text. A value outside the enum falls
// back to the normal text.
const char* GlobalLoading::DetailName(LoadingDetailType detail) {
  switch (detail) {
    case LoadingDetailType::LoadingDetailNormal:
      return "LoadingDetailNormal";
    case LoadingDetailType::LoadingDetailConnect:
      return "LoadingDetailConnect";
    case LoadingDetailType::LoadingDetailInit:
      return "LoadingDetailInit";
    case LoadingDetailType::LoadingDetailLogin:
      return "LoadingDetailLogin";
    case LoadingDetailType::LoadingDetailResource:
      return "LoadingDetailResource";
  }
  return "LoadingDetailNormal";
}

void GlobalLoading::Loading(LoadingType type, const std::string& label,
                            LoadingDetailType detailType, bool networkError) {
  State& s = S();
  // Labels are not counted: a second Loading under the same label is refused and the first entry
  // stays, so a single LoadingHide ends the wait.
  if (s.loadingDic.contains(label)) {
    platform::EngineLog::Error("loading重复的ID：" + label);
    return;
  }
  s.loadingDic[label] = {type, detailType, networkError};
  s.loadingList.push_back(label);
  // Only the first entry changes the picture; later ones wait in the list until those before them
  // are removed.
  if (s.loadingList.size() == 1) {
    UpdateLoading();
  }
}

void GlobalLoading::LoadingHide(const std::string& label) {
  State& s = S();
  // An unknown label leaves the overlay untouched, so callers may hide without asking first.
  if (s.loadingDic.erase(label) == 0) {
    return;
  }
  std::erase(s.loadingList, label);
  UpdateLoading();
}

void GlobalLoading::LoadingHideAll() {
  State& s = S();
  s.loadingDic.clear();
  s.loadingList.clear();
  UpdateLoading();
}

bool GlobalLoading::isLoading() {
  return !Raw().loadingList.empty();
}

bool GlobalLoading::isLoading(const std::string& label) {
  return Raw().loadingDic.contains(label);
}

const std::map<std::string, GlobalLoading::LoadingStruct>& GlobalLoading::loadingDic() {
  return Raw().loadingDic;
}
const std::vector<std::string>& GlobalLoading::loadingList() {
  return Raw().loadingList;
}
float GlobalLoading::loadingDurationCurrent() {
  return Raw().loadingDurationCurrent;
}
bool GlobalLoading::loadingTimer() {
  return Raw().loadingTimer;
}
// Unlike the getters above, this goes through S() and may build the overlay; it is null when there
// is no stage.
GlobalLoadingUI* GlobalLoading::loading() {
  return S().loading;
}

void GlobalLoading::UpdateLoading() {
  State& s = Raw();
  // Without a live overlay the timer's state is still kept up to date and only the drawing is
  // skipped.
  GlobalLoadingUI* view = ViewAlive(s.root) ? s.loading : nullptr;
  if (s.loadingList.empty()) {
    s.loadingTimer = false;
    if (view != nullptr) {
      view->loadingObj->SetActive(false);
      view->loadingAnimateObj->SetActive(false);
    }
    return;
  }
  const LoadingStruct entry = s.loadingDic.at(s.loadingList.front());
  bool spinner = false;
  switch (entry.type) {
    case LoadingType::Animate:
      spinner = true;
      s.loadingTimer = false;
      break;
    // The overlay takes touches at once, but its spinner stays off until Wait has counted up to
    // loadingDuration.
    case LoadingType::WaitThenAnimate:
      s.loadingTimer = true;
      s.loadingDurationCurrent = 0;
      break;
    case LoadingType::NoneUI:
      s.loadingTimer = false;
      break;
    default:
      platform::EngineLog::Error("新类型");
      s.loadingTimer = false;
      break;
  }
  if (view == nullptr) {
    return;
  }
  view->loadingObj->SetActive(true);
  view->loadingAnimateObj->SetActive(spinner);
  // A NoneUI entry still blocks touches, but it has no spinner and leaves the text as it was.
  if (entry.type != LoadingType::NoneUI) {
    std::string text = sdk::ZylString::Translate(DetailName(entry.detailType));
    // Under the Chinese setting the label itself becomes a second line; labels such as FastUI's
    // kRefreshLabel are Chinese text.
    if (sdk::ZylConfig::IsChinese()) {
      text += "\n" + s.loadingList.front();
    }
    view->loadingText->SetText(text);
  }
  // Set in both directions, because the entry shown before may have left the warning on.
  view->warningText->node()->SetActive(entry.networkError);
  if (entry.networkError) {
    view->warningText->SetText(sdk::ZylString::Translate("ConnectError"));
  }
}

void GlobalLoading::Wait(float deltaTime) {
  State& s = Raw();
  if (!s.loadingTimer) {
    return;
  }
  s.loadingDurationCurrent += deltaTime;
  if (s.loadingDurationCurrent >= loadingDuration) {
    // Stops the count, so the spinner is switched on once and not again at each frame.
    s.loadingTimer = false;
    if (s.loading != nullptr) {
      s.loading->loadingAnimateObj->SetActive(true);
    }
  }
}

}  // namespace ui
