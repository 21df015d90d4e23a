#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_support {

// A UI tree written by `farm --dump-tree` (platform/screen/tree_dump.h), read back for checks.
// Nodes are named by path as input scripts name them: the full path from the canvas or its end.
class TreeDump {
 public:
  using Node = nlohmann::json;

  // nullopt with *error when the file is missing or is no dump.
  static std::optional<TreeDump> Load(const std::filesystem::path& file, std::string* error);

  int64_t frame() const { return dump_["frame"].get<int64_t>(); }
  const Node& canvas() const { return dump_["canvas"]; }
  // Every node the path names, in drawing order.
  std::vector<const Node*> FindAll(std::string_view path) const;
  // The one node the path names, or nullptr (none, or several; *why says which when given).
  const Node* Find(std::string_view path, std::string* why = nullptr) const;
  // The one node the path names that a player can see (as "tap @PATH" picks it), or nullptr.
  const Node* FindVisible(std::string_view path) const;

  // Whether a visible node is at the path; the text at the path ("" when none).
  bool IsVisible(std::string_view path) const { return FindVisible(path) != nullptr; }
  std::string TextAt(std::string_view path) const;
  // Every path of the dump with its visibility, one a line, for failure messages.
  std::string Outline() const;

 private:
  explicit TreeDump(nlohmann::json dump) : dump_(std::move(dump)) {}
  nlohmann::json dump_;
};

}  // namespace testing_support
