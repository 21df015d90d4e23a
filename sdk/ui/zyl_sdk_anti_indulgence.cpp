/*
 * Shows the minors notice in two modes that share one set of views. The overload taking a callback
 * without arguments shows the blocked text, the one taking a bool callback the rule text. Both
 * store into the same callback member, which cancelBT runs. The button does nothing else, so
 * closing the panel is up to that callback.
 */
#include "sdk/ui/zyl_sdk_anti_indulgence.h"

#include "platform/screen/button.h"
#include "platform/screen/text.h"
#include "sdk/ui/sdk_view_kit.h"
#include "sdk/zyl_sdk.h"
#include "sdk/zyl_translate.h"

namespace sdk {
namespace {

constexpr float kButtonY = 84;
constexpr float kButtonShift = 120;

}  // namespace

void ZylSDKAntiIndulgence::Fill(bool blocked) {
  titleText->SetText(ZylTranslate::Translate("sdkAntiIndulgence"));
  cancelText->SetText(ZylTranslate::Translate("sdkOK"));
  identifyText->SetText("实名认证");
  infoText->SetText(blocked ? kBlockedInfo : kRuleInfo);
  // Identifying is offered only in information mode to a player not yet identified. cancelBT then
  // moves to 120, beside the other button at -120; both are 210 wide, which leaves 30 between
  // them. Otherwise it stands alone at 0.
  const bool identify = !blocked && !ZylSDK::IsIdentify();
  identifyBT->node()->SetActive(identify);
  cancelBT->node()->SetAnchoredPosition({identify ? kButtonShift : 0, kButtonY});
}

void ZylSDKAntiIndulgence::BuildAntiIndulgenceUI(std::function<void()> back) {
  Show();
  callback = std::move(back);
  Fill(true);
}

// What the information mode hands its callback is not read by its caller; true says the
// player has seen the rule.
void ZylSDKAntiIndulgence::BuildAntiIndulgenceUI(std::function<void(bool)> done) {
  Show();
  // The wrapper itself is never empty, even when done is, so the test for an empty done has to sit
  // inside it.
  callback = [done = std::move(done)] {
    if (done) {
      done(true);
    }
  };
  Fill(false);
}

ZylSDKAntiIndulgence* ZylSDKAntiIndulgence::Build(platform::Node* root) {
  auto* panel = kit::Fill(root, "ZylSDKAntiIndulgence")->AddComponent<ZylSDKAntiIndulgence>();
  platform::Node* content = panel->BuildFrame("panel560", 560, true);
  platform::Node* info = kit::Place(content, "infoText", kit::kTop, {0, -250}, {540, 240});
  panel->infoText =
      kit::AddText(info, 28, kit::kInk, static_cast<int>(platform::Text::Align::MiddleLeft));
  panel->identifyBT =
      kit::AddButton(content, "identifyBT", "buttonHalf", kit::kBottom, {-kButtonShift, kButtonY},
                     {210, 84}, "identifyText", 30, &panel->identifyText);
  panel->cancelBT = kit::AddButton(content, "cancelBT", "buttonHalf", kit::kBottom, {0, kButtonY},
                                   {210, 84}, "cancelText", 30, &panel->cancelText);
  const PanelHandle<ZylSDKAntiIndulgence> self(panel);
  panel->cancelBT->AddListener([self] {
    if (ZylSDKAntiIndulgence* p = self.Get(); p != nullptr && p->callback) {
      // Runs a copy, because the callback may open this panel again and so replace the member
      // while it is still executing.
      auto run = p->callback;
      run();
    }
  });
  panel->node()->SetActive(false);
  return panel;
}

}  // namespace sdk
