/*
 * Gives panels their shared behaviour: the close and help buttons, showing on a layer, hiding, and
 * waiting for a refresh time. Layers are nothing but sibling order under the registry's canvas, so
 * ShowUI works out an index among the children at the moment of the call, and a later ShowUI of
 * another panel can change the order again. ShowOnceRefreshKnown joins a panel to GlobalLoading,
 * with the label as the key that both the start and the end of the wait must share.
 */
#include "ui/framework/base_ui.h"

#include "game/resources/global_audio.h"
#include "platform/core/engine_log.h"
#include "platform/screen/node.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_static.h"
#include "ui/framework/dialog_ui.h"
#include "ui/framework/global_loading.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/guide_mask_ui.h"
#include "ui/framework/help_info_ui.h"
#include "ui/framework/title_ui.h"

namespace ui {
namespace {

using platform::Node;

// Children the middle layers never count: the resource bar (under UIOrderUnderResource only),
// the tutorial mask and the tutorial dialog.
bool Skipped(const Node* child, const Node* self, bool skipResourceBar) {
  // Inactive children do not count, and neither does the panel itself, which would otherwise be
  // placed relative to its own old position.
  return !child->activeSelf() || child == self ||
         child == GlobalUI::PanelView(GlobalUI::Panel::guideMaskUI) ||
         child == GlobalUI::PanelView(GlobalUI::Panel::dialogUI) ||
         (skipResourceBar && child == GlobalUI::PanelView(GlobalUI::Panel::titleUI));
}

// Puts the panel directly above the topmost child that counts; nowhere when none counts.
void PlaceAboveTopmost(Node* self, Node* canvas, bool skipResourceBar) {
  for (int k = canvas->childCount() - 1; k >= 0; --k) {
    if (Skipped(canvas->child(k), self, skipResourceBar)) {
      continue;
    }
    // Index k + 1 as counted before the move; a panel that lies below child k lands right above
    // it, since taking it out moves child k down by one.
    const int from = self->siblingIndex();
    // With the panel at 1 and child k at 3, taking the panel out moves the child to 2, so index 3
    // is right above it. With the panel at 4 and child k at 2 the child stays put, and k + 1 is
    // again 3.
    self->SetSiblingIndex(from < k ? k : k + 1);
    return;
  }
}

}  // namespace

const char* UIOrderTypeName(BaseUI::UIOrderType order) {
  switch (order) {
    case BaseUI::UIOrderType::UIOrderBottom:
      return "UIOrderBottom";
    case BaseUI::UIOrderType::UIOrderUnderResource:
      return "UIOrderUnderResource";
    case BaseUI::UIOrderType::UIOrderOverResrouce:
      return "UIOrderOverResrouce";
    case BaseUI::UIOrderType::UIOrderTop:
      return "UIOrderTop";
  }
  // Reached only by a value that is none of the four enumerators, which ShowUI's default case
  // would log.
  return "UIOrderType?";
}

void BaseUI::Start() {
  for (sdk::ZylButton* bt : {closeBT, closeMaskBT}) {
    if (bt != nullptr) {
      bt->AddListener([this] {
        game::GlobalAudio::PlaySound(game::AudioType::AudioSoundClose, 1);
        // A virtual call, so an override decides what a tap on the button does; DialogUI refuses
        // it during its wait.
        HideUI();
      });
    }
  }
  if (helpBT != nullptr) {
    helpBT->AddListener([this] {
      game::GlobalAudio::PlaySound(game::AudioType::AudioSoundOpen, 1);
      BuildHelpInfo();
      if (HelpInfoUI* help = GlobalUI::helpInfoUI()) {
        help->BuildHelpInfoUI();
      }
    });
  }
}

void BaseUI::CheckGuideMaskUI(int /*guide*/) {
  if (!node()->activeInHierarchy()) {
    return;
  }
  GuideMaskUI* mask = GlobalUI::guideMaskUI();
  if (mask == nullptr) {
    return;
  }
  if (closeBT != nullptr) {
    mask->BuildGuideMaskUI(sdk::ZylStatic::positionBase(closeBT->node()), 100);
  } else {
    mask->BuildGuideMaskUIAll();
  }
}

void BaseUI::ShowUI(UIOrderType order) {
  node()->SetActive(true);
  Node* canvas = GlobalUI::canvas();
  // Sibling order has a meaning for the layers only among the canvas's own children.
  if (canvas == nullptr || node()->parent() != canvas) {
    return;
  }
  switch (order) {
    case UIOrderType::UIOrderBottom:
      node()->SetAsFirstSibling();
      break;
    case UIOrderType::UIOrderTop:
      node()->SetAsLastSibling();
      break;
    case UIOrderType::UIOrderUnderResource:
      // Leaves the resource bar out of the count. With two visible panels at 0 and 1, the bar at 2
      // and this panel at 3, it moves to 2 and the bar to 3; counting the bar, as the next case
      // does, it would stay at 3.
      PlaceAboveTopmost(node(), canvas, true);
      break;
    case UIOrderType::UIOrderOverResrouce:
      PlaceAboveTopmost(node(), canvas, false);
      break;
    default:
      platform::EngineLog::Error(std::string("新类型:") + UIOrderTypeName(order));
      break;
  }
}

void BaseUI::HideUI() {
  node()->SetActive(false);
}

bool BaseUI::ShowOnceRefreshKnown(bool known, const char* label) {
  if (content != nullptr) {
    content->SetActive(known);
  }
  if (!known) {
    // Panels may call this several times while they wait, and Loading logs an error for a label
    // that is already up.
    if (!GlobalLoading::isLoading(label)) {
      GlobalLoading::Loading(GlobalLoading::LoadingType::Animate, label,
                             GlobalLoading::LoadingDetailType::LoadingDetailNormal, false);
    }
    return false;
  }
  // Does nothing when the label is not up, so the known case needs no check of its own.
  GlobalLoading::LoadingHide(label);
  return true;
}

}  // namespace ui
