/*
 * Builds and runs the game's notices: modal dialogs, a fading toast, scrolling notices and a layer
 * for custom views, all under one root node. Calls that show something go through S(), which makes
 * that root on first use, while removeTip, Clear and Step go through Raw(), which creates nothing.
 * Dialogs are driven by their button listeners and end in removeTip or Clear; the toast and the
 * scrolling notices are advanced by Step, which the component on the root runs. The views belong
 * to the node tree, so the pointers kept in State hold good just as long as that root lives.
 */
#include "ui/framework/global_tips.h"

#include <algorithm>
#include <utility>

#include "platform/core/engine_log.h"
#include "platform/screen/image.h"
#include "platform/screen/stage.h"
#include "platform/screen/text.h"
#include "platform/screen/ui_templates.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_screen.h"
#include "sdk/zyl_static.h"
#include "sdk/zyl_string.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/text_bt.h"
#include "ui/widgets/view_builder.h"

namespace ui {
namespace {

using platform::Color;
using platform::Node;
using platform::Vec2;

constexpr float kToastAlpha = 200.0f / 255.0f;
constexpr float kStripeAlpha = 150.0f / 255.0f;
constexpr float kToastWidthMax = 600;
constexpr float kToastMargin = 40;  // added to the text's size on each axis
constexpr float kTipWidth = 600;
constexpr float kTipContentWidth = 520;

// Apart from the queued TipScrollInfo entries, which it owns, this holds plain pointers into the
// tree under root. When root is gone they must be dropped without being followed.
struct State {
  platform::NodeRef root;
  GlobalTipsMono* tips = nullptr;
  std::vector<TipUI*> tipsList;
  float tipLiteDurationCurrent = 0;
  bool tipLiteAnimate = false;
  std::vector<ZylTipScroll*> tipScrollPool;
  std::vector<std::unique_ptr<TipScrollInfo>> tipScrollList;
};

State& Raw() {
  static State state;
  return state;
}

void HideToast() {
  State& s = Raw();
  s.tipLiteAnimate = false;
  if (s.tips != nullptr && s.tips->tipLiteObject != nullptr) {
    s.tips->tipLiteObject->node()->SetActive(false);
  }
}

// The stripe tints set here are placeholders: SetAlpha repaints all three black on the first step
// of a notice.
Node* BuildTipScroll(Node* parent) {
  Node* root = AddNode(parent, "ZylTipScroll", {600, GlobalTips::scrollHeight});
  auto* view = root->AddComponent<ZylTipScroll>();
  view->lineImage1 = AddImage(root, "lineImage1", look::kStripe, {600, 4}, {0, 28});
  view->lineImage2 = AddImage(root, "lineImage2", look::kStripe, {600, 50}, {0, 0});
  view->lineImage3 = AddImage(root, "lineImage3", look::kStripe, {600, 4}, {0, -28});
  view->iconImage = AddImage(root, "iconImage", "", {48, 48}, {-260, 0});
  view->tipText = AddText(root, "tipText", look::kSmallSize, {500, 50}, {30, 0}, look::kLight,
                          platform::Text::Align::MiddleLeft);
  return root;
}

// The backdrop is added before the panel so that the panel lies above it, and the panel takes
// raycasts itself so that a touch on it does not reach the backdrop's button.
Node* BuildTip(Node* parent) {
  Node* root = AddStretched(parent, "TipUI");
  auto* tip = root->AddComponent<TipUI>();
  tip->btTemplate = kTextBTTemplate;
  Node* mask = AddStretched(root, "maskReturnButton");
  mask->AddComponent<platform::Image>()->SetColor(look::kDim);
  tip->maskReturnButton = mask->AddComponent<sdk::ZylButton>();
  platform::Image* body = AddFrame(root, "main", look::kPanel, {kTipWidth, 400});
  body->SetRaycastTarget(true);
  tip->main = body->node();
  tip->titleText = AddText(tip->main, "titleText", look::kTitleSize, {kTipWidth - 120, 90});
  // The title hangs from the top edge and the button row below stands on the bottom edge, so both
  // keep their distance when Build makes main taller.
  tip->titleText->node()->SetAnchors({0.5f, 1}, {0.5f, 1});
  tip->titleText->node()->SetAnchoredPosition({0, -60});
  FitToBox(tip->titleText, 24);
  tip->contentText =
      AddText(tip->main, "contentText", look::kBodySize, {kTipContentWidth, 160}, {0, 10});
  Node* row = AddNode(tip->main, "btParent", {kTipWidth - 40, 100});
  row->SetAnchors({0.5f, 0}, {0.5f, 0});
  row->SetAnchoredPosition({0, 75});
  tip->btParent = row;
  tip->returnButton = AddButton(tip->main, "returnButton", look::kClose, {80, 80});
  tip->returnButton->node()->SetAnchors({1, 1}, {1, 1});
  tip->returnButton->node()->SetAnchoredPosition({-36, -36});
  return root;
}

// The order of the children is the layering: custom views lowest, then scrolling notices, then
// dialogs, with the toast above them all.
Node* BuildNotices(Node* parent) {
  Node* root = AddStretched(parent, "GlobalTips");
  auto* mono = root->AddComponent<GlobalTipsMono>();
  mono->tipObject = GlobalTips::kTipTemplate;
  mono->tipScrollTemplate = GlobalTips::kTipScrollTemplate;
  mono->tipCustomParent = AddStretched(root, "tipCustomParent");
  mono->tipScrollParent = AddStretched(root, "tipScrollParent");
  mono->tipParent = AddStretched(root, "tipParent");
  mono->tipLiteObject = AddFrame(root, "tipLiteObject", look::kToast, {200, 80}, {0, -260});
  mono->tipLiteText =
      AddText(mono->tipLiteObject->node(), "tipLiteText", look::kBodySize, {kToastWidthMax, 40});
  return root;
}

// The notices' state with its template made on first use (again when its stage went away).
State& S() {
  State& s = Raw();
  if (ViewAlive(s.root)) {
    return s;
  }
  // The old views went with their root, so the dialog list, the pool and the queued notices are
  // forgotten together; keeping one of them would leave dangling pointers.
  s = State{};
  platform::Stage* stage = platform::Stage::Current();
  if (stage == nullptr) {
    static bool told = false;
    if (!std::exchange(told, true)) {
      platform::EngineLog::Error("没有画面，提示无法显示");
    }
    return s;
  }
  RegisterButtonTemplates();
  EnsureTemplate(GlobalTips::kTemplate, BuildNotices);
  EnsureTemplate(GlobalTips::kTipTemplate, BuildTip);
  EnsureTemplate(GlobalTips::kTipScrollTemplate, BuildTipScroll);
  Node* root = platform::UiTemplates::Instantiate(GlobalTips::kTemplate, stage->canvas());
  s.root = root->ref();
  s.tips = root->GetComponent<GlobalTipsMono>();
  // HideToast reaches the toast through s.tips, so it has to come after the assignment above. It
  // keeps the empty toast off the screen until addTipLite is called.
  HideToast();
  return s;
}

}  // namespace

void TipScrollInfo::ClearTipScroll(bool remove) {
  if (tipScroll != nullptr) {
    Raw().tipScrollPool.push_back(tipScroll);
    tipScroll->node()->SetActive(false);
    tipScroll = nullptr;
  }
  if (remove) {
    // The erase destroys this very object, so it must stay the last step. The lambda compares
    // addresses and reads no member.
    auto& list = Raw().tipScrollList;
    std::erase_if(list,
                  [this](const std::unique_ptr<TipScrollInfo>& i) { return i.get() == this; });
  }
}

void GlobalTipsMono::Update(const platform::FrameTime& time) {
  GlobalTips::Step(static_cast<float>(time.deltaTime));
}

TipUI* GlobalTips::addTip(const std::string& title, const std::string& content,
                          const std::string& buttonString, std::function<void()> callBack,
                          bool autoClose) {
  // Returns null when there is no stage or the template carries no TipUI, so a caller that chains
  // Close or Do must check the result first.
  State& s = S();
  if (s.tips == nullptr) {
    return nullptr;
  }
  Node* view = platform::UiTemplates::Instantiate(s.tips->tipObject, s.tips->tipParent);
  TipUI* tip = view != nullptr ? view->GetComponent<TipUI>() : nullptr;
  if (tip == nullptr) {
    platform::EngineLog::Error("提示框模板无效");
    return nullptr;
  }
  tip->Build(title, content);
  // Listed before the button is wired, because removeTip acts on listed dialogs alone.
  s.tipsList.push_back(tip);
  view->Stretch();
  view->SetScale(1);
  return tip->Do(buttonString, std::move(callBack), autoClose);
}

TipUI* GlobalTips::addTip(const std::string& content, const std::string& buttonString,
                          std::function<void()> callBack, bool autoClose) {
  return addTip(sdk::ZylString::Translate("Tip"), content, buttonString, std::move(callBack),
                autoClose);
}

void GlobalTips::removeTip(TipUI* tip) {
  auto& list = Raw().tipsList;
  // The pointer is looked up before it is followed, so closing a dialog a second time, for example
  // from a callback after an automatic close, does nothing.
  auto it = std::find(list.begin(), list.end(), tip);
  if (it == list.end()) {
    return;
  }
  list.erase(it);
  tip->node()->Destroy();
}

void GlobalTips::addTipLite(const std::string& tipStr) {
  State& s = S();
  if (s.tips == nullptr || s.tips->tipLiteObject == nullptr || s.tips->tipLiteText == nullptr) {
    return;
  }
  platform::Image* background = s.tips->tipLiteObject;
  platform::Text* text = s.tips->tipLiteText;
  background->node()->SetActive(true);
  // A toast still on screen may be half faded, so both colours go back to full strength and the
  // clock below restarts at 0.
  background->SetColor({0, 0, 0, kToastAlpha});
  text->SetColor({1, 1, 1, 1});
  sdk::ZylStatic::SetTextAndLimitWidth(text, tipStr, kToastWidthMax, true, 0);
  // Read after the text is set, since the size follows from the wrapped text: a text of 300 x 40
  // gets a background of 340 x 80.
  const Vec2 size = text->node()->size();
  background->node()->SetSize({size.x + kToastMargin, size.y + kToastMargin});
  s.tipLiteAnimate = true;
  s.tipLiteDurationCurrent = 0;
}

void GlobalTips::Clear() {
  State& s = Raw();
  if (!ViewAlive(s.root)) {
    s = State{};  // the views went with their stage: nothing is left to close
    return;
  }
  // Destroyed directly rather than through removeTip, which would erase from the list this loop is
  // walking.
  for (TipUI* tip : s.tipsList) {
    tip->node()->Destroy();
  }
  s.tipsList.clear();
  HideToast();
  // Does what ClearTipScroll(false) does for each entry; the entries stay in place until the loop
  // is over and are then dropped together. The hidden views remain in the pool for later notices.
  for (auto& info : s.tipScrollList) {
    if (info->tipScroll != nullptr) {
      s.tipScrollPool.push_back(info->tipScroll);
      info->tipScroll->node()->SetActive(false);
      info->tipScroll = nullptr;
    }
  }
  s.tipScrollList.clear();
}

// The view is not recorded in State, so Clear does not close it; that is left to the caller.
Node* GlobalTips::AddTipCustom(const std::string& templatePath) {
  State& s = S();
  if (s.tips == nullptr) {
    return nullptr;
  }
  return platform::UiTemplates::Instantiate(templatePath, s.tips->tipCustomParent);
}

// Only queues the notice. Step gives it a view once its turn comes, so its clock stays at 0 while
// it waits.
void GlobalTips::AddTipScroll(std::shared_ptr<platform::Sprite> sprite, const std::string& text) {
  S().tipScrollList.push_back(std::make_unique<TipScrollInfo>(std::move(sprite), text));
}

// Goes through S(), so asking for the component creates the notices; the readers below just look
// at the current state.
GlobalTipsMono* GlobalTips::tips() {
  return S().tips;
}
const std::vector<TipUI*>& GlobalTips::tipsList() {
  return Raw().tipsList;
}
float GlobalTips::tipLiteDurationCurrent() {
  return Raw().tipLiteDurationCurrent;
}
bool GlobalTips::tipLiteAnimate() {
  return Raw().tipLiteAnimate;
}
std::vector<ZylTipScroll*>& GlobalTips::tipScrollPool() {
  return Raw().tipScrollPool;
}
std::vector<std::unique_ptr<TipScrollInfo>>& GlobalTips::tipScrollList() {
  return Raw().tipScrollList;
}

void GlobalTips::Step(float deltaTime) {
  State& s = Raw();
  if (s.tips == nullptr) {
    return;
  }
  if (s.tipLiteAnimate) {
    s.tipLiteDurationCurrent += deltaTime;
    const float age = s.tipLiteDurationCurrent;
    if (age >= 1.5f) {
      HideToast();
    } else if (age >= 1.0f) {
      // Falls from 1 at 1.0 s to 0 at 1.5 s: at 1.25 s k is 0.5, so the text has alpha 0.5 and the
      // background half of kToastAlpha.
      const float k = 1 - (age - 1) * 2;
      s.tips->tipLiteObject->SetColor({0, 0, 0, k * kToastAlpha});
      s.tips->tipLiteText->SetColor({1, 1, 1, k});
    }
  }
  if (s.tipScrollList.empty()) {
    return;
  }
  // The resting height of a notice, measured from the centre: 65 * 3 * 0.5 = 97.5, less a quarter
  // of the screen height. A height of 1280 gives 97.5 - 320 = -222.5.
  const float base = scrollHeight * (scrollCount + 1) * 0.5f - 0.25f * sdk::ZylScreen::heightTrue();
  // Seconds from the start to the resting height: 0.8 * 2 = 1.6. The fade of 0.5 s follows, so a
  // notice lasts about 2.1 s.
  const float climb = scrollEachDuration * scrollCount;
  for (size_t i = 0; i < s.tipScrollList.size();) {
    TipScrollInfo& info = *s.tipScrollList[i];
    info.duration += deltaTime;
    if (info.tipScroll == nullptr) {
      // Views are reused from the pool first, so new ones are made just when more notices are
      // visible at once than before.
      if (!s.tipScrollPool.empty()) {
        info.tipScroll = s.tipScrollPool.front();
        s.tipScrollPool.erase(s.tipScrollPool.begin());
      } else {
        Node* view =
            platform::UiTemplates::Instantiate(s.tips->tipScrollTemplate, s.tips->tipScrollParent);
        info.tipScroll = view != nullptr ? view->GetComponent<ZylTipScroll>() : nullptr;
        if (info.tipScroll == nullptr) {
          platform::EngineLog::Error("滚动提示模板无效");
          return;
        }
      }
      // A pooled view keeps its old place among its siblings; moving it last puts the newest
      // notice on top.
      info.tipScroll->node()->SetAsLastSibling();
      info.tipScroll->BuildTipScroll(info.sprite, info.infoText);
    }
    Node* view = info.tipScroll->node();
    view->SetActive(true);
    if (info.duration > climb) {
      view->SetAnchoredPosition({0, base});
      // At an age of 1.85 s this is 1 - 0.25 / 0.5 = 0.5. On the last frame it can fall below 0,
      // which SetAlpha clamps.
      info.tipScroll->SetAlpha(1 - (info.duration - climb) / scrollHideDuration);
      if (info.duration > climb + scrollHideDuration) {
        // This destroys the entry that info refers to, so info must not be touched afterwards and
        // the index must not advance.
        info.ClearTipScroll(true);
        continue;  // the next entry moved into this place
      }
    } else {
      // Rises one row of 65 in each 0.8 s: base - 130 at age 0, base - 65 at 0.8 s and base at 1.6
      // s.
      view->SetAnchoredPosition(
          {0, base - scrollHeight * (climb - info.duration) / scrollEachDuration});
      info.tipScroll->SetAlpha(1);
      if (info.duration < scrollEachDuration) {
        // The entries behind wait, without ageing, until this one has climbed a full row. That
        // keeps running notices about 65 apart, so they do not overlap.
        break;
      }
    }
    ++i;
  }
}

TipUI* TipUI::Build(const std::string& title, const std::string& content) {
  if (titleText != nullptr) {
    titleText->SetText(title);
  }
  if (contentText != nullptr) {
    Node* box = contentText->node();
    sdk::ZylStatic::SetTextAndLimitWidth(contentText, content, box->size().x, false, 0);
    // The text call may leave the box lower than the template's 160, so the height is raised to
    // that again. A short text gives main 160 + 240 = 400, the template's own height; a text 300
    // high gives 540.
    box->SetSize({box->size().x, std::max(160.0f, box->size().y)});
    if (main != nullptr) {
      main->SetSize({main->size().x, box->size().y + 240});
    }
  }
  if (returnButton != nullptr) {
    // Stays hidden unless Close is called. The backdrop has no listener until then either, so the
    // dialog's own buttons are the way out.
    returnButton->node()->SetActive(false);
  }
  return this;
}

TipUI* TipUI::Do(const std::string& buttonString, std::function<void()> callBack, bool autoClose) {
  Node* view = platform::UiTemplates::Instantiate(btTemplate, btParent);
  TextBT* bt = view != nullptr ? view->GetComponent<TextBT>() : nullptr;
  if (bt == nullptr) {
    platform::EngineLog::Error("提示按钮模板无效");
    return this;
  }
  bt->text->SetText(buttonString);
  bt->button->AddListener([this, callBack = std::move(callBack), autoClose] {
    // Without a callback the button closes the dialog whatever autoClose says, since it would
    // otherwise do nothing.
    if (!callBack) {
      GlobalTips::removeTip(this);
      return;
    }
    if (autoClose) {
      // Off the list before the callback runs, so a callback that calls Clear or opens another tip
      // works on a list without this dialog.
      GlobalTips::removeTip(this);
    }
    auto run = callBack;  // the dialog may be gone once the callback returns
    run();
  });
  // Each added button shifts the others, so the whole row is placed again.
  LayOutButtons();
  return this;
}

TipUI* TipUI::Close(std::function<void()> callBack) {
  // Without a close button the backdrop is not wired either, and the dialog can be left through
  // its own buttons alone.
  if (returnButton == nullptr) {
    return this;
  }
  returnButton->node()->SetActive(true);
  for (sdk::ZylButton* bt : {returnButton, maskReturnButton}) {
    if (bt != nullptr) {
      bt->AddListener([this, callBack] {
        GlobalTips::removeTip(this);
        if (callBack) {
          auto run = callBack;
          run();
        }
      });
    }
  }
  return this;
}

// Keeps a touch on the backdrop from closing the dialog; the close button shown by Close goes on
// working.
void TipUI::DisableMask() {
  if (maskReturnButton != nullptr) {
    maskReturnButton->SetInteractable(false);
  }
}

void TipUI::LayOutButtons() {
  // The buttons in one centred row, in the order they were added.
  constexpr float kGap = 24;
  float width = 0;
  for (int i = 0; i < btParent->childCount(); ++i) {
    width += btParent->child(i)->size().x + (i > 0 ? kGap : 0);
  }
  // Starts at the left edge of the row and places each button by its centre. Two buttons 200 wide
  // make a row of 200 + 24 + 200 = 424, so x starts at -212 and the centres are -112 and 112.
  float x = -width / 2;
  for (int i = 0; i < btParent->childCount(); ++i) {
    Node* bt = btParent->child(i);
    bt->SetAnchoredPosition({x + bt->size().x / 2, 0});
    x += bt->size().x + kGap;
  }
}

// A view from the pool still carries its previous notice, so the icon and the text are both
// replaced, even by a null sprite.
void ZylTipScroll::BuildTipScroll(std::shared_ptr<platform::Sprite> sprite,
                                  const std::string& text) {
  if (iconImage != nullptr) {
    iconImage->SetSprite(std::move(sprite));
  }
  if (tipText != nullptr) {
    tipText->SetText(text);
  }
}

void ZylTipScroll::SetAlpha(float a) {
  a = std::clamp(a, 0.0f, 1.0f);
  for (platform::Image* stripe : {lineImage1, lineImage2, lineImage3}) {
    if (stripe != nullptr) {
      stripe->SetColor({0, 0, 0, a * kStripeAlpha});
    }
  }
  if (iconImage != nullptr) {
    iconImage->SetColor({1, 1, 1, a});
  }
  if (tipText != nullptr) {
    tipText->SetColor({1, 1, 1, a});
  }
}

}  // namespace ui
