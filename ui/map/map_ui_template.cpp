// The map's template: the scrolling picture with the cloud and its note, and the back button.
#include "platform/screen/graphic.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/scroll_view.h"
#include "platform/screen/text.h"
#include "ui/map/map_level_ui.h"
#include "ui/map/map_ui.h"
#include "ui/puzzle/puzzle_sprites.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/text_bt.h"
#include "ui/widgets/view_builder.h"

namespace ui {
namespace {

using platform::Node;
using platform::Vec2;

// The picture's height in map units, enough for the last level's cloud and what lies above.
constexpr float kPictureHeight = 3942;
constexpr float kCloudEdgeHeight = 600;
constexpr float kCloudHeight = 3200;
const platform::Color kCloudWhite = platform::Color::Rgba8(246, 250, 255);

// A sign standing on the cloud, just above its edge.
Node* AddSign(Node* parent, const char* name) {
  platform::Image* sign = AddFrame(parent, name, look::kPanel, {620, 120});
  sign->node()->SetAnchors({0.5f, 0}, {0.5f, 0});
  sign->node()->SetAnchoredPosition({0, 150});
  return sign->node();
}

}  // namespace

Node* BuildMapUITemplate(Node* parent) {
  EnsureTemplate(kMapLevelUITemplate, BuildMapLevelUITemplate);
  Node* root = AddStretched(parent, "MapUI");
  auto* map = root->AddComponent<MapUI>();
  map->levelTemplate = kMapLevelUITemplate;
  platform::Image* sky = AddColor(root, "sky", kCloudWhite, {0, 0});
  sky->node()->Stretch();
  sky->SetRaycastTarget(true);  // the home screen under the map takes no touch

  Node* scroll = AddNode(root, "mapScroll", {MapUI::kMapWidth, 1814});
  scroll->AddComponent<platform::Mask>();
  map->mapScroll = scroll->AddComponent<platform::ScrollView>();
  Node* content = AddNode(scroll, "mapContent", {MapUI::kMapWidth, 1814});
  content->SetAnchors({0.5f, 1}, {0.5f, 1});
  content->SetPivot({0.5f, 1});
  map->mapContent = content;
  map->mapScroll->content = content;

  platform::Image* picture =
      AddImage(content, "mapPicture", puzzle_art::kMap, {MapUI::kMapWidth, kPictureHeight});
  picture->node()->SetAnchors({0.5f, 0}, {0.5f, 0});
  picture->node()->SetPivot({0.5f, 0});
  picture->SetRaycastTarget(true);  // a drag on the picture scrolls the map
  map->mapPicture = picture->node();

  // The cloud: its puffy edge, then white up to the top.
  Node* cloud = AddNode(content, "cloudParent", {MapUI::kMapWidth, kCloudHeight});
  cloud->SetAnchors({0.5f, 0}, {0.5f, 0});
  cloud->SetPivot({0.5f, 0});
  map->cloudParent = cloud;
  platform::Image* edge =
      AddImage(cloud, "cloudEdge", puzzle_art::kMapCloud, {MapUI::kMapWidth, kCloudEdgeHeight});
  edge->node()->SetAnchors({0.5f, 0}, {0.5f, 0});
  edge->node()->SetPivot({0.5f, 0});
  edge->node()->SetAnchoredPosition({0, -120});
  edge->SetRaycastTarget(true);
  platform::Image* above = AddColor(cloud, "cloudTop", kCloudWhite, {0, 0});
  above->node()->Stretch({0, kCloudEdgeHeight - 130}, {0, 0});
  above->SetRaycastTarget(true);

  map->unlockObj = AddSign(cloud, "unlockObj");
  AddImage(map->unlockObj, "lock", look::kLock, {64, 64}, {-250, 0});
  map->unlockText = AddText(map->unlockObj, "unlockText", look::kTitleSize, {340, 90}, {-40, 0},
                            look::kInk, platform::Text::Align::MiddleRight);
  FitToBox(map->unlockText, 22);
  AddImage(map->unlockObj, "star", look::kStar, {64, 64}, {176, 0});
  map->starText = AddText(map->unlockObj, "starText", look::kTitleSize, {90, 90}, {254, 0},
                          look::kInk, platform::Text::Align::MiddleLeft);
  map->futureObj = AddSign(cloud, "futureObj");
  map->futureText = AddText(map->futureObj, "futureText", look::kTitleSize, {560, 100});
  map->futureText->SetWrap(true);
  FitToBox(map->futureText, 22);

  map->backBT = AddTextBT(root, "backBT", look::kButtonOrange, 220, 90);
  Node* back = map->backBT->node();
  back->SetAnchors({0, 0}, {0, 0});
  back->SetAnchoredPosition({140, 90});
  return root;
}

}  // namespace ui
