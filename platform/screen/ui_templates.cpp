#include "platform/screen/ui_templates.h"

#include <map>

namespace platform {
namespace {

std::map<std::string, UiTemplates::Builder, std::less<>>& Registry() {
  static std::map<std::string, UiTemplates::Builder, std::less<>> registry;
  return registry;
}

}  // namespace

void UiTemplates::Register(std::string path, Builder builder) {
  Registry()[std::move(path)] = std::move(builder);
}

bool UiTemplates::Has(std::string_view path) {
  return Registry().find(path) != Registry().end();
}

Node* UiTemplates::Instantiate(std::string_view path, Node* parent) {
  auto it = Registry().find(path);
  if (it == Registry().end() || parent == nullptr) {
    return nullptr;
  }
  Builder builder = it->second;  // a builder may register more templates
  return builder(parent);
}

void UiTemplates::Clear() {
  Registry().clear();
}

}  // namespace platform
