#pragma once

#include <optional>
#include <string>

namespace sdk {

// Text resources by path ("CSV/translate_sdk"), as the engine's resource loader serves them.
// Main thread only.
class TextResources {
 public:
  virtual ~TextResources() = default;
  virtual std::optional<std::string> ReadText(const std::string& path) = 0;
};

// The engine's resources folder (.csv and .txt files).
class EngineResources : public TextResources {
 public:
  std::optional<std::string> ReadText(const std::string& path) override;
};

}  // namespace sdk
