#include "sdk/ui/zyl_link_text.h"

#include <regex>

#include "platform/screen/utf8.h"

namespace sdk {

std::string ZylLinkText::GetOutputText(const std::string& raw, std::vector<Link>* links) {
  static const std::regex pattern(R"(<a href=([^>\n\s]+)>(.*?)</a>)");
  links->clear();
  std::string out;
  int drawn = 0;  // characters appended so far, without the colour tags
  auto begin = std::sregex_iterator(raw.begin(), raw.end(), pattern);
  size_t last = 0;
  for (auto it = begin; it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    const std::string before = raw.substr(last, static_cast<size_t>(m.position()) - last);
    out += before;
    drawn += static_cast<int>(platform::Utf8Length(before));
    const std::string label = m[2].str();
    const int length = static_cast<int>(platform::Utf8Length(label));
    links->push_back({m[1].str(), drawn, drawn + length - 1});
    out += "<color=blue>" + label + "</color>";
    drawn += length;
    last = static_cast<size_t>(m.position() + m.length());
  }
  out += raw.substr(last);
  return out;
}

void ZylLinkText::SetText(std::string raw) {
  raw_ = std::move(raw);
  platform::Text::SetText(GetOutputText(raw_, &links_));
}

}  // namespace sdk
