#include <gtest/gtest.h>

#include "platform/screen/input_field.h"
#include "platform/screen/touch_state.h"
#include "platform/screen/ui_tree.h"

namespace platform {
namespace {

TEST(TouchState, OneTouchThroughItsPhases) {
  TouchState touches;
  touches.BeginFrame();
  EXPECT_EQ(touches.touchCount(), 0);
  touches.Down({10, 20});
  ASSERT_EQ(touches.touchCount(), 1);
  EXPECT_EQ(touches.GetTouch(0).phase, Touch::Phase::Began);
  touches.BeginFrame();
  EXPECT_EQ(touches.GetTouch(0).phase, Touch::Phase::Stationary);
  touches.Move({15, 20});
  EXPECT_EQ(touches.GetTouch(0).phase, Touch::Phase::Moved);
  EXPECT_EQ(touches.GetTouch(0).deltaPosition, (Vec2{5, 0}));
  touches.BeginFrame();
  touches.Up({15, 25});
  EXPECT_EQ(touches.GetTouch(0).phase, Touch::Phase::Ended);
  touches.BeginFrame();
  EXPECT_EQ(touches.touchCount(), 0);
}

TEST(InputField, TypingKeepsOneLineWithinTheLimit) {
  UiTree tree({750, 1334});
  Node* n = tree.canvas()->AddChild("field");
  auto* field = n->AddComponent<InputField>();
  field->SetCharacterLimit(12);
  std::vector<std::string> changes;
  field->onValueChanged = [&](const std::string& t) { changes.push_back(t); };
  field->ActivateInputField();
  EXPECT_TRUE(field->isFocused());
  field->InsertText("GIFT\n2026\x01");
  EXPECT_EQ(field->text(), "GIFT2026");
  field->InsertText("ABCDEFGHIJ");  // a paste of 10 more: cut at 12
  EXPECT_EQ(field->text(), "GIFT2026ABCD");
  field->Backspace();
  EXPECT_EQ(field->text(), "GIFT2026ABC");
  field->InsertText("金币");
  EXPECT_EQ(field->text(), "GIFT2026ABC金");
  field->Backspace();
  EXPECT_EQ(field->text(), "GIFT2026ABC");
  EXPECT_EQ(changes.size(), 5u);
  std::string ended;
  field->onEndEdit = [&](const std::string& t) { ended = t; };
  field->Submit();
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, "GIFT2026ABC");
  field->SetText("toolongtexttoolong");
  EXPECT_EQ(field->text(), "toolongtextt");
}

TEST(InputField, PasswordShowsMasksAndPlaceholderShowsWhileEmpty) {
  UiTree tree({750, 1334});
  Node* n = tree.canvas()->AddChild("field");
  n->SetSizeDelta({300, 60});
  auto* text = n->AddChild("text")->AddComponent<Text>();
  auto* hint = n->AddChild("hint")->AddComponent<Text>();
  auto* field = n->AddComponent<InputField>();
  field->textComponent = text;
  field->placeholder = hint;
  field->contentType = InputField::ContentType::Password;
  FrameTime t;
  tree.Update(t);
  EXPECT_TRUE(hint->node()->activeSelf());
  field->SetText("pässword");
  tree.Update(t);
  EXPECT_EQ(text->text(), "********");
  EXPECT_FALSE(hint->node()->activeSelf());
  // A click focuses it; destroying it drops the focus.
  tree.pointers().Down(0, {0, 0}, {});
  tree.pointers().Up(0, {0, 0}, {});
  EXPECT_EQ(InputField::Focused(), field);  // through its text, which has no handler
  tree.pointers().Down(0, {300, 300}, {});  // a press beside it: nothing takes the focus here
  tree.pointers().Up(0, {300, 300}, {});
  EXPECT_EQ(InputField::Focused(), field);
  n->Destroy();
  Node::FlushDestroyed();
  EXPECT_EQ(InputField::Focused(), nullptr);
}

}  // namespace
}  // namespace platform
