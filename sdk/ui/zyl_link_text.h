#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/screen/geometry.h"
#include "platform/screen/text.h"

namespace sdk {

// A text whose link markup (<a href=ADDRESS>TEXT</a>, the address without spaces or line
// breaks) is drawn as the link's text in blue and can be tapped. SetText takes the raw text; the
// links found are kept with their place in the drawn text. A tap on a link raises onHrefClick
// with its address; while the component is enabled its own handler logs the address and opens
// it in the SDK's web view when it is an http or https address (any other is refused with an
// error in the log). Main thread.
class ZylLinkText : public platform::Text {
 public:
  struct ZylLinkInfo {
    std::string name;  // the address
    // The link text's first and last character in the drawn text (colour tags not counted;
    // this text has no vertex mesh to count in).
    int startIndex = 0;
    int endIndex = 0;
    // One rectangle per line the link occupies, in the node's local units; filled from the
    // present layout by UpdateBoxes.
    std::vector<platform::Rect> boxes;
  };
  using Link = ZylLinkInfo;
  using HrefClickEvent = std::vector<std::function<void(const std::string& address)>>;

  ZylLinkText();

  void SetText(std::string raw);
  const std::string& rawText() const { return raw_; }
  const std::vector<ZylLinkInfo>& links() const { return m_HrefInfos; }
  HrefClickEvent& onHrefClick() { return m_OnHrefClick; }

  // The drawn form of raw, filling links (without boxes).
  static std::string GetOutputText(const std::string& raw, std::vector<Link>* links);
  // Lays the links' boxes out over the text as it is drawn now.
  void UpdateBoxes();
  // The address of the link at a point of the canvas, or "" for none.
  std::string HrefAt(platform::Vec2 canvasPoint);

  unsigned HandledPointerEvents() const override {
    return platform::kPointerDown | platform::kPointerUp | platform::kPointerClick;
  }
  void OnPointerClick(const platform::PointerEvent& e) override;

 private:
  std::string raw_;
  std::vector<ZylLinkInfo> m_HrefInfos;
  HrefClickEvent m_OnHrefClick;
};

}  // namespace sdk
