#include "platform/screen/tree_dump.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/screen/button.h"
#include "platform/screen/image.h"
#include "platform/screen/resource_cache.h"
#include "platform/screen/text.h"
#include "platform/screen/ui_tree.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

TEST(TreeDump, GivesWhatAPlayerWouldSeeOfEachNode) {
  UiTree tree({750, 1334});
  Node* panel = tree.canvas()->AddChild("Panel");
  panel->SetSizeDelta({400, 200});
  panel->SetAnchoredPosition({-100, 300});  // centre at design (275, 367)
  panel->AddComponent<Image>()->SetColor(Color::Rgba8(255, 128, 0, 64));
  Node* title = panel->AddChild("title");
  title->AddComponent<Text>()->SetText("<size=40>Hello</size>");
  Node* ok = panel->AddChild("okBT");
  auto* image = ok->AddComponent<Image>();
  image->SetSprite(ResourceCache::Load("Prefabs/Sprite/UI/button").value()->sprite());
  ok->AddComponent<Button>()->SetInteractable(false);
  Node* hidden = panel->AddChild("hidden");
  hidden->SetActive(false);
  hidden->AddChild("inside");
  Node* away = tree.canvas()->AddChild("away");
  away->SetAnchoredPosition({0, 2000});

  const Json dump = DumpTree(tree.canvas(), 7);
  EXPECT_EQ(dump["frame"], 7);
  const Json& canvas = dump["canvas"];
  EXPECT_EQ(canvas["name"], "Canvas");
  EXPECT_EQ(canvas["path"], "");
  ASSERT_EQ(canvas["children"].size(), 2u);
  const Json& p = canvas["children"][0];
  EXPECT_EQ(p["path"], "Panel");
  EXPECT_EQ(p["rect"], (Json{{"x", 75}, {"y", 267}, {"width", 400}, {"height", 200}}));
  EXPECT_EQ(p["color"], "#FF800040");
  EXPECT_FALSE(p.contains("text"));
  EXPECT_EQ(p["sprite"], "");
  const Json& t = p["children"][0];
  EXPECT_EQ(t["path"], "Panel/title");
  EXPECT_EQ(t["text"], "<size=40>Hello</size>");
  const Json& b = p["children"][1];
  EXPECT_EQ(b["sprite"], "Prefabs/Sprite/UI/button");
  EXPECT_EQ(b["interactable"], false);
  EXPECT_EQ(b["visible"], true);
  const Json& h = p["children"][2];
  EXPECT_EQ(h["active"], false);
  EXPECT_EQ(h["visible"], false);
  EXPECT_EQ(h["children"][0]["active"], true);
  EXPECT_EQ(h["children"][0]["activeInHierarchy"], false);
  EXPECT_EQ(h["children"][0]["path"], "Panel/hidden/inside");
  const Json& a = canvas["children"][1];
  EXPECT_EQ(a["activeInHierarchy"], true);
  EXPECT_EQ(a["visible"], false);  // off the canvas
}

TEST(TreeDump, WritesJsonEvenForTextThatIsNoUtf8) {
  testing_support::TempDir dir;
  UiTree tree({750, 1334});
  tree.canvas()->AddChild("bad")->AddComponent<Text>()->SetText(
      "a\xff"
      "b");
  std::string error;
  ASSERT_TRUE(WriteTreeDump(tree.canvas(), 1, (dir.path() / "tree.json").string(), &error));
  std::ifstream in(dir.path() / "tree.json");
  const Json read = Json::parse(in);
  EXPECT_EQ(read["canvas"]["children"][0]["text"],
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_FALSE(WriteTreeDump(tree.canvas(), 1, (dir.path() / "no/tree.json").string(), &error));
  EXPECT_NE(error.find("no/tree.json"), std::string::npos);
}

}  // namespace
}  // namespace platform
