#include <algorithm>
#include <cmath>

#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "platform/screen/ui_templates.h"
#include "sdk/host/sdk_log.h"
#include "sdk/zyl_static.h"

namespace sdk {

platform::Node* ZylStatic::InstantiateToParent(std::string_view templatePath,
                                               platform::Node* parent) {
  platform::Node* node = platform::UiTemplates::Instantiate(templatePath, parent);
  if (node == nullptr) {
    SdkLog::Error("模板不存在：" + std::string(templatePath));
    return nullptr;
  }
  node->SetScale(1);
  node->SetLocalPosition({0, 0});
  return node;
}

platform::Node* ZylStatic::InstantiateToParent(std::string_view templatePath,
                                               platform::Node* parent, float x, float y) {
  platform::Node* node = InstantiateToParent(templatePath, parent);
  if (node != nullptr) {
    node->SetAnchoredPosition({x, y});
  }
  return node;
}

platform::Vec2 ZylStatic::positionBase(const platform::Node* node) {
  platform::Vec2 sum{};
  for (const platform::Node* n = node; n != nullptr; n = n->parent()) {
    const platform::Vec2 local = n->localPosition();
    sum.x += local.x;
    sum.y += local.y;
  }
  return sum;
}

void ZylStatic::SetTextAndLimitWidth(platform::Text* text, const std::string& s, float widthMax,
                                     bool widthMin, int fontSize) {
  platform::Node* node = text->node();
  if (fontSize > 0) {
    text->SetFontSize(fontSize);
  }
  node->SetSize({widthMax, node->size().y});
  text->SetText(s);
  const float width = widthMin ? std::min(widthMax, text->preferredWidth()) : widthMax;
  node->SetSize({width, node->size().y});
  node->SetSize({width, text->preferredHeight()});
}

void ZylStatic::SetTextAndLimitHeigth(platform::Text* text, const std::string& s, float heightMax,
                                      bool heigthMin, int fontSize) {
  platform::Node* node = text->node();
  if (fontSize > 0) {
    text->SetFontSize(fontSize);
  }
  node->SetSize({node->size().x, heightMax});
  text->SetText(s);
  const float height = heigthMin ? std::min(heightMax, text->preferredHeight()) : heightMax;
  node->SetSize({text->preferredWidth(), height});
}

void ZylStatic::refreshSizeWithLimit(platform::Text* text, float limitX, float limitY) {
  platform::Node* node = text->node();
  if (limitX > 0 && limitY > 0) {
    node->SetSize({limitX, limitY});
  } else if (limitY > 0) {
    const std::string saved = text->text();
    text->SetText("");
    const float lineHeight = text->preferredHeight();
    text->SetText(saved);
    const float lines = lineHeight > 0 ? std::ceil(limitY / lineHeight) : 1;
    node->SetSize({text->preferredWidth() / std::max(1.0f, lines), limitY});
  } else if (limitX > 0) {
    node->SetSize({limitX, node->size().y});
    node->SetSize({limitX, text->preferredHeight()});
  }
}

}  // namespace sdk
