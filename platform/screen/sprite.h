#pragma once

#include <memory>
#include <string>

struct SDL_Surface;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

// A picture: pixels kept in memory (RGBA) and uploaded to the renderer on first draw. Its size in
// UI units is its size in pixels. Main thread only.
class Sprite {
 public:
  // Takes ownership of the surface (converted to RGBA); nullptr for a null surface.
  static std::shared_ptr<Sprite> FromSurface(SDL_Surface* surface);
  // A picture file's bytes (PNG and the other formats SDL_image reads), decoded once to check
  // them and learn the picture's size; nullptr (with SDL's error) when they do not decode. Only
  // the bytes are kept: the pixels are decoded again when a texture is made and dropped once it
  // holds them, so that pictures loaded but not shown cost their file's size.
  static std::shared_ptr<Sprite> FromEncoded(std::string encoded);
  // A single-colour picture, e.g. for tests and the plain panels.
  static std::shared_ptr<Sprite> Solid(int width, int height, unsigned rgba);
  ~Sprite();
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // The pixels, decoded again if they were dropped; nullptr if that fails.
  SDL_Surface* surface();
  // Rows [begin, end) of the picture, top first.
  struct Rows {
    int begin = 0;
    int end = 0;
  };
  // The longest run of rows without a clear or translucent pixel: copies of them need no
  // blending, which the software renderer does several times slower.
  Rows opaqueRows() const { return opaqueRows_; }
  // Every pixel fully opaque: its textures copy without blending, unless a draw fades them.
  bool opaque() const { return opaqueRows_.begin == 0 && opaqueRows_.end == height_; }
  // The resource path it was loaded from ("Prefabs/Sprite/tree1"); empty for a made picture.
  const std::string& sourcePath() const { return sourcePath_; }
  void SetSourcePath(std::string path) { sourcePath_ = std::move(path); }
  // The uploaded texture, or its grey form; nullptr when the upload fails.
  SDL_Texture* Texture(SDL_Renderer* renderer, bool gray);
  // Drops the uploaded textures (the renderer is going away); they are made again on demand.
  void ReleaseTextures();
  // Drops the uploaded textures of every live sprite.
  static void ReleaseAllTextures();

 private:
  explicit Sprite(SDL_Surface* surface);
  void DropDecoded();  // only where the bytes can give the pixels again
  SDL_Surface* surface_ = nullptr;
  std::string encoded_;
  std::string sourcePath_;
  int width_ = 0;
  int height_ = 0;
  Rows opaqueRows_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* grayTexture_ = nullptr;
};

}  // namespace platform
