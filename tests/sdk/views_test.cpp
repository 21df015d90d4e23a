#include <gtest/gtest.h>

#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "platform/screen/ui_templates.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_static.h"
#include "tests/sdk/fake_host.h"

namespace {

platform::FrameTime Frame(double dt, double at) {
  platform::FrameTime time;
  time.deltaTime = dt;
  time.unscaledDeltaTime = dt;
  time.time = at;
  return time;
}

TEST(ZylButtonTest, LongTouchFiresAfterTheDelayThenRepeatsAndSwallowsTheClick) {
  auto root = platform::Node::CreateRoot("root");
  auto* button = root->AddChild("button")->AddComponent<sdk::ZylButton>();
  std::vector<std::string> events;
  int clicks = 0;
  button->AddListener([&clicks] { ++clicks; });
  double now = 0;
  button->onDown = [&] { events.push_back("down"); };
  button->onUp = [&] { events.push_back("up"); };
  button->onLongTouch = [&] { events.push_back("long@" + std::to_string(int(now * 100 + 0.5))); };

  button->OnPointerDown({});
  for (int frame = 1; frame <= 15; ++frame) {  // 0.75 s in frames of 0.05 s
    now = frame * 0.05;
    button->Update(Frame(0.05, now));
  }
  button->OnPointerUp({});
  button->OnPointerClick({});
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events.front(), "down");
  EXPECT_EQ(events.back(), "up");
  // 0.5, 0.6 and 0.7 s, each at most one frame late.
  const int expected[] = {50, 60, 70};
  for (int i = 0; i < 3; ++i) {
    const int at = std::stoi(events[static_cast<size_t>(i) + 1].substr(5));
    EXPECT_GE(at, expected[i]);
    EXPECT_LE(at, expected[i] + 5);
  }
  EXPECT_EQ(clicks, 0);

  // A short press clicks as usual.
  events.clear();
  button->OnPointerDown({});
  button->Update(Frame(0.05, 1));
  button->OnPointerUp({});
  button->OnPointerClick({});
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
  EXPECT_EQ(clicks, 1);
}

TEST(ZylButtonTest, ChangeImageWithoutAlternateLogs) {
  sdk_test::FakeHost host;
  auto root = platform::Node::CreateRoot("root");
  auto* button = root->AddChild("button")->AddComponent<sdk::ZylButton>();
  button->ChangeImage(true);
  EXPECT_TRUE(host.Logged("没有changeimage"));
  EXPECT_FALSE(button->isChange());
}

TEST(ZylStaticTest, InstancesAndSummedPositions) {
  sdk_test::FakeHost host;
  platform::UiTemplates::Register("Test/Panel", [](platform::Node* parent) {
    platform::Node* node = parent->AddChild("panel");
    node->SetScale(3);
    node->SetAnchoredPosition({40, 50});
    return node;
  });
  auto root = platform::Node::CreateRoot("root");
  platform::Node* holder = root->AddChild("holder");
  holder->SetAnchoredPosition({10, 20});
  platform::Node* panel = sdk::ZylStatic::InstantiateToParent("Test/Panel", holder);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->parent(), holder);
  EXPECT_FLOAT_EQ(panel->localScale().x, 1);
  EXPECT_FLOAT_EQ(panel->localPosition().x, 0);
  platform::Node* placed = sdk::ZylStatic::InstantiateToParent("Test/Panel", holder, 5, 6);
  const platform::Vec2 base = sdk::ZylStatic::positionBase(placed);
  EXPECT_FLOAT_EQ(base.x, 15);
  EXPECT_FLOAT_EQ(base.y, 26);
  EXPECT_EQ(sdk::ZylStatic::InstantiateToParent("Test/None", holder), nullptr);
  platform::UiTemplates::Clear();
}

TEST(ZylStaticTest, TextLimitedToAWidth) {
  auto root = platform::Node::CreateRoot("root");
  auto* text = root->AddChild("text")->AddComponent<platform::Text>();
  sdk::ZylStatic::SetTextAndLimitWidth(text, "Hi", 500, true, 30);
  EXPECT_EQ(text->fontSize(), 30);
  EXPECT_EQ(text->text(), "Hi");
  EXPECT_LT(text->node()->size().x, 500);
  EXPECT_GT(text->node()->size().y, 0);
  sdk::ZylStatic::SetTextAndLimitWidth(text, "Hi", 500, false, 0);
  EXPECT_FLOAT_EQ(text->node()->size().x, 500);
}

}  // namespace
