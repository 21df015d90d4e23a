#include "tests/sdk/sdk_world.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/screen/input_field.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "platform/screen/tween.h"
#include "sdk/zyl_overlay_layer.h"
#include "sdk/zyl_sdk_http.h"

namespace sdk_test {
namespace {

void Collect(platform::Node* node, const std::string& path, std::string_view wanted,
             std::vector<platform::Node*>* found) {
  if (!node->activeSelf()) {
    return;
  }
  const std::string mine = path.empty() ? node->name() : path + "/" + node->name();
  const std::string w(wanted);
  if (mine == w ||
      (mine.size() > w.size() && mine.compare(mine.size() - w.size(), w.size(), w) == 0 &&
       mine[mine.size() - w.size() - 1] == '/')) {
    found->push_back(node);
  }
  for (int i = 0; i < node->childCount(); ++i) {
    Collect(node->child(i), mine, wanted, found);
  }
}

}  // namespace

SdkWorld::SdkWorld() {
  sdk::ZylOverlayLayer::SetCanvas(tree.canvas());
}

SdkWorld::~SdkWorld() {
  sdk::ZylOverlayLayer::SetCanvas(nullptr);
  platform::Tweens::KillAll();
}

void SdkWorld::Frame(double dt) {
  Step(dt, true);
}

void SdkWorld::Step(double dt, bool deliverReplies) {
  now_ += dt;
  platform::FrameTime time;
  time.deltaTime = dt;
  time.unscaledDeltaTime = dt;
  time.time = now_;
  time.unscaledTime = now_;
  time.frameCount = ++frames_;
  tree.Update(time);
  platform::Tweens::Update(static_cast<float>(dt));
  if (deliverReplies) {
    sdk::ZylSDKHttp::Step(dt);
  }
  platform::Node::FlushDestroyed();
  tree.Layout();
}

bool SdkWorld::RunUntil(const std::function<bool()>& done, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Frame();
  }
  return true;
}

platform::Node* SdkWorld::Find(std::string_view path) const {
  std::vector<platform::Node*> found;
  Collect(tree.canvas(), "", path, &found);
  return found.size() == 1 ? found.front() : nullptr;
}

bool SdkWorld::Visible(std::string_view path) const {
  platform::Node* node = Find(path);
  return node != nullptr && node->activeInHierarchy();
}

void SdkWorld::Tap(std::string_view path) {
  platform::Node* node = Find(path);
  ASSERT_NE(node, nullptr) << "no node " << path;
  ASSERT_TRUE(node->activeInHierarchy()) << path << " is hidden";
  tree.Layout();
  const platform::Vec2 centre = node->LocalToWorld().Apply(node->rect().center());
  tree.pointers().Down(0, centre, centre);
  tree.pointers().Up(0, centre, centre);
  // The tap's own frame answers nothing: what the tap started is answered in a later frame, so a
  // test sees its loading open however fast the server replies.
  Step(1.0 / 60, false);
}

void SdkWorld::Type(std::string_view path, const std::string& text) {
  platform::Node* node = Find(path);
  ASSERT_NE(node, nullptr) << "no node " << path;
  auto* field = node->GetComponent<platform::InputField>();
  ASSERT_NE(field, nullptr) << path << " is not an input";
  field->SetText(text);
}

std::string SdkWorld::TextAt(std::string_view path) const {
  platform::Node* node = Find(path);
  auto* text = node != nullptr ? node->GetComponent<platform::Text>() : nullptr;
  return text != nullptr ? text->text() : "";
}

}  // namespace sdk_test
