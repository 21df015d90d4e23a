#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

class Node;

// UI templates: builders registered under resource paths ("Prefabs/UI/GlobalUI", "ZylLoading")
// that create a node tree under a parent. Registering a path again replaces its builder. Main
// thread only.
class UiTemplates {
 public:
  // Builds the template's nodes as children of parent and returns the template's root node.
  using Builder = std::function<Node*(Node* parent)>;

  static void Register(std::string path, Builder builder);
  static bool Has(std::string_view path);
  // The new instance's root, or nullptr when no template is registered under the path.
  static Node* Instantiate(std::string_view path, Node* parent);
  static void Clear();
};

}  // namespace platform
