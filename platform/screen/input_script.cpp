#include "platform/screen/input_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/screen/input_field.h"
#include "platform/screen/node.h"
#include "platform/screen/node_path.h"
#include "platform/screen/stage.h"

namespace platform {
namespace {

// Far beyond any run, small enough that frame sums never overflow.
constexpr int64_t kMaxFrame = 1'000'000'000;

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> out;
  size_t at = 0;
  while (true) {
    at = line.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) {
      return out;
    }
    const size_t end = std::min(line.find_first_of(" \t", at), line.size());
    out.push_back(line.substr(at, end - at));
    at = end;
  }
}

bool ParseFrame(std::string_view text, int64_t* out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *out);
  return ec == std::errc() && ptr == end && *out >= 1 && *out <= kMaxFrame;
}

bool ParseCoordinate(std::string_view text, float* out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *out);
  return ec == std::errc() && ptr == end && std::isfinite(*out);
}

bool ParseKind(std::string_view verb, InputAction::Kind* kind) {
  using K = InputAction::Kind;
  const std::pair<std::string_view, K> kinds[] = {
      {"tap", K::Tap}, {"down", K::Down}, {"move", K::Move}, {"up", K::Up}, {"type", K::Type}};
  for (const auto& [name, k] : kinds) {
    if (verb == name) {
      *kind = k;
      return true;
    }
  }
  return false;
}

bool ParseTarget(std::string_view field, std::string* path) {
  if (field.size() < 2 || field[0] != '@') {
    return false;
  }
  *path = std::string(field.substr(1));
  return true;
}

// Empty when the line is good, else why it is not.
std::string ParseLine(std::string_view line, InputLine* out) {
  const std::vector<std::string_view> f = Fields(line);
  if (f[0] == "await") {
    out->await = true;
    out->awaitFrames = InputScript::kDefaultAwaitFrames;
    std::string_view target = f.size() >= 2 ? f[1] : std::string_view();
    out->awaitGone = target.starts_with('!');
    if (out->awaitGone) {
      target.remove_prefix(1);
    }
    if (f.size() < 2 || f.size() > 3 || !ParseTarget(target, &out->awaitPath)) {
      return "expected await @PATH [FRAMES] or await !@PATH [FRAMES]";
    }
    if (f.size() == 3 && !ParseFrame(f[2], &out->awaitFrames)) {
      return "the frames of an await are a count from 1 to 1000000000";
    }
    return {};
  }
  InputAction& action = out->action;
  if (!ParseFrame(f[0], &action.frame)) {
    return "a line starts with a frame from 1 to 1000000000, or with await";
  }
  if (f.size() < 2 || !ParseKind(f[1], &action.kind)) {
    return "unknown action";
  }
  if (action.kind == InputAction::Kind::Type) {
    if (f.size() != 3) {
      return "expected FRAME type TEXT";
    }
    action.text = std::string(f[2]);
    return std::all_of(action.text.begin(), action.text.end(),
                       [](char c) { return c > 0x20 && c < 0x7f; })
               ? std::string()
               : "the text of a type line is printable ASCII";
  }
  if (action.kind == InputAction::Kind::Tap && f.size() == 3 && f[2].starts_with('@')) {
    return ParseTarget(f[2], &action.target) ? std::string() : "expected FRAME tap @PATH";
  }
  if (f.size() != 4 || !ParseCoordinate(f[2], &action.design.x) ||
      !ParseCoordinate(f[3], &action.design.y)) {
    return "expected FRAME ACTION X Y";
  }
  return {};
}

ResourceResult<InputScript> LineError(int number, std::string_view line, const std::string& why) {
  return ResourceResult<InputScript>::Fail(
      ResourceError::kBadFormat,
      "input script line " + std::to_string(number) + ": " + QuoteForMessage(line) + ": " + why);
}

}  // namespace

std::string QuoteForMessage(std::string_view text) {
  constexpr size_t kShown = 120;
  static const char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (size_t i = 0; i < text.size() && i < kShown; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c <= 0x7e && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  out += text.size() > kShown ? "\"..." : "\"";
  return out;
}

ResourceResult<InputScript> InputScript::Parse(std::string_view text) {
  InputScript script;
  int number = 0;
  size_t segmentStart = 0;  // the first line after the last await
  auto sortSegment = [&] {
    std::stable_sort(
        script.lines_.begin() + static_cast<std::ptrdiff_t>(segmentStart), script.lines_.end(),
        [](const InputLine& a, const InputLine& b) { return a.action.frame < b.action.frame; });
  };
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') {
      continue;
    }
    InputLine parsed;
    parsed.number = number;
    if (const std::string why = ParseLine(line, &parsed); !why.empty()) {
      return LineError(number, line, why);
    }
    if (parsed.await) {
      sortSegment();
      script.lines_.push_back(std::move(parsed));
      segmentStart = script.lines_.size();
    } else {
      script.lines_.push_back(std::move(parsed));
    }
  }
  sortSegment();
  return ResourceResult<InputScript>::Ok(std::move(script));
}

ResourceResult<InputScript> InputScript::Load(const std::string& file) {
  using R = ResourceResult<InputScript>;
  // Not blocking on a pipe; only a regular file is read, and no more of it than the cap.
  const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return R::Fail(ResourceError::kNotFound, "cannot open input script " + file);
  }
  struct stat info {};
  std::string text;
  std::string problem;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    problem = "input script " + file + " is not a regular file";
  } else {
    text.resize(kMaxBytes + 1);
    size_t got = 0;
    while (got < text.size()) {
      const ssize_t n = read(fd, text.data() + got, text.size() - got);
      if (n < 0) {
        problem = "cannot read input script " + file;
        break;
      }
      if (n == 0) {
        break;
      }
      got += static_cast<size_t>(n);
    }
    text.resize(got);
    if (problem.empty() && got > kMaxBytes) {
      problem = "input script " + file + " is larger than " + std::to_string(kMaxBytes) + " bytes";
    }
  }
  close(fd);
  if (!problem.empty()) {
    return R::Fail(ResourceError::kUnreadable, problem);
  }
  return Parse(text);
}

InputPlayer::InputPlayer(InputScript script) : lines_(script.lines()) {}

std::string InputPlayer::AwaitDescription() const {
  if (!awaiting_) {
    return {};
  }
  const InputLine& line = lines_[next_ - 1];
  return "input script line " + std::to_string(line.number) + ": the run ended while awaiting " +
         QuoteForMessage((line.awaitGone ? "!@" : "@") + line.awaitPath);
}

bool InputPlayer::Step(int64_t frame, Node* canvas,
                       const std::function<void(const PointerAction&)>& route, std::string* error) {
  if (!error_.empty()) {
    *error = error_;
    return false;
  }
  auto fail = [&](const InputLine& line, const std::string& why) {
    error_ = "input script line " + std::to_string(line.number) + ": " + why;
    *error = error_;
    return false;
  };
  while (true) {
    if (awaiting_) {
      const InputLine& line = lines_[next_ - 1];
      if (frame < awaitFrom_) {
        return true;
      }
      std::string ambiguity;
      const bool shown = FindShown(canvas, line.awaitPath, &ambiguity) != nullptr;
      // More than one shown node is still shown for an await of its going.
      if (line.awaitGone ? !shown && ambiguity.empty() : shown) {
        awaiting_ = false;
        base_ = frame - 1;
        continue;
      }
      if (!ambiguity.empty() && !line.awaitGone) {
        return fail(line, QuoteForMessage("@" + line.awaitPath) + " " + ambiguity);
      }
      if (frame - awaitFrom_ + 1 >= line.awaitFrames) {
        return fail(line, QuoteForMessage((line.awaitGone ? "!@" : "@") + line.awaitPath) +
                              (line.awaitGone ? " was still active and visible after "
                                              : " was not active and visible within ") +
                              std::to_string(line.awaitFrames) + " frames");
      }
      return true;
    }
    if (next_ >= lines_.size()) {
      return true;
    }
    const InputLine& line = lines_[next_];
    if (line.await) {
      ++next_;
      awaiting_ = true;
      // Earlier actions of this frame take effect in it: look from the next frame on.
      awaitFrom_ = lastRun_ == frame ? frame + 1 : frame;
      continue;
    }
    if (base_ + line.action.frame > frame) {
      return true;
    }
    ++next_;
    lastRun_ = frame;
    if (line.action.kind == InputAction::Kind::Type) {
      if (InputField::Focused() == nullptr) {
        return fail(line, "no input field has the focus to type into");
      }
      route(PointerAction{line.action.kind, {}, line.action.text});
      continue;
    }
    PointerAction action{line.action.kind, Stage::DesignToCanvas(line.action.design), {}};
    if (!line.action.target.empty()) {
      std::string ambiguity;
      Node* node = FindShown(canvas, line.action.target, &ambiguity);
      if (node == nullptr) {
        const std::string quoted = QuoteForMessage("@" + line.action.target);
        return fail(line, !ambiguity.empty() ? quoted + " " + ambiguity
                                             : "no active, visible node at " + quoted);
      }
      action.canvas = node->LocalToWorld().Apply(node->rect().center());
    }
    route(action);
  }
}

}  // namespace platform
