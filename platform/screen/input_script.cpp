#include "platform/screen/input_script.h"

#include <fstream>
#include <sstream>

namespace platform {

ResourceResult<InputScript> InputScript::Parse(std::string_view text) {
  InputScript script;
  std::istringstream in{std::string(text)};
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') {
      continue;
    }
    std::istringstream fields(line);
    InputAction action;
    std::string verb;
    std::string rest;
    if (!(fields >> action.frame >> verb >> action.design.x >> action.design.y) ||
        (fields >> rest) || action.frame < 1) {
      return ResourceResult<InputScript>::Fail(
          ResourceError::kBadFormat, "input script line " + std::to_string(number) + ": " + line);
    }
    if (verb == "tap") {
      action.kind = InputAction::Kind::Tap;
    } else if (verb == "down") {
      action.kind = InputAction::Kind::Down;
    } else if (verb == "move") {
      action.kind = InputAction::Kind::Move;
    } else if (verb == "up") {
      action.kind = InputAction::Kind::Up;
    } else {
      return ResourceResult<InputScript>::Fail(
          ResourceError::kBadFormat,
          "input script line " + std::to_string(number) + ": unknown action " + verb);
    }
    script.actions_.push_back(action);
  }
  return ResourceResult<InputScript>::Ok(std::move(script));
}

ResourceResult<InputScript> InputScript::Load(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return ResourceResult<InputScript>::Fail(ResourceError::kNotFound,
                                             "cannot open input script " + file);
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str());
}

std::vector<InputAction> InputScript::ActionsAt(int64_t frame) const {
  std::vector<InputAction> out;
  for (const auto& a : actions_) {
    if (a.frame == frame) {
      out.push_back(a);
    }
  }
  return out;
}

}  // namespace platform
