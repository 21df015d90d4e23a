#pragma once

#include <string>
#include <vector>

#include "platform/screen/text.h"

namespace sdk {

// A text whose link markup (<a href=ADDRESS>TEXT</a>, the address without spaces or line
// breaks) is drawn as the link's text in blue. SetText takes the raw text; the links found are
// kept with their place in the drawn text (character indices of the link text, colour tags not
// counted). Main thread.
class ZylLinkText : public platform::Text {
 public:
  struct Link {
    std::string name;  // the address
    int startIndex = 0;
    int endIndex = 0;  // the last character of the link text
  };

  void SetText(std::string raw);
  const std::string& rawText() const { return raw_; }
  const std::vector<Link>& links() const { return links_; }

  // The drawn form of raw, filling links.
  static std::string GetOutputText(const std::string& raw, std::vector<Link>* links);

 private:
  std::string raw_;
  std::vector<Link> links_;
};

}  // namespace sdk
