/*
 * Builds the start screen in code and shows it as a UI template. ShowStartScene registers
 * BuildStartScene under the template path if nothing is registered there, then instantiates it on
 * the canvas. The builder lays out sky, ground, drifting clouds, a pulsing tree, the title and a
 * button. Texts are translated once during building, so the translation tables must be loaded by
 * then.
 */
#include "game/start_scene.h"

#include <string>

#include "platform/screen/ui.h"
#include "sdk/zyl_translate.h"

namespace game {
namespace {

using platform::Color;
using platform::Image;
using platform::Node;
using platform::Vec2;

const Color kSky = Color::Rgba8(135, 206, 235);
const Color kEvening = Color::Rgba8(255, 138, 101);
const Color kGround = Color::Rgba8(124, 179, 66);

// Asks for the asset right after requesting it, so the sprite is available while the scene is
// being built; null if the load failed.
std::shared_ptr<platform::Sprite> SpriteAt(const std::string& path) {
  auto asset = platform::ResourceCache::Request(path)->asset();
  return asset ? asset->sprite() : nullptr;
}

Image* Picture(Node* parent, const char* name, const std::string& path, Vec2 position) {
  Node* n = parent->AddChild(name);
  auto* image = n->AddComponent<Image>();
  image->SetSprite(SpriteAt(path));
  // Must follow SetSprite, since the size is taken from the sprite.
  image->SetNativeSize();
  n->SetAnchoredPosition(position);
  return image;
}

// Moves its node right and brings it back in from the left edge.
class Drift : public platform::Component {
 public:
  explicit Drift(float speed) : speed_(speed) {}
  void Update(const platform::FrameTime& time) override {
    Vec2 p = node()->anchoredPosition();
    // Scaling by the frame time makes the speed units per second, whatever the frame rate.
    p.x += speed_ * static_cast<float>(time.deltaTime);
    // Half the parent plus half the picture is where the picture has just left the view: 700 and
    // 100 wide give 400, so it vanishes at 400 and re-enters from -400. Only the right edge is
    // tested, so the speed must be positive.
    const float half = node()->parent()->size().x / 2 + node()->size().x / 2;
    if (p.x > half) {
      p.x = -half;
    }
    node()->SetAnchoredPosition(p);
  }

 private:
  float speed_;
};

constexpr const char* kTemplate = "Prefabs/UI/StartScene";

Node* BuildStartScene(Node* parent) {
  Node* scene = parent->AddChild("StartScene");
  scene->Stretch();
  auto* sky = scene->AddComponent<Image>();
  sky->SetColor(kSky);

  Node* ground = scene->AddChild("ground");
  // Anchored along the whole bottom edge, so the width follows the parent and the size delta adds
  // only the height of 420.
  ground->SetAnchors({0, 0}, {1, 0});
  ground->SetPivot({0.5f, 0});
  ground->SetSizeDelta({0, 420});
  ground->AddComponent<Image>()->SetColor(kGround);

  // Above and below the title, so that white text never crosses a white cloud.
  Picture(scene, "cloud0", "Prefabs/Sprite/cloud0", {-200, 590})->node()->AddComponent<Drift>(20);
  Picture(scene, "cloud1", "Prefabs/Sprite/cloud2", {180, 250})->node()->AddComponent<Drift>(12);

  Image* tree = Picture(scene, "tree", "Prefabs/Sprite/tree1", {0, -150});
  const Vec2 fruitSpots[] = {{-60, 40}, {50, 70}, {0, 110}, {-20, 10}, {70, 20}};
  for (const Vec2& spot : fruitSpots) {
    // The fruits are children of the tree, so the spots are relative to it and the pulse below
    // scales them along with it.
    Image* fruit = Picture(tree->node(), "fruit", "Prefabs/Sprite/fruit1", spot);
    fruit->node()->SetScale(0.6f);
  }
  auto pulse = platform::Sequence::Create();
  pulse->Append(platform::Tweens::Scale(tree->node(), 1.04f, 0.8f));
  pulse->Append(platform::Tweens::Scale(tree->node(), 1.0f, 0.8f));
  // Repeats without end; one cycle grows for 0.8 seconds and shrinks for 0.8.
  pulse->SetLoops(-1);

  Node* title = scene->AddChild("title");
  title->SetAnchoredPosition({0, 420});
  title->SetSizeDelta({700, 160});
  auto* titleText = title->AddComponent<platform::Text>();
  titleText->SetText(sdk::ZylTranslate::Translate("sdkLogo"));
  titleText->SetFontSize(60);
  titleText->SetColor({1, 1, 1, 1});
  titleText->SetRaycastTarget(false);

  Image* start = Picture(scene, "start", "Prefabs/Sprite/UI/button", {0, -520});
  Node* label = start->node()->AddChild("label");
  label->Stretch();
  auto* labelText = label->AddComponent<platform::Text>();
  labelText->SetText(sdk::ZylTranslate::Translate("sdkLogin"));
  labelText->SetFontSize(40);
  // Lets presses on the label reach the button picture beneath it.
  labelText->SetRaycastTarget(false);
  auto* button = start->node()->AddComponent<platform::Button>();
  // Captures the sky pointer, which stays valid because the button belongs to the same scene. Each
  // press swaps the two colours.
  button->AddListener([sky] { sky->SetColor(sky->color() == kSky ? kEvening : kSky); });
  return scene;
}

}  // namespace

void ShowStartScene(Node* canvas) {
  // Registers only once, but each call creates another instance of the scene on the canvas.
  if (!platform::UiTemplates::Has(kTemplate)) {
    platform::UiTemplates::Register(kTemplate, BuildStartScene);
  }
  platform::UiTemplates::Instantiate(kTemplate, canvas);
}

}  // namespace game
