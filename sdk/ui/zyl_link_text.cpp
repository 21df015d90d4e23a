/*
 * Turns link markup into blue text and maps taps back to addresses. SetText rewrites the raw
 * string and records where the links fall as character indexes. A tap goes through HrefAt, which
 * turns those indexes into rectangles from the current layout and finds the address under the
 * point. The indexes and the string given to the base text come from the same pass and are only
 * valid together.
 */
#include "sdk/ui/zyl_link_text.h"

#include <algorithm>
#include <regex>

#include "platform/outside/web_view.h"
#include "platform/screen/node.h"
#include "platform/screen/utf8.h"
#include "sdk/host/sdk_log.h"
#include "sdk/zyl_web_view.h"

namespace sdk {
namespace {

// The link text is matched lazily, so two links in a row stay two matches instead of running on to
// the last closing tag.
const std::regex& HrefPattern() {
  // A dot also matches a line break in the link text (the single-line form).
  static const std::regex pattern(R"(<a href=([^>\n\s]+)>([\s\S]*?)(</a>))");
  return pattern;
}

}  // namespace

ZylLinkText::ZylLinkText() {
  SetRaycastTarget(true);
  m_OnHrefClick.push_back([this](const std::string& address) {
    if (!enabled()) {
      return;
    }
    SdkLog::Log("超链接信息：" + address);
    // Link text comes from tables and servers: only web pages open, never another scheme.
    if (!platform::IsWebAddress(address)) {
      SdkLog::Error("超链接不是网页地址，不打开：" + address);
      return;
    }
    ZylWebView::LoadURL(address);
  });
}

std::string ZylLinkText::GetOutputText(const std::string& raw, std::vector<Link>* links) {
  links->clear();
  std::string out;
  int drawn = 0;  // characters appended so far, without the colour tags
  size_t last = 0;
  for (auto it = std::sregex_iterator(raw.begin(), raw.end(), HrefPattern());
       it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    const std::string before = raw.substr(last, static_cast<size_t>(m.position()) - last);
    out += before;
    drawn += static_cast<int>(platform::Utf8Length(before));
    const std::string label = m[2].str();
    const int length = static_cast<int>(platform::Utf8Length(label));
    // Indexes count characters, not bytes. With two characters before a link whose text is "cd",
    // drawn is 2 here, so the link spans 2 to 3 and drawn moves on to 4.
    links->push_back({m[1].str(), drawn, drawn + length - 1, {}});
    out += "<color=blue>" + label + "</color>";
    drawn += length;
    last = static_cast<size_t>(m.position() + m.length());
  }
  out += raw.substr(last);
  return out;
}

void ZylLinkText::SetText(std::string raw) {
  raw_ = std::move(raw);
  platform::Text::SetText(GetOutputText(raw_, &m_HrefInfos));
}

void ZylLinkText::UpdateBoxes() {
  const std::vector<platform::Rect> chars = CharacterBoxes();
  for (ZylLinkInfo& link : m_HrefInfos) {
    link.boxes.clear();
    if (link.startIndex < 0 || static_cast<size_t>(link.startIndex) >= chars.size()) {
      continue;
    }
    platform::Rect box = chars[static_cast<size_t>(link.startIndex)];
    // The end is clamped to the characters that were laid out; size() - 1 cannot wrap, since the
    // check above has ruled out an empty list.
    const size_t end = std::min(chars.size() - 1, static_cast<size_t>(std::max(link.endIndex, 0)));
    for (size_t i = static_cast<size_t>(link.startIndex) + 1; i <= end; ++i) {
      const platform::Rect& c = chars[i];
      // A box that starts at x 200 is closed when the next character is at x 0, and a second box
      // starts there.
      if (c.x < box.x) {
        link.boxes.push_back(box);  // the link went on in a new line
        box = c;
        continue;
      }
      const float xMax = std::max(box.xMax(), c.xMax());
      const float yMin = std::min(box.y, c.y);
      const float yMax = std::max(box.yMax(), c.yMax());
      box = {box.x, yMin, xMax - box.x, yMax - yMin};
    }
    link.boxes.push_back(box);
  }
}

std::string ZylLinkText::HrefAt(platform::Vec2 canvasPoint) {
  // Rebuilt for each query, so the hit test follows the layout of the moment and not the one at
  // SetText.
  UpdateBoxes();
  const platform::Vec2 local = node()->WorldToLocal(canvasPoint);
  for (const ZylLinkInfo& link : m_HrefInfos) {
    for (const platform::Rect& box : link.boxes) {
      if (box.width > 0 && box.Contains(local)) {
        return link.name;
      }
    }
  }
  return "";
}

void ZylLinkText::OnPointerClick(const platform::PointerEvent& e) {
  const std::string address = HrefAt(e.position);
  if (address.empty()) {
    return;
  }
  const HrefClickEvent listeners = m_OnHrefClick;  // a listener may change the list
  for (const auto& listener : listeners) {
    listener(address);
  }
}

}  // namespace sdk
