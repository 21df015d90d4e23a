#include "sdk/host/text_resources.h"

#include "platform/screen/resources.h"

namespace sdk {

std::optional<std::string> EngineResources::ReadText(const std::string& path) {
  auto text = platform::Resources::ReadText(path);
  if (!text) {
    return std::nullopt;
  }
  return text.value();
}

}  // namespace sdk
