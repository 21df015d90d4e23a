#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/screen/component.h"
#include "protocol/enum.pb.h"

namespace platform {
class Image;
class Node;
class Text;
}  // namespace platform

namespace sdk {
class ZylButton;
}

namespace ui {

// The labelled button: its parts are set by its template. The set-up hook (Start, when first
// active) adds a click sound ("AudioSoundOpen"); owners add their own click handlers to
// `button`. Main thread only.
class TextBT : public platform::Component {
 public:
  sdk::ZylButton* button = nullptr;
  platform::Text* text = nullptr;
  platform::Node* tipObj = nullptr;   // red dot, optional
  platform::Node* lockObj = nullptr;  // lock marker, optional

  void Start() override;
  void Update(const platform::FrameTime& time) override;

  // Locked: the lock marker shows and the button (and with setTextAlso the label) turns grey.
  void SetLock(bool lock, bool setTextAlso);
  // Shows or hides the red dot; logs "无红点" without one.
  void SetRedTip(bool tip);
};

// The reward button of the free offers: a click runs the reward action at once, greyed or not
// (the request that the action sends enforces the use limit). The ad icon is never shown.
class TextAdBT : public TextBT {
 public:
  platform::Image* adImage = nullptr;
  std::function<void()> adCallBack;
  bool isAdAble = true;
  std::string adKey;

  void Start() override;
  void Update(const platform::FrameTime& time) override;
  virtual void SetAdStatus(bool able);
  // Stores the offer and its reward action and brings the look up to date at once.
  virtual void BuildAD(std::string adKey, std::function<void()> callBack);

 private:
  void Click();
  void Refresh();
  bool firstRun_ = true;
};

// The price button: a resource icon and an amount (abbreviated for gold).
class TextCostBT : public TextBT {
 public:
  platform::Image* iconImage = nullptr;
  platform::Text* countText = nullptr;

  // The icon is "Prefabs/Sprite/" + the resource's name.
  void BuildTextCostBT(protocol::ResourceType rt, int64_t count);
};

// The name of a ResourceType value ("ResourceGold"), the stem of its picture and translation
// keys; empty for values outside the enumeration.
std::string ResourceTypeName(int32_t rt);

// Templates of the three buttons, registered on first use: "Prefabs/UI/TextBT",
// "Prefabs/UI/TextAdBT" and "Prefabs/UI/TextCostBT". Each builder makes a 240 x 90 button under
// parent and returns its root (named after the class).
constexpr const char* kTextBTTemplate = "Prefabs/UI/TextBT";
constexpr const char* kTextAdBTTemplate = "Prefabs/UI/TextAdBT";
constexpr const char* kTextCostBTTemplate = "Prefabs/UI/TextCostBT";
void RegisterButtonTemplates();
TextBT* AddTextBT(platform::Node* parent, std::string name, const char* spritePath,
                  float width = 240, float height = 90);
TextAdBT* AddTextAdBT(platform::Node* parent, std::string name, float width = 240,
                      float height = 90);
TextCostBT* AddTextCostBT(platform::Node* parent, std::string name, float width = 240,
                          float height = 90);

}  // namespace ui
