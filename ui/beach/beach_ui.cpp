/*
 * Builds a sand background under a stack of gray layers and turns a click into a hole through the
 * whole stack. Start attaches pointer handlers to the screen's own node and instantiates the
 * layers under layerParent, deepest first; OnClickAt then walks the same list. RegisterTemplate
 * has to run before the screen is instantiated by its path, and it registers the layer's template
 * too because Start asks for that one by path.
 */
#include "ui/beach/beach_ui.h"

#include <sstream>

#include "platform/core/engine_log.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "sdk/zyl_static.h"
#include "ui/beach/beach_layer.h"
#include "ui/beach/beach_look.h"
#include "ui/framework/global_ui.h"
#include "ui/widgets/event_trigger_listener.h"
#include "ui/widgets/view_builder.h"

namespace ui {
namespace {

// The stream drops trailing zeros, so {12.5, 40} prints as (12.5, 40).
std::string PointText(platform::Vec2 p) {
  std::ostringstream text;
  text << "(" << p.x << ", " << p.y << ")";
  return text.str();
}

platform::Color Gray(int level) {
  return platform::Color::Rgba8(level, level, level);
}

platform::Node* BuildBeach(platform::Node* parent) {
  platform::Node* root = AddStretched(parent, "BeachUI");
  auto* beach = root->AddComponent<BeachUI>();
  platform::Node* bg = AddStretched(root, "bgImage");
  beach->bgImage = bg->AddComponent<platform::Image>();
  beach->bgImage->SetSprite(SpriteAt(beach_look::kSand));  // catches the screen's taps
  beach->layerParent = AddStretched(root, "layerParent");
  beach->layerTemplate = BeachLayer::kTemplate;
  return root;
}

}  // namespace

void BeachUI::Start() {
  platform::EngineLog::Log("创建");
  EventTriggerListener* listener = EventTriggerListener::Get(node());
  listener->onDown = [](platform::Node*, const platform::PointerEvent& e) {
    platform::EngineLog::Log("Down：" + PointText(e.screenPosition));
  };
  listener->onDrag = [](platform::Node*, const platform::PointerEvent& e) {
    platform::EngineLog::Log("Drag：" + PointText(e.screenPosition));
  };
  listener->onUp = [](platform::Node*, const platform::PointerEvent& e) {
    platform::EngineLog::Log("Up：" + PointText(e.screenPosition));
  };
  listener->onClick = [this](platform::Node*, const platform::PointerEvent& e) {
    OnClickAt(e.screenPosition);
  };
  for (int i = 0; i < LayerCount; ++i) {
    platform::Node* view = sdk::ZylStatic::InstantiateToParent(layerTemplate, layerParent);
    auto* layer = view != nullptr ? view->GetComponent<BeachLayer>() : nullptr;
    // A bad template ends the build here: layers already made stay in the list and take clicks,
    // and the background keeps its tint.
    if (layer == nullptr) {
      platform::EngineLog::Error("沙层模板无效：" + layerTemplate);
      return;
    }
    view->SetName("layer" + std::to_string(i));
    // With 5 layers and a step of 20 the grays run 175, 195, 215, 235, 255 from i = 0 to 4.
    layer->BuildBeachLayer(Gray(255 - BgLightOffset * (LayerCount - 1 - i)), i);
    beachLayerList.push_back(layer);
  }
  // 255 - 5 x 20 = 155, one step darker than the deepest layer's 175.
  bgImage->SetColor(Gray(255 - LayerCount * BgLightOffset));
}

void BeachUI::OnClickAt(platform::Vec2 screenPoint) {
  platform::EngineLog::Log("点击：" + PointText(screenPoint));
  const platform::Vec2 position = GlobalUI::PositionUI(screenPoint);
  platform::EngineLog::Log("UI：" + PointText(position));
  for (BeachLayer* layer : beachLayerList) {
    layer->AddCircleMask(position);
  }
}

void BeachUI::RegisterTemplate() {
  EnsureTemplate(kTemplate, BuildBeach);
  BeachLayer::RegisterTemplate();
}

}  // namespace ui
