#include "platform/screen/tree_dump.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "platform/screen/button.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/node_path.h"
#include "platform/screen/stage.h"
#include "platform/screen/text.h"

namespace platform {
namespace {

std::string HexColor(Color c) {
  auto byte = [](float v) {
    return static_cast<unsigned>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255));
  };
  char text[10];
  std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
  return text;
}

Json DumpNode(const Node* node) {
  const Rect bounds = WorldBounds(node);
  const Vec2 topLeft = Stage::CanvasToDesign({bounds.x, bounds.yMax()});
  Json out = {
      {"name", node->name()},
      {"path", NodePath(node)},
      {"active", node->activeSelf()},
      {"activeInHierarchy", node->activeInHierarchy()},
      {"visible", IsShown(node)},
      {"rect",
       {{"x", topLeft.x}, {"y", topLeft.y}, {"width", bounds.width}, {"height", bounds.height}}}};
  if (const auto* text = node->GetComponent<Text>()) {
    out["text"] = text->text();
  }
  if (const auto* image = node->GetComponent<Image>()) {
    out["sprite"] = image->sprite() ? image->sprite()->sourcePath() : "";
  }
  if (const auto* graphic = node->GetComponent<Graphic>()) {
    out["color"] = HexColor(graphic->color());
  }
  if (const auto* button = node->GetComponent<Button>()) {
    out["interactable"] = button->interactable();
  }
  Json children = Json::array();
  for (int i = 0; i < node->childCount(); ++i) {
    children.push_back(DumpNode(node->child(i)));
  }
  out["children"] = std::move(children);
  return out;
}

}  // namespace

Json DumpTree(const Node* root, int64_t frame) {
  return {{"frame", frame}, {"canvas", DumpNode(root)}};
}

bool WriteTreeDump(const Node* root, int64_t frame, const std::string& path, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // Texts may come from outside: a byte that is no UTF-8 is written as U+FFFD.
  out << DumpTree(root, frame).dump(1, ' ', false, Json::error_handler_t::replace) << '\n';
  out.close();
  if (!out) {
    *error = "cannot write the UI tree to " + path;
    return false;
  }
  return true;
}

}  // namespace platform
