#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/screen/geometry.h"

namespace platform {
class Node;
class Text;
}  // namespace platform

namespace sdk {

// View helpers: instances of UI templates, summed positions, text sizing; and query decoding.
// Main thread.
class ZylStatic {
 public:
  // A new instance of the UI template under parent, local scale 1, at local position 0 (or at
  // anchored position (x, y)); nullptr when there is no such template.
  static platform::Node* InstantiateToParent(std::string_view templatePath, platform::Node* parent);
  static platform::Node* InstantiateToParent(std::string_view templatePath, platform::Node* parent,
                                             float x, float y);
  // The node's local position plus its parents' summed positions.
  static platform::Vec2 positionBase(const platform::Node* node);
  // Sets the font size (when above 0), the width widthMax and the text; then the width becomes
  // min(widthMax, preferred width) when widthMin is set, and the height the preferred height.
  static void SetTextAndLimitWidth(platform::Text* text, const std::string& s, float widthMax,
                                   bool widthMin, int fontSize);
  // The same with the axes exchanged.
  static void SetTextAndLimitHeigth(platform::Text* text, const std::string& s, float heightMax,
                                    bool heigthMin, int fontSize);
  // Limits of 0 or less count as unset.
  static void refreshSizeWithLimit(platform::Text* text, float limitX, float limitY);
  // Starts the named animation of the node's skeleton on track 0 with the skeleton's loop
  // setting, at that time scale; false when the node has no skeleton or the skeleton no such
  // animation (then nothing changes).
  static bool startAnimation(platform::Node* node, const std::string& name, float timeScale);

  // The query of uri (after "?", up to "#") split at "&" and ";", each piece at "="; values of
  // a repeated key joined with ",". Values stay percent-encoded.
  static std::map<std::string, std::string> DecodeQueryParameters(const std::string& uri);
};

}  // namespace sdk
