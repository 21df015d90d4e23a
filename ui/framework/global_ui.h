#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/screen/component.h"
#include "platform/screen/geometry.h"
#include "platform/screen/node.h"
#include "platform/screen/ui_templates.h"

// The registry's panels in field order: getter, panel class. A panel's template is registered
// under "Prefabs/UI/" + its class name.
#define FARM_GLOBAL_UI_PANELS(X)    \
  X(mainUI, MainUI)                 \
  X(titleUI, TitleUI)               \
  X(treeInfoUI, TreeInfoUI)         \
  X(settingsUI, SettingsUI)         \
  X(fastUI, FastUI)                 \
  X(giftUI, GiftUI)                 \
  X(inputUI, InputUI)               \
  X(shopsUI, ShopsUI)               \
  X(rewardUI, RewardUI)             \
  X(emailsUI, EmailsUI)             \
  X(emailInfoUI, EmailInfoUI)       \
  X(newsUI, NewsUI)                 \
  X(newsInfoUI, NewsInfoUI)         \
  X(puzzleResultUI, PuzzleResultUI) \
  X(puzzleStepUI, PuzzleStepUI)     \
  X(rateUI, RateUI)                 \
  X(upgradeListUI, UpgradeListUI)   \
  X(treeListUI, TreeListUI)         \
  X(helpInfoUI, HelpInfoUI)         \
  X(offlineListUI, OfflineListUI)   \
  X(mapUI, MapUI)                   \
  X(missionsUI, MissionsUI)         \
  X(activityUI, ActivityUI)         \
  X(puzzle, Puzzle)                 \
  X(dialogUI, DialogUI)             \
  X(guideMaskUI, GuideMaskUI)       \
  X(fishGetUI, FishGetUI)           \
  X(itemsUI, ItemsUI)               \
  X(fishBookUI, FishBookUI)         \
  X(fishTankEditUI, FishTankEditUI)

namespace ui {

#define FARM_DECLARE_PANEL_CLASS(getter, Class) class Class;
FARM_GLOBAL_UI_PANELS(FARM_DECLARE_PANEL_CLASS)
#undef FARM_DECLARE_PANEL_CLASS

// The registry of the game's panels: a component at the root of the template
// "Prefabs/UI/GlobalUI", whose node is the canvas the panels live under (the first child of the
// stage's canvas, so that the notices and the SDK's overlays stay above every panel). Each
// getter creates its panel on first use from the panel's template, under the canvas, inactive,
// and returns the same panel afterwards; every getter returns null while no registry exists.
// Panels live until ClearGlobalUI destroys the registry with all of them (a restart).
// Main thread only.
//
// A panel's library defines its getter with FARM_GLOBAL_UI_PANEL (below), which also registers
// the panel's template builder on first use.
class GlobalUI : public platform::Component {
 public:
  enum class Panel {
#define FARM_PANEL_ENUM(getter, Class) getter,
    FARM_GLOBAL_UI_PANELS(FARM_PANEL_ENUM)
#undef FARM_PANEL_ENUM
  };
  static constexpr int kPanelCount = static_cast<int>(Panel::fishTankEditUI) + 1;

#define FARM_DECLARE_PANEL_GETTER(getter, Class) static Class* getter();
  FARM_GLOBAL_UI_PANELS(FARM_DECLARE_PANEL_GETTER)
#undef FARM_DECLARE_PANEL_GETTER

  static constexpr const char* kTemplate = "Prefabs/UI/GlobalUI";
  // Instantiates the registry template under parent (normally the stage's canvas) and
  // registers it; null when the template cannot be made.
  static GlobalUI* CreateGlobalUI(platform::Node* parent);
  // The registry template's builder, registered under kTemplate on first use.
  static void RegisterTemplate();

  // Registers this registry (idempotent): the statics take the instance's fields, the resource
  // bar is created and shown, the tutorial mask and dialog are created hidden.
  void InitGlobalUI();
  void Start() override {
    InitGlobalUI();
  }
  // Destroys the registry and every panel; the getters return null until the next one.
  static void ClearGlobalUI();

  static GlobalUI* Instance();
  static platform::Node* canvas();
  static const std::string& textBTTemplate();
  static const std::string& itemUITemplate();
  // A touch position in screen pixels (from the lower-left corner) in canvas-centred UI units.
  static platform::Vec2 PositionUI(platform::Vec2 screenPoint);
  // The topmost active child of the canvas, or null.
  static platform::Node* GetTopUITransform();

  // The view of a panel when it exists, without creating it.
  static platform::Node* PanelView(Panel panel);
  static const char* PanelName(Panel panel);

  // Fields set by the template. The stage plays the part of the UI camera.
  platform::Node* canvas_ = nullptr;
  std::string textBTTemplate_;
  std::string itemUITemplate_;
  std::array<std::string, kPanelCount> templates_;

  // The getters' shared work: the cached panel of the slot, or a new one from the builder's
  // template; find picks the panel's component on its root.
  using Finder = platform::Component* (*)(platform::Node*);
  static platform::Component* PanelFor(Panel panel, const platform::UiTemplates::Builder& builder,
                                       Finder find);

 private:
  struct Slot {
    platform::NodeRef view;
    platform::Component* component = nullptr;
  };
  std::array<Slot, kPanelCount> slots_{};
};

}  // namespace ui

// Defines the getter of one registry row in the panel's own source file:
//   FARM_GLOBAL_UI_PANEL(mainUI, MainUI, BuildMainUITemplate)
// at global scope, where the builder makes the panel's nodes under a parent and returns the root
// that carries the panel component.
#define FARM_GLOBAL_UI_PANEL(getter, Class, builder)                                        \
  ui::Class* ui::GlobalUI::getter() {                                                       \
    return static_cast<ui::Class*>(                                                         \
        PanelFor(Panel::getter, builder, [](platform::Node* root) -> platform::Component* { \
          return root->GetComponent<ui::Class>();                                           \
        }));                                                                                \
  }
