#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/screen/graphic.h"
#include "platform/screen/resources.h"
#include "platform/screen/sprite.h"

namespace platform {

class AudioClip;
class Node;

// What a resource path holds: a picture (.png), a sound (.wav, .ogg), a text (.csv, .txt), one
// of the built-in materials ("Material/Gray", "Material/OutLight", "Material/FlowLight", the
// cutting "Material/CutCircle" and "Material/CutHexagon") or a registered UI template.
class Asset {
 public:
  enum class Kind { Sprite, Audio, Text, Material, Template };

  Kind kind() const { return kind_; }
  const std::string& path() const { return path_; }
  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  const std::shared_ptr<AudioClip>& audio() const { return audio_; }
  const std::string& text() const { return text_; }
  const std::shared_ptr<Material>& material() const { return material_; }
  // A new instance of the template under parent (nullptr for other kinds).
  Node* Instantiate(Node* parent) const;

 private:
  friend class ResourceCache;
  Kind kind_ = Kind::Text;
  std::string path_;
  std::shared_ptr<Sprite> sprite_;
  std::shared_ptr<AudioClip> audio_;
  std::string text_;
  std::shared_ptr<Material> material_;
};

// An asynchronous load: done once the cache has loaded it in a frame step, or at once when its
// asset is asked for. A failed load is done with a null asset and its error.
class ResourceRequest {
 public:
  bool isDone() const { return done_; }
  // Completes the load first when it is still waiting.
  std::shared_ptr<const Asset> asset();
  const ResourceError& error() const { return error_; }
  const std::string& path() const { return path_; }

 private:
  friend class ResourceCache;
  void Complete();
  std::string path_;
  bool done_ = false;
  std::shared_ptr<const Asset> asset_;
  ResourceError error_;
};

// Loads of resources by path. Requests are cached by path for the life of the process; a
// synchronous Load is not. Main thread only.
class ResourceCache {
 public:
  static ResourceResult<std::shared_ptr<const Asset>> Load(std::string_view path);
  // The request of the path, created (and queued) on first use.
  static std::shared_ptr<ResourceRequest> Request(std::string_view path);
  // The request of the path when one was made, else nullptr.
  static std::shared_ptr<ResourceRequest> Find(std::string_view path);
  // Completes waiting requests in request order, at most maxCount of them (the frame loop calls
  // it once a frame); returns how many still wait.
  static int Step(int maxCount);
  // True when every request made so far is done (a preload waits for this).
  static bool AllDone();
  static void Clear();
};

}  // namespace platform
