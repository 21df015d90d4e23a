#include "tests/support/tree_dump_reader.h"

#include <fstream>

namespace testing_support {
namespace {

bool EndsWithPath(std::string_view full, std::string_view path) {
  if (path.empty() || full.size() < path.size() || full.substr(full.size() - path.size()) != path) {
    return false;
  }
  return full.size() == path.size() || full[full.size() - path.size() - 1] == '/';
}

void Collect(const TreeDump::Node& node, std::string_view path, bool visibleOnly,
             std::vector<const TreeDump::Node*>* out) {
  for (const auto& child : node["children"]) {
    if (EndsWithPath(child["path"].get<std::string>(), path) &&
        (!visibleOnly || child["visible"].get<bool>())) {
      out->push_back(&child);
    }
    Collect(child, path, visibleOnly, out);
  }
}

void Outline(const TreeDump::Node& node, std::string* out) {
  for (const auto& child : node["children"]) {
    *out += child["path"].get<std::string>();
    *out += child["visible"].get<bool>() ? "" : " (not visible)";
    if (child.contains("text")) {
      *out += " \"" + child["text"].get<std::string>() + "\"";
    }
    *out += "\n";
    Outline(child, out);
  }
}

}  // namespace

std::optional<TreeDump> TreeDump::Load(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *error = "no tree dump at " + file.string();
    return std::nullopt;
  }
  nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
  if (dump.is_discarded() || !dump.contains("frame") || !dump.contains("canvas")) {
    *error = file.string() + " is no tree dump";
    return std::nullopt;
  }
  return TreeDump(std::move(dump));
}

std::vector<const TreeDump::Node*> TreeDump::FindAll(std::string_view path) const {
  std::vector<const Node*> found;
  Collect(canvas(), path, false, &found);
  return found;
}

const TreeDump::Node* TreeDump::Find(std::string_view path, std::string* why) const {
  const auto found = FindAll(path);
  if (found.size() != 1 && why != nullptr) {
    *why = std::to_string(found.size()) + " nodes at " + std::string(path);
  }
  return found.size() == 1 ? found.front() : nullptr;
}

const TreeDump::Node* TreeDump::FindVisible(std::string_view path) const {
  std::vector<const Node*> found;
  Collect(canvas(), path, true, &found);
  return found.size() == 1 ? found.front() : nullptr;
}

std::string TreeDump::TextAt(std::string_view path) const {
  const Node* node = Find(path);
  return node != nullptr && node->contains("text") ? (*node)["text"].get<std::string>() : "";
}

std::string TreeDump::Outline() const {
  std::string out;
  testing_support::Outline(canvas(), &out);
  return out;
}

}  // namespace testing_support
