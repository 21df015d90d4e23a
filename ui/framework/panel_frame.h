#pragma once

#include <string>

#include "platform/screen/geometry.h"
#include "platform/screen/node.h"
#include "ui/framework/base_ui.h"

namespace platform {
class Text;
}  // namespace platform

namespace ui {

// The common body of a panel template, as every game panel lays it out: the root stretched over
// the registry's canvas, a dimmed backdrop that closes the panel ("closeMaskBT"), the framed body
// ("content") with the title on a ribbon at its top ("titleText") and a close button at its
// upper-right corner ("closeBT"). Parts are optional by the flags.
struct PanelFrame {
  platform::Node* root = nullptr;
  sdk::ZylButton* closeMaskBT = nullptr;
  platform::Node* content = nullptr;
  platform::Text* titleText = nullptr;
  sdk::ZylButton* closeBT = nullptr;
};

struct PanelFrameOptions {
  bool backdrop = true;     // the dimmed backdrop button
  bool closeButton = true;  // the close button at the corner
  bool title = true;        // the title ribbon
};

PanelFrame BuildPanelFrame(platform::Node* parent, std::string name, platform::Vec2 size,
                           platform::Vec2 position = {}, PanelFrameOptions options = {});

// Adds the panel component T to the frame's root and gives it the frame's parts.
template <class T>
T* AttachPanel(const PanelFrame& frame) {
  T* panel = frame.root->AddComponent<T>();
  panel->closeBT = frame.closeBT;
  panel->closeMaskBT = frame.closeMaskBT;
  panel->content = frame.content;
  panel->titleText = frame.titleText;
  return panel;
}

}  // namespace ui
