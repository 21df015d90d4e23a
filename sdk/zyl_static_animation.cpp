#include "sdk/zyl_static.h"

#include "platform/outside/skeletal_animation.h"
#include "platform/screen/node.h"

namespace sdk {

bool ZylStatic::startAnimation(platform::Node* node, const std::string& name, float timeScale) {
  auto* skeleton = node != nullptr ? node->GetComponent<platform::SkeletalAnimation>() : nullptr;
  if (skeleton == nullptr || !skeleton->SetAnimation(0, name, skeleton->loop())) {
    return false;
  }
  skeleton->SetTimeScale(timeScale);
  return true;
}

}  // namespace sdk
