#include "platform/screen/input_script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/screen/graphic.h"
#include "platform/screen/input_field.h"
#include "platform/screen/node.h"
#include "platform/screen/ui_tree.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using Kind = InputAction::Kind;

bool PrintableAscii(const std::string& text) {
  for (const char c : text) {
    if (c < 0x20 || c > 0x7e) {
      return false;
    }
  }
  return true;
}

TEST(InputScript, ParsesEveryKindOfLine) {
  auto script = InputScript::Parse(
      "# a swipe, then taps\n"
      "3 down 100 900\r\n"
      "\t4  move 300.5 900\n"
      "\n"
      "5 up 500 900\n"
      "2 tap 375 1187\n"
      "await @ZylSDKInit/guestBT\n"
      "1 tap @guestBT\n"
      "await @startBT 30\n"
      "2 type WELCOME2026\n");
  ASSERT_TRUE(script.ok()) << script.error().message;
  const auto& lines = script.value().lines();
  ASSERT_EQ(lines.size(), 8u);
  // Before the first await the lines run by frame: the tap of frame 2 comes first.
  EXPECT_EQ(lines[0].number, 6);
  EXPECT_EQ(lines[0].action.frame, 2);
  EXPECT_EQ(lines[1].action.kind, Kind::Down);
  EXPECT_FLOAT_EQ(lines[2].action.design.x, 300.5f);
  EXPECT_EQ(lines[3].action.kind, Kind::Up);
  EXPECT_TRUE(lines[4].await);
  EXPECT_EQ(lines[4].awaitPath, "ZylSDKInit/guestBT");
  EXPECT_EQ(lines[4].awaitFrames, InputScript::kDefaultAwaitFrames);
  EXPECT_EQ(lines[5].action.target, "guestBT");
  EXPECT_EQ(lines[6].awaitFrames, 30);
  EXPECT_EQ(lines[7].action.kind, Kind::Type);
  EXPECT_EQ(lines[7].action.text, "WELCOME2026");
}

TEST(InputScript, BadLinesFailWithTheirNumberQuoted) {
  const char* bad[] = {"1 tap 10",       "x tap 1 2",         "0 tap 1 2",      "2 poke 1 2",
                       "2 tap 1 2 3",    "2 tap @",           "2 down @button", "await guestBT",
                       "await @a 0",     "await @a 5 6",      "3 await @a",     "2 tap nan 4",
                       "2 tap 1e40 1",   "2000000000 up 1 1", "2 type",         "2 type a b",
                       "await !guestBT", "await !@"};
  for (const char* line : bad) {
    auto script = InputScript::Parse(std::string("1 tap 5 5\n") + line + "\n");
    ASSERT_FALSE(script.ok()) << line;
    EXPECT_NE(script.error().message.find(std::string("line 2: \"") + line + "\""),
              std::string::npos)
        << script.error().message;
  }
}

// Scripts come from outside: a device, a folder, a huge or binary file is refused with a
// message that is safe to print.
TEST(InputScriptLoad, RefusesWhatIsNotASmallRegularTextFile) {
  testing_support::TempDir dir;
  const std::filesystem::path atCap = dir.path() / "at-cap.txt";
  const std::filesystem::path overCap = dir.path() / "over-cap.txt";
  const std::filesystem::path binary = dir.path() / "binary.txt";
  for (const auto& [path, size] :
       {std::pair{atCap, InputScript::kMaxBytes}, std::pair{overCap, InputScript::kMaxBytes + 1}}) {
    std::string text(size, ' ');
    text[0] = '#';
    std::ofstream(path, std::ios::binary) << text;
  }
  std::ofstream(binary, std::ios::binary)
      << std::string("1 tap 5 5\n\x01\xff\x1b[31m tap\x00 1 2\n", 27);

  struct Case {
    std::filesystem::path path;
    bool loads;
    const char* message;  // a part of the error's message
  };
  const Case cases[] = {
      {atCap, true, ""},
      {overCap, false, "larger than"},
      {dir.path(), false, "not a regular file"},
      {"/dev/zero", false, "not a regular file"},
      {dir.path() / "missing.txt", false, "cannot open"},
      {binary, false, "line 2: \"\\x01\\xff\\x1b[31m tap\\x00 1 2\""},
  };
  for (const Case& c : cases) {
    auto script = InputScript::Load(c.path.string());
    EXPECT_EQ(script.ok(), c.loads) << c.path;
    if (!c.loads && !script.ok()) {
      EXPECT_NE(script.error().message.find(c.message), std::string::npos)
          << script.error().message;
      EXPECT_TRUE(PrintableAscii(script.error().message)) << c.path;
    }
  }
}

// A tree with a panel of two buttons, and a player stepped frame by frame against it.
class InputPlayerTest : public ::testing::Test {
 protected:
  struct Routed {
    int64_t frame;
    Kind kind;
    Vec2 canvas;
  };

  InputPlayerTest() : tree_({750, 1334}) {
    panel_ = tree_.canvas()->AddChild("Panel");
    panel_->SetSizeDelta({600, 400});
    for (const char* name : {"okBT", "closeBT"}) {
      Node* button = panel_->AddChild(name);
      button->SetSizeDelta({100, 60});
      button->SetAnchoredPosition({name[0] == 'o' ? -150.0f : 150.0f, -100});
      button->AddComponent<Mask>();  // any component: the player looks at nodes only
    }
  }

  void Play(const std::string& text) {
    auto script = InputScript::Parse(text);
    ASSERT_TRUE(script.ok()) << script.error().message;
    player_ = InputPlayer(script.value());
  }

  // Steps the given frames; stops at the first error, which it returns.
  std::string Run(int64_t from, int64_t to) {
    for (int64_t frame = from; frame <= to; ++frame) {
      std::string error;
      const bool ok = player_.Step(
          frame, tree_.canvas(),
          [&](const PointerAction& a) {
            routed_.push_back({frame, a.kind, a.canvas});
          },
          &error);
      if (!ok) {
        return error;
      }
    }
    return {};
  }

  UiTree tree_;
  Node* panel_ = nullptr;
  InputPlayer player_;
  std::vector<Routed> routed_;
};

TEST_F(InputPlayerTest, TapsTheCentreOfTheNodeAPathNames) {
  Play("1 tap @Panel/okBT\n2 tap @closeBT\n3 tap 375 667\n");
  EXPECT_EQ(Run(1, 3), "");
  ASSERT_EQ(routed_.size(), 3u);
  EXPECT_EQ(routed_[0].frame, 1);
  EXPECT_EQ(routed_[0].canvas, (Vec2{-150, -100}));
  EXPECT_EQ(routed_[1].canvas, (Vec2{150, -100}));
  EXPECT_EQ(routed_[2].canvas, (Vec2{0, 0}));
}

// Typing goes to the focused field; without one the line cannot be played.
TEST_F(InputPlayerTest, TypesIntoTheFocusedFieldOnly) {
  Play("1 type CODE1234\n");
  EXPECT_EQ(Run(1, 1), "input script line 1: no input field has the focus to type into");
  auto* field = panel_->AddChild("field")->AddComponent<InputField>();
  field->ActivateInputField();
  Play("1 type CODE1234\n2 tap @okBT\n");
  EXPECT_EQ(Run(1, 2), "");
  ASSERT_EQ(routed_.size(), 2u);
  EXPECT_EQ(routed_[0].kind, Kind::Type);
  EXPECT_EQ(routed_[1].kind, Kind::Tap);
  field->DeactivateInputField();
}

TEST_F(InputPlayerTest, TapsNeedOneActiveVisibleNode) {
  Node* second = tree_.canvas()->AddChild("Other")->AddChild("okBT");
  second->SetSizeDelta({50, 50});
  struct Case {
    const char* script;
    std::function<void()> arrange;
    const char* error;  // a part of the message; "" when the tap goes through
  };
  const Case cases[] = {
      {"1 tap @okBT\n", [] {},
       "line 1: \"@okBT\" names 2 active, visible nodes: Panel/okBT, Other/okBT"},
      {"1 tap @okBT\n", [&] { second->SetActive(false); }, ""},
      {"1 tap @kBT\n", [] {}, "line 1: no active, visible node at \"@kBT\""},
      {"1 tap @Panel/okBT\n", [&] { panel_->SetActive(false); }, "no active, visible node"},
      // Off the canvas, or clipped away by a mask, a player cannot see it.
      {"1 tap @Panel/okBT\n",
       [&] {
         panel_->SetAnchoredPosition({0, 2000});
       },
       "no active, visible node"},
      {"1 tap @Panel/okBT\n",
       [&] {
         panel_->AddComponent<Mask>()->node()->SetSizeDelta({10, 10});
       },
       "no active, visible node"},
      {"1 tap @Panel/okBT\n", [&] { panel_->Find("okBT")->SetScale(0); },
       "no active, visible node"},
      // A holder without an area shows what it holds.
      {"1 tap @Holder\n",
       [&] {
         Node* holder = tree_.canvas()->AddChild("Holder");
         holder->SetSizeDelta({0, 0});
         holder->AddChild("inside");
       },
       ""},
  };
  for (const Case& c : cases) {
    routed_.clear();
    c.arrange();
    Play(c.script);
    const std::string error = Run(1, 1);
    if (*c.error == '\0') {
      EXPECT_EQ(error, "") << c.script;
      EXPECT_EQ(routed_.size(), 1u) << c.script;
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      EXPECT_TRUE(routed_.empty()) << c.script;
    }
  }
}

TEST_F(InputPlayerTest, AwaitHoldsTheRestAndItsFramesCountFromTheResume) {
  Node* dialog = tree_.canvas()->AddChild("Dialog");
  dialog->SetActive(false);
  Play("2 tap 375 667\nawait @Dialog 50\n1 tap @okBT\n3 up 10 10\nawait @Panel\n1 down 0 0\n");
  EXPECT_EQ(Run(1, 9), "");
  ASSERT_EQ(routed_.size(), 1u);
  EXPECT_EQ(routed_[0].frame, 2);
  dialog->SetActive(true);  // seen in frame 10, which is frame 1 of the lines after the await
  EXPECT_EQ(Run(10, 13), "");
  ASSERT_EQ(routed_.size(), 4u);
  EXPECT_EQ(routed_[1].frame, 10);
  EXPECT_EQ(routed_[1].kind, Kind::Tap);
  EXPECT_EQ(routed_[2].frame, 12);
  EXPECT_EQ(routed_[2].kind, Kind::Up);
  // The second await starts after the frame of the up, finds the panel at once and resumes.
  EXPECT_EQ(routed_[3].frame, 13);
  EXPECT_FALSE(player_.awaiting());
}

TEST_F(InputPlayerTest, AwaitFailsAfterItsFramesNamingThePath) {
  struct Case {
    const char* script;
    int64_t failsAt;
  };
  const Case cases[] = {{"await @Missing/okBT 5\n", 5},
                        {"3 tap 1 1\nawait @Missing/okBT 5\n", 3 + 5},
                        {"await @Missing/okBT\n", InputScript::kDefaultAwaitFrames}};
  for (const Case& c : cases) {
    Play(c.script);
    EXPECT_EQ(Run(1, c.failsAt - 1), "") << c.script;
    EXPECT_TRUE(player_.awaiting());
    EXPECT_NE(player_.AwaitDescription().find("ended while awaiting \"@Missing/okBT\""),
              std::string::npos);
    const std::string error = Run(c.failsAt, c.failsAt);
    EXPECT_NE(error.find("\"@Missing/okBT\" was not active and visible within"), std::string::npos)
        << c.script << ": " << error;
    // A stopped player plays nothing more and keeps its error.
    EXPECT_EQ(Run(c.failsAt + 1, c.failsAt + 1), error);
  }
}

TEST_F(InputPlayerTest, AwaitOnSeveralNodesIsAnError) {
  tree_.canvas()->AddChild("Second")->AddChild("closeBT");
  Play("await @closeBT\n");
  EXPECT_NE(Run(1, 1).find("names 2 active, visible nodes: Panel/closeBT, Second/closeBT"),
            std::string::npos);
}

// An await of a going holds while the node shows (one of several counts) and fails naming it.
TEST_F(InputPlayerTest, AwaitOfAGoingHoldsWhileTheNodeShows) {
  Node* overlay = tree_.canvas()->AddChild("Loading")->AddChild("blocker");
  Play("await !@blocker 20\n2 tap 5 5\n");
  EXPECT_EQ(Run(1, 4), "");
  EXPECT_TRUE(routed_.empty());
  Node* second = tree_.canvas()->AddChild("Other")->AddChild("blocker");
  overlay->SetActive(false);
  EXPECT_EQ(Run(5, 6), "");
  EXPECT_TRUE(routed_.empty()) << "another node at the path still shows";
  second->SetActive(false);  // gone in frame 7, the lines' frame 1
  EXPECT_EQ(Run(7, 8), "");
  ASSERT_EQ(routed_.size(), 1u);
  EXPECT_EQ(routed_[0].frame, 8);

  overlay->SetActive(true);
  Play("await !@blocker 5\n");
  EXPECT_EQ(Run(1, 4), "");
  EXPECT_NE(player_.AwaitDescription().find("awaiting \"!@blocker\""), std::string::npos);
  EXPECT_NE(Run(5, 5).find("\"!@blocker\" was still active and visible after 5 frames"),
            std::string::npos);
}

}  // namespace
}  // namespace platform
