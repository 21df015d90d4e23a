/*
 * Keeps the single current registry of panels and creates each panel when it is first asked for.
 * CreateGlobalUI instantiates the registry's template and InitGlobalUI records it in R(); from
 * then on the static calls find it through Instance(), which gives null once its node is gone. The
 * panel getters end in PanelFor, which caches view and component in the registry's slots, so
 * destroying the registry in ClearGlobalUI discards the cache as well.
 */
#include "ui/framework/global_ui.h"

#include "platform/core/engine_log.h"
#include "platform/screen/stage.h"
#include "sdk/zyl_screen.h"
#include "sdk/zyl_static.h"
#include "ui/framework/dialog_ui.h"
#include "ui/framework/guide_mask_ui.h"
#include "ui/framework/title_ui.h"
#include "ui/widgets/item_ui.h"
#include "ui/widgets/text_bt.h"
#include "ui/widgets/view_builder.h"

namespace ui {
namespace {

using platform::Node;

struct Registry {
  platform::NodeRef view;
  GlobalUI* instance = nullptr;
};

Registry& R() {
  static Registry registry;
  return registry;
}

// Made from the same macro list as the Panel enum, so a Panel value indexes its own class name. A
// row added after fishTankEditUI needs kPanelCount moved along, or the array has too many
// initializers and does not compile.
constexpr std::array<const char*, GlobalUI::kPanelCount> kClassNames = {
#define FARM_PANEL_CLASS_NAME(getter, Class) #Class,
    FARM_GLOBAL_UI_PANELS(FARM_PANEL_CLASS_NAME)
#undef FARM_PANEL_CLASS_NAME
};

Node* BuildRegistry(Node* parent) {
  Node* root = AddStretched(parent, "GlobalUI");
  auto* registry = root->AddComponent<GlobalUI>();
  registry->canvas_ = root;
  registry->textBTTemplate_ = kTextBTTemplate;
  registry->itemUITemplate_ = kItemUITemplate;
  for (int i = 0; i < GlobalUI::kPanelCount; ++i) {
    // Slot order again: the entry for Panel::mainUI becomes "Prefabs/UI/MainUI".
    registry->templates_[static_cast<size_t>(i)] =
        std::string("Prefabs/UI/") + kClassNames[static_cast<size_t>(i)];
  }
  return root;
}

}  // namespace

void GlobalUI::RegisterTemplate() {
  EnsureTemplate(kTemplate, BuildRegistry);
  RegisterButtonTemplates();
  RegisterItemTemplate();
}

GlobalUI* GlobalUI::CreateGlobalUI(Node* parent) {
  RegisterTemplate();
  Node* root = sdk::ZylStatic::InstantiateToParent(kTemplate, parent);
  GlobalUI* registry = root != nullptr ? root->GetComponent<GlobalUI>() : nullptr;
  if (registry == nullptr) {
    platform::EngineLog::Error("面板注册表模板无效");
    return nullptr;
  }
  registry->InitGlobalUI();
  return registry;
}

void GlobalUI::InitGlobalUI() {
  if (Instance() == this) {
    return;  // the start hook's second call
  }
  // Must come before the getters below: they look the registry up through Instance() and would
  // return null without this.
  R() = {node()->ref(), this};
  if (canvas_ == nullptr) {
    canvas_ = node();
  }
  // Under the notices and the SDK's overlays, which live beside it on the stage's canvas.
  node()->SetAsFirstSibling();
  RegisterButtonTemplates();
  RegisterItemTemplate();
  if (TitleUI* title = titleUI()) {
    title->node()->SetActive(true);
  }
  if (GuideMaskUI* mask = guideMaskUI()) {
    mask->node()->SetActive(false);
  }
  if (DialogUI* dialog = dialogUI()) {
    dialog->node()->SetActive(false);
  }
}

void GlobalUI::ClearGlobalUI() {
  if (GlobalUI* registry = Instance()) {
    registry->node()->Destroy();
  }
  // Emptied at once, so the getters return null from here on, even if the node is still being
  // taken down.
  R() = {};
}

GlobalUI* GlobalUI::Instance() {
  return ViewAlive(R().view) ? R().instance : nullptr;
}

Node* GlobalUI::canvas() {
  GlobalUI* registry = Instance();
  return registry != nullptr ? registry->canvas_ : nullptr;
}

const std::string& GlobalUI::textBTTemplate() {
  // The result is a reference, so the empty answer needs an object that outlives the call.
  static const std::string none;
  GlobalUI* registry = Instance();
  return registry != nullptr ? registry->textBTTemplate_ : none;
}

const std::string& GlobalUI::itemUITemplate() {
  static const std::string none;
  GlobalUI* registry = Instance();
  return registry != nullptr ? registry->itemUITemplate_ : none;
}

platform::Vec2 GlobalUI::PositionUI(platform::Vec2 screenPoint) {
  platform::Vec2 viewport;
  if (platform::Stage* stage = platform::Stage::Current()) {
    viewport = stage->ScreenToViewport(screenPoint);
  } else {
    viewport = {screenPoint.x / sdk::ZylScreen::width, screenPoint.y / sdk::ZylScreen::height};
  }
  // The viewport runs from 0 to 1 from the lower-left corner, so subtracting 0.5 moves the origin
  // to the centre. With a width of 720, a viewport x of 0.75 becomes 180 and 0 becomes -360.
  return {(viewport.x - 0.5f) * sdk::ZylScreen::widthTrue(),
          (viewport.y - 0.5f) * sdk::ZylScreen::heightTrue()};
}

Node* GlobalUI::GetTopUITransform() {
  Node* root = canvas();
  if (root == nullptr) {
    return nullptr;
  }
  // Later siblings lie above earlier ones, so the search runs from the last child back.
  for (int i = root->childCount() - 1; i >= 0; --i) {
    if (root->child(i)->activeSelf()) {
      return root->child(i);
    }
  }
  return nullptr;
}

Node* GlobalUI::PanelView(Panel panel) {
  GlobalUI* registry = Instance();
  if (registry == nullptr) {
    return nullptr;
  }
  const Slot& slot = registry->slots_[static_cast<size_t>(panel)];
  return ViewAlive(slot.view) ? slot.view.Get() : nullptr;
}

const char* GlobalUI::PanelName(Panel panel) {
  return kClassNames[static_cast<size_t>(panel)];
}

platform::Component* GlobalUI::PanelFor(Panel panel, const platform::UiTemplates::Builder& builder,
                                        Finder find) {
  GlobalUI* registry = Instance();
  if (registry == nullptr) {
    return nullptr;
  }
  Slot& slot = registry->slots_[static_cast<size_t>(panel)];
  // A panel whose view was destroyed on its own fails this test and is built anew below, so the
  // stale component pointer is not handed out.
  if (ViewAlive(slot.view)) {
    return slot.component;
  }
  const std::string& path = registry->templates_[static_cast<size_t>(panel)];
  EnsureTemplate(path, builder);
  Node* view = sdk::ZylStatic::InstantiateToParent(path, registry->canvas_);
  if (view == nullptr) {
    return nullptr;
  }
  platform::Component* component = find(view);
  if (component == nullptr) {
    platform::EngineLog::Error(std::string("面板模板缺少面板组件：") + PanelName(panel));
    view->Destroy();
    return nullptr;
  }
  view->SetActive(false);
  // Filled in after every check has passed; a failed attempt leaves the slot as it was and the
  // next call tries again.
  slot = {view->ref(), component};
  return component;
}

}  // namespace ui
