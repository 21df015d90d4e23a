#include "sdk/zyl_loading.h"

#include <algorithm>

#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "platform/screen/ui_templates.h"
#include "sdk/host/sdk_log.h"
#include "sdk/ui/sdk_view_kit.h"
#include "sdk/zyl_overlay_layer.h"
#include "sdk/zyl_translate.h"

namespace sdk {
namespace {

struct State {
  std::map<std::string, ZylLoading::LoadingStruct> loadingDic;
  std::vector<std::string> loadingList;
  float loadingDurationCurrent = 0;
  bool loadingTimer = false;
  // What the view shows, kept here so that a view made later (or none) agrees.
  bool blocker = false;
  bool spinner = false;
  bool warning = false;
  platform::NodeRef view;
};

State& S() {
  static State state;
  return state;
}

void ApplyView() {
  ZylLoadingMono* mono = ZylLoading::View();
  if (mono == nullptr) {
    return;
  }
  mono->loadingObj->SetActive(S().blocker);
  mono->loadingAnimateObj->SetActive(S().spinner);
  mono->warningText->node()->SetActive(S().warning);
  if (S().warning) {
    mono->warningText->SetText(ZylTranslate::Translate("ConnectError"));
  }
}

}  // namespace

ZylLoadingMono* ZylLoading::View() {
  platform::Node* node = S().view.Get();
  if (node == nullptr) {
    if (!platform::UiTemplates::Has(kTemplate)) {
      platform::UiTemplates::Register(kTemplate, ZylLoadingMono::Build);
    }
    node = ZylOverlayLayer::Instantiate(kTemplate, ZylOverlayLayer::Slot::Loading);
    if (node == nullptr) {
      return nullptr;
    }
    S().view = node->ref();
    auto* mono = node->GetComponent<ZylLoadingMono>();
    mono->loadingObj->SetActive(false);
    ApplyView();
    return mono;
  }
  return node->GetComponent<ZylLoadingMono>();
}

void ZylLoading::Loading(LoadingType type, const std::string& id, bool networkError) {
  State& s = S();
  if (s.loadingDic.contains(id)) {
    SdkLog::Error("loading重复的ID");
    return;
  }
  s.loadingDic[id] = {type, networkError};
  s.loadingList.push_back(id);
  if (s.loadingList.size() == 1) {
    Redraw();
  }
}

void ZylLoading::LoadingHide(const std::string& id) {
  State& s = S();
  auto it = s.loadingDic.find(id);
  if (it == s.loadingDic.end()) {
    SdkLog::Error(ZylTranslate::Format("loading不存在的ID:{0}", {id}));
    return;
  }
  s.loadingDic.erase(it);
  const bool wasFirst = s.loadingList.front() == id;
  s.loadingList.erase(std::find(s.loadingList.begin(), s.loadingList.end(), id));
  // Only a change of the first id redraws, so another id's close never restarts the delay.
  if (wasFirst) {
    Redraw();
  }
}

void ZylLoading::Redraw() {
  State& s = S();
  if (s.loadingList.empty()) {
    s.blocker = false;
    s.spinner = false;
    s.warning = false;
    s.loadingTimer = false;
    ApplyView();
    return;
  }
  const LoadingStruct& first = s.loadingDic.at(s.loadingList.front());
  s.blocker = true;
  switch (first.type) {
    case LoadingType::LoadingAnimate:
      s.spinner = true;
      s.loadingTimer = false;
      break;
    case LoadingType::LoadingWaitThenAnimate:
      s.spinner = false;
      s.loadingTimer = true;
      s.loadingDurationCurrent = 0;
      break;
    case LoadingType::LoadingNoneUI:
      s.spinner = false;
      s.loadingTimer = false;
      break;
    default:
      SdkLog::Error("新类型");
      break;
  }
  s.warning = first.networkError;
  ApplyView();
}

void ZylLoading::StepDelay(float deltaSeconds) {
  State& s = S();
  if (!s.loadingTimer) {
    return;
  }
  s.loadingDurationCurrent += deltaSeconds;
  if (s.loadingDurationCurrent >= loadingDuration) {
    s.spinner = true;
    s.loadingTimer = false;
    ApplyView();
  }
}

bool ZylLoading::IsOpen(const std::string& id) {
  return S().loadingDic.contains(id);
}
const std::vector<std::string>& ZylLoading::OpenIds() {
  return S().loadingList;
}
bool ZylLoading::BlockerShown() {
  return S().blocker;
}
bool ZylLoading::SpinnerShown() {
  return S().spinner;
}
bool ZylLoading::WarningShown() {
  return S().warning;
}

void ZylLoadingMono::Start() {
  const float step = 360.0f / m_ImpellorCount;
  for (int i = 0; i < m_ImpellorCount; ++i) {
    platform::Node* holder = m_ImpellorParent->AddChild("blade" + std::to_string(i));
    holder->SetRotation(-step * static_cast<float>(i));
    platform::Node* bladeNode = holder->AddChild("image");
    bladeNode->SetSizeDelta(m_Templet->node()->sizeDelta());
    bladeNode->SetAnchoredPosition({0, m_Circle});
    auto* blade = bladeNode->AddComponent<platform::Image>();
    blade->SetSprite(m_Templet->sprite());
    blade->SetRaycastTarget(false);
    blade->SetColor({1, 1, 1, 0});
    imageList.push_back(blade);
  }
  m_Templet->node()->SetActive(false);
}

void ZylLoadingMono::Update(const platform::FrameTime& time) {
  const float dt = static_cast<float>(time.deltaTime);
  ZylLoading::StepDelay(dt);
  t += dt;
  if (t >= frameTime) {
    t -= frameTime;
    Step();
  }
}

void ZylLoadingMono::Step() {
  const int count = static_cast<int>(imageList.size());
  for (int i = 0; i < count; ++i) {
    imageList[static_cast<size_t>((i + startIndex) % count)]->SetColor(
        {1, 1, 1, static_cast<float>(i) * deltaAlpha});
  }
  startIndex = (startIndex + 1) % m_ImpellorCount;
}

platform::Node* ZylLoadingMono::Build(platform::Node* parent) {
  platform::Node* root = kit::Fill(parent, "ZylLoading");
  auto* mono = root->AddComponent<ZylLoadingMono>();
  // The blocker is invisible: it only takes the pointers while something loads.
  mono->loadingObj = kit::AddBlocker(root, 0)->node();
  mono->loadingObj->SetName("loadingObj");
  platform::Node* spinner =
      kit::Place(mono->loadingObj, "loadingAnimateObj", kit::kCenter, {0, 0}, {150, 150});
  kit::AddImage(spinner, "spinnerBack")->SetRaycastTarget(false);
  mono->loadingAnimateObj = spinner;
  mono->m_ImpellorParent = kit::Place(spinner, "m_ImpellorParent", kit::kCenter, {0, 0}, {0, 0});
  platform::Node* templet =
      kit::Place(mono->m_ImpellorParent, "m_Templet", kit::kCenter, {0, 0}, {14, 34});
  mono->m_Templet = kit::AddImage(templet, "blade");
  mono->m_Templet->SetRaycastTarget(false);
  platform::Node* warning =
      kit::Place(mono->loadingObj, "warningText", kit::kCenter, {0, -130}, {620, 64});
  kit::AddImage(warning, "toast", {0, 0, 0, 200.0f / 255})->SetRaycastTarget(false);
  mono->warningText = kit::AddText(warning, 28, kit::kWhite);
  return root;
}

}  // namespace sdk
