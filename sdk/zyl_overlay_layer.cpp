#include "sdk/zyl_overlay_layer.h"

#include <string>

#include "platform/screen/node.h"
#include "platform/screen/stage.h"
#include "sdk/zyl_static.h"

namespace sdk {
namespace {

constexpr const char* kLayerName = "ZylSDKLayer";
constexpr const char* kSlotNames[] = {"Panels", "Network", "WebView", "Loading", "Tip"};

// The game reorders the canvas' children when it shows a panel; the layer goes back on top.
class KeepOnTop : public platform::Component {
 public:
  void Update(const platform::FrameTime&) override {
    platform::Node* parent = node()->parent();
    if (parent != nullptr && parent->child(parent->childCount() - 1) != node()) {
      node()->SetAsLastSibling();
    }
  }
};

platform::NodeRef& CanvasSet() {
  static platform::NodeRef canvas;
  return canvas;
}

platform::NodeRef& LayerRef() {
  static platform::NodeRef layer;
  return layer;
}

platform::Node* Layer() {
  platform::Node* canvas = ZylOverlayLayer::Canvas();
  if (canvas == nullptr) {
    return nullptr;
  }
  platform::Node* layer = LayerRef().Get();
  if (layer != nullptr && layer->parent() == canvas && !layer->destroyPending()) {
    return layer;
  }
  layer = canvas->AddChild(kLayerName);
  layer->Stretch();
  layer->AddComponent<KeepOnTop>();
  for (const char* name : kSlotNames) {
    layer->AddChild(name)->Stretch();
  }
  LayerRef() = layer->ref();
  return layer;
}

}  // namespace

void ZylOverlayLayer::SetCanvas(platform::Node* canvas) {
  CanvasSet() = canvas != nullptr ? canvas->ref() : platform::NodeRef();
}

platform::Node* ZylOverlayLayer::Canvas() {
  if (platform::Node* canvas = CanvasSet().Get()) {
    return canvas;
  }
  platform::Stage* stage = platform::Stage::Current();
  return stage != nullptr ? stage->canvas() : nullptr;
}

platform::Node* ZylOverlayLayer::Instantiate(std::string_view templatePath, Slot slot) {
  platform::Node* layer = Layer();
  if (layer == nullptr) {
    return nullptr;
  }
  platform::Node* holder = layer->child(static_cast<int>(slot));
  platform::Node* node = ZylStatic::InstantiateToParent(templatePath, holder);
  if (node != nullptr) {
    node->Stretch();
  }
  return node;
}

}  // namespace sdk
