/*
 * Toggles a small minors indicator from the SDK's state on each update and opens the minors panel
 * when it is tapped; Build must fill the view pointers before Start runs, because Start and Update
 * dereference them.
 */
#include "sdk/ui/zyl_anti_indulgence.h"

#include "platform/screen/button.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/ui/sdk_view_kit.h"
#include "sdk/zyl_sdk.h"

namespace sdk {

void ZylAntiIndulgence::Start() {
  antiIndulgence->SetActive(false);
  antiIndulgenceBT->AddListener([] { ZylSDK::ShowAntiIndulgence([](bool) { ZylSDK::Hide(); }); });
}

void ZylAntiIndulgence::Update(const platform::FrameTime&) {
  antiIndulgence->SetActive(ZylSDK::IsAntiIndulgence());
}

platform::Node* ZylAntiIndulgence::Build(platform::Node* parent) {
  platform::Node* root =
      kit::Place(parent, "ZylAntiIndulgence", kit::kTopLeft, {70, -70}, {96, 96});
  auto* indicator = root->AddComponent<ZylAntiIndulgence>();
  // The component sits on root and toggles this child, so hiding the indicator leaves the node
  // that carries Update active.
  indicator->antiIndulgence = kit::Fill(root, "antiIndulgence");
  indicator->antiIndulgenceBT =
      kit::AddButton(indicator->antiIndulgence, "antiIndulgenceBT", "antiIndulgence", kit::kCenter,
                     {0, 0}, {96, 96}, "", 0, nullptr);
  indicator->leftTimeText = kit::AddText(
      kit::Place(indicator->antiIndulgence, "leftTimeText", kit::kBottom, {0, -16}, {160, 32}), 20,
      kit::kInk);
  return root;
}

}  // namespace sdk
