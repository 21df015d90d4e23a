#include "platform/screen/resource_cache.h"

#include <SDL_image.h>

#include <deque>
#include <map>

#include "platform/screen/audio.h"
#include "platform/screen/ui_templates.h"

namespace platform {
namespace {

struct CacheState {
  std::map<std::string, std::shared_ptr<ResourceRequest>, std::less<>> requests;
  std::deque<std::weak_ptr<ResourceRequest>> waiting;
};

CacheState& State() {
  static CacheState state;
  return state;
}

std::shared_ptr<Material> BuiltInMaterial(std::string_view path) {
  if (path == "Material/Gray") {
    return std::make_shared<Material>(Material{std::string(path), true});
  }
  if (path == "Material/OutLight" || path == "Material/FlowLight") {
    return std::make_shared<Material>(Material{std::string(path), false});
  }
  // Holes: a circle (as many corners as a smooth edge needs at screen sizes) and a hexagon.
  if (path == "Material/CutCircle") {
    return std::make_shared<Material>(Material{std::string(path), false, 64});
  }
  if (path == "Material/CutHexagon") {
    return std::make_shared<Material>(Material{std::string(path), false, 6});
  }
  return nullptr;
}

}  // namespace

Node* Asset::Instantiate(Node* parent) const {
  return kind_ == Kind::Template ? UiTemplates::Instantiate(path_, parent) : nullptr;
}

ResourceResult<std::shared_ptr<const Asset>> ResourceCache::Load(std::string_view path) {
  using Result = ResourceResult<std::shared_ptr<const Asset>>;
  auto asset = std::make_shared<Asset>();
  asset->path_ = std::string(path);
  if (auto material = BuiltInMaterial(path)) {
    asset->kind_ = Asset::Kind::Material;
    asset->material_ = std::move(material);
    return Result::Ok(asset);
  }
  if (UiTemplates::Has(path)) {
    asset->kind_ = Asset::Kind::Template;
    return Result::Ok(asset);
  }
  auto file = Resources::Resolve(path);
  if (!file) {
    return Result::Fail(file.error().code, file.error().message);
  }
  const std::string ext = file.value().extension().string();
  if (ext == ".png") {
    asset->kind_ = Asset::Kind::Sprite;
    auto bytes = Resources::ReadFile(file.value());
    if (!bytes) {
      return Result::Fail(bytes.error().code, bytes.error().message);
    }
    asset->sprite_ = Sprite::FromEncoded(std::move(bytes.value()));
    if (!asset->sprite_) {
      return Result::Fail(ResourceError::kBadFormat,
                          "cannot decode " + file.value().string() + ": " + IMG_GetError());
    }
    asset->sprite_->SetSourcePath(std::string(path));
  } else if (ext == ".wav" || ext == ".ogg") {
    asset->kind_ = Asset::Kind::Audio;
    auto clip = AudioClip::Load(file.value());
    if (!clip) {
      return Result::Fail(clip.error().code, clip.error().message);
    }
    asset->audio_ = std::move(clip.value());
  } else {
    asset->kind_ = Asset::Kind::Text;
    auto text = Resources::ReadText(path);
    if (!text) {
      return Result::Fail(text.error().code, text.error().message);
    }
    asset->text_ = std::move(text.value());
  }
  return Result::Ok(asset);
}

void ResourceRequest::Complete() {
  if (done_) {
    return;
  }
  done_ = true;
  auto loaded = ResourceCache::Load(path_);
  if (loaded) {
    asset_ = loaded.value();
  } else {
    error_ = loaded.error();
  }
}

std::shared_ptr<const Asset> ResourceRequest::asset() {
  Complete();
  return asset_;
}

std::shared_ptr<ResourceRequest> ResourceCache::Request(std::string_view path) {
  CacheState& state = State();
  if (auto it = state.requests.find(path); it != state.requests.end()) {
    return it->second;
  }
  auto request = std::make_shared<ResourceRequest>();
  request->path_ = std::string(path);
  state.requests.emplace(request->path_, request);
  state.waiting.push_back(request);
  return request;
}

std::shared_ptr<ResourceRequest> ResourceCache::Find(std::string_view path) {
  CacheState& state = State();
  auto it = state.requests.find(path);
  return it != state.requests.end() ? it->second : nullptr;
}

int ResourceCache::Step(int maxCount) {
  CacheState& state = State();
  int completed = 0;
  while (!state.waiting.empty() && completed < maxCount) {
    auto request = state.waiting.front().lock();
    state.waiting.pop_front();
    if (request && !request->isDone()) {
      request->Complete();
      ++completed;
    }
  }
  // Requests completed early by their callers leave the queue lazily.
  int left = 0;
  for (const auto& w : state.waiting) {
    auto r = w.lock();
    left += r && !r->isDone() ? 1 : 0;
  }
  return left;
}

bool ResourceCache::AllDone() {
  for (const auto& [path, request] : State().requests) {
    if (!request->isDone()) {
      return false;
    }
  }
  return true;
}

void ResourceCache::Clear() {
  State().requests.clear();
  State().waiting.clear();
}

}  // namespace platform
