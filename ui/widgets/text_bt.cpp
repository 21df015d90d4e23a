/*
 * Builds the game's labelled buttons and drives their look and clicks. BuildButton makes the parts
 * that the three kinds share, and each Add function then adds or moves its own. The plain and the
 * price button change only when an owner calls them, while the reward button reapplies its look
 * from isAdAble on each Update. A click on the reward button goes from the listener added in Start
 * through Click to the callback stored by BuildAD.
 */
#include "ui/widgets/text_bt.h"

#include "game/resources/global_audio.h"
#include "game/resources/global_resources.h"
#include "platform/core/engine_log.h"
#include "platform/screen/image.h"
#include "platform/screen/resource_cache.h"
#include "platform/screen/text.h"
#include "protocol/enum.pb.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_math.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/view_builder.h"

namespace ui {
namespace {

using platform::Color;
using platform::Node;
using platform::Vec2;

const Color kWhite{1, 1, 1, 1};
const Color kLockGrey = Color::Rgba8(150, 150, 150);

// Null when the asset cannot be had. The greyed icon then has the same null material as the normal
// one and differs by its tint alone.
std::shared_ptr<platform::Material> GrayMaterial() {
  auto asset = game::GlobalResources::resourceLoadForKey("Material/Gray");
  return asset != nullptr ? asset->material() : nullptr;
}

// The label's rectangle starts `inset` units from its parent's left edge, the right edge kept.
void SetLeftInset(Node* node, float inset) {
  const Vec2 size = node->sizeDelta();
  const Vec2 pivot = node->pivot();
  const Vec2 position = node->anchoredPosition();
  const float right = position.x + size.x * (1 - pivot.x);
  const float newWidth = right - inset;
  node->SetSizeDelta({newWidth, size.y});
  node->SetAnchoredPosition({inset + newWidth * pivot.x, position.y});
}

// The parts every labelled button has: frame, label, red dot and lock marker.
template <class T>
T* BuildButton(Node* parent, std::string name, const char* spritePath, Vec2 size) {
  sdk::ZylButton* zyl = AddButton(parent, std::move(name), spritePath, size, {}, look::kButtonGray);
  Node* root = zyl->node();
  auto* bt = root->AddComponent<T>();
  bt->button = zyl;
  Node* label = AddStretched(root, "text", {12, 6}, {-12, -6});
  bt->text = label->AddComponent<platform::Text>();
  bt->text->SetFontSize(look::kButtonSize);
  bt->text->SetColor(look::kLight);
  // The label covers nearly the whole button; taking no raycasts, it leaves the clicks to the
  // frame below it.
  bt->text->SetRaycastTarget(false);
  FitToBox(bt->text, 18);
  // On a 240 x 90 button the dot's centre is at (110, 35), so its 30 x 30 picture reaches 5 units
  // past the upper-right corner on both axes.
  platform::Image* dot =
      AddImage(root, "tipObj", look::kRedDot, {30, 30}, {size.x / 2 - 10, size.y / 2 - 10});
  dot->node()->SetActive(false);
  bt->tipObj = dot->node();
  // The lock sits on the upper-left corner, clear of the label.
  platform::Image* lock =
      AddImage(root, "lockObj", look::kLock, {40, 40}, {-size.x / 2 + 12, size.y / 2 - 14});
  lock->node()->SetActive(false);
  bt->lockObj = lock->node();
  return bt;
}

}  // namespace

std::string ResourceTypeName(int32_t rt) {
  return protocol::ResourceType_IsValid(rt) ? protocol::ResourceType_Name(rt) : std::string();
}

void TextBT::Start() {
  if (button != nullptr) {
    button->AddListener([] { game::GlobalAudio::PlaySound(game::AudioType::AudioSoundOpen, 1); });
  }
}

void TextBT::Update(const platform::FrameTime& /*time*/) {}

// Changes only the look; the button's listeners stay as they are. Unlocking sets plain white, and
// a label greyed with setTextAlso needs setTextAlso again to turn back.
void TextBT::SetLock(bool lock, bool setTextAlso) {
  if (lockObj != nullptr) {
    lockObj->SetActive(lock);
  }
  const Color colour = lock ? kLockGrey : kWhite;
  if (button != nullptr && button->targetImage() != nullptr) {
    button->targetImage()->SetColor(colour);
  }
  if (setTextAlso && text != nullptr) {
    text->SetColor(colour);
  }
}

void TextBT::SetRedTip(bool tip) {
  if (tipObj == nullptr) {
    platform::EngineLog::Error("无红点");
    return;
  }
  tipObj->SetActive(tip);
}

void TextAdBT::Start() {
  // Not TextBT's set-up: one click sound, then the reward.
  if (button != nullptr) {
    button->AddListener([this] {
      // The sound comes before the callback check in Click, so a button without a reward action
      // still clicks audibly.
      game::GlobalAudio::PlaySound(game::AudioType::AudioSoundOpen, 1);
      Click();
    });
  }
}

// Polling isAdAble lets owners simply set the field: the new look follows on the next Update.
void TextAdBT::Update(const platform::FrameTime& /*time*/) {
  Refresh();
}

void TextAdBT::Refresh() {
  // Done once, on the first Update or BuildAD, whichever comes first: the icon is hidden and the
  // label takes over its space. It waits until here because adImage is set only after the
  // component has been added.
  if (firstRun_) {
    firstRun_ = false;
    if (adImage != nullptr) {
      adImage->node()->SetActive(false);
    }
    if (text != nullptr) {
      SetLeftInset(text->node(), 15);
    }
  }
  SetAdStatus(isAdAble);
}

// Sets the look only and leaves isAdAble alone, so a direct call lasts until the next Refresh
// applies the field again.
void TextAdBT::SetAdStatus(bool able) {
  if (button != nullptr) {
    button->ChangeImage(!able);
  }
  if (adImage != nullptr) {
    adImage->SetMaterial(able ? nullptr : GrayMaterial());
    adImage->SetColor(able ? kWhite : Color::Rgba8(255, 255, 255, 130));
  }
  if (text != nullptr) {
    text->SetColor(able ? kWhite : Color::Rgba8(255, 255, 255, 200));
  }
}

// isAdAble is not touched here, so set it before this call if the look should be right at once.
// Both members are stored before Refresh, which may reach an overridden SetAdStatus.
void TextAdBT::BuildAD(std::string key, std::function<void()> callBack) {
  adKey = std::move(key);
  adCallBack = std::move(callBack);
  Refresh();
}

void TextAdBT::Click() {
  if (!adCallBack) {
    platform::EngineLog::Error("没有广告回调");
    return;
  }
  // BuildAD assigns adCallBack, which would destroy the function while it runs; the copy keeps it
  // and its captures alive until it returns. The member itself stays set, so the next click runs
  // it again.
  auto reward = adCallBack;  // the action may build the offer again
  reward();
}

void TextCostBT::BuildTextCostBT(protocol::ResourceType rt, int64_t count) {
  if (iconImage != nullptr) {
    // ResourceGold, for example, gives the key "Prefabs/Sprite/ResourceGold". If no asset is found
    // the sprite is cleared, so the icon of an earlier resource does not stay beside the new
    // amount.
    auto asset = game::GlobalResources::resourceForKey("Prefabs/Sprite/" + ResourceTypeName(rt));
    iconImage->SetSprite(asset != nullptr ? asset->sprite() : nullptr);
  }
  if (countText != nullptr) {
    countText->SetText(rt == protocol::ResourceGold ? sdk::ZylMath::CurrencyToString(count, true)
                                                    : std::to_string(count));
  }
}

// Can be called repeatedly, since EnsureTemplate skips paths that are already registered.
void RegisterButtonTemplates() {
  EnsureTemplate(kTextBTTemplate, [](Node* parent) {
    return AddTextBT(parent, "TextBT", look::kButtonGreen)->node();
  });
  EnsureTemplate(kTextAdBTTemplate,
                 [](Node* parent) { return AddTextAdBT(parent, "TextAdBT")->node(); });
  EnsureTemplate(kTextCostBTTemplate,
                 [](Node* parent) { return AddTextCostBT(parent, "TextCostBT")->node(); });
}

TextBT* AddTextBT(Node* parent, std::string name, const char* spritePath, float width,
                  float height) {
  return BuildButton<TextBT>(parent, std::move(name), spritePath, {width, height});
}

TextAdBT* AddTextAdBT(Node* parent, std::string name, float width, float height) {
  auto* bt = BuildButton<TextAdBT>(parent, std::move(name), look::kButtonOrange, {width, height});
  bt->adImage = AddImage(bt->node(), "adImage", look::kAd, {44, 44}, {-width / 2 + 34, 0});
  return bt;
}

TextCostBT* AddTextCostBT(Node* parent, std::string name, float width, float height) {
  auto* bt = BuildButton<TextCostBT>(parent, std::move(name), look::kButtonGreen, {width, height});
  // The label takes the left half, the price (icon, then amount) the right half.
  bt->text->node()->Stretch({12, 6}, {-width / 2 - 4, -6});
  // Measured from the button's centre: at width 240 the label ends at -4, the icon spans 4 to 44
  // and the amount 48 to 110, a box 62 wide centred at 79.
  constexpr float kIcon = 40;
  bt->iconImage = AddImage(bt->node(), "iconImage", "", {kIcon, kIcon}, {kIcon / 2 + 4, 0});
  const float countLeft = kIcon + 8;
  const float countRight = width / 2 - 10;
  bt->countText =
      AddText(bt->node(), "countText", look::kButtonSize, {countRight - countLeft, height - 12},
              {(countLeft + countRight) / 2, 0}, look::kLight, platform::Text::Align::MiddleLeft);
  FitToBox(bt->countText, 16);
  return bt;
}

}  // namespace ui
