#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Asset;
}

namespace game {

// The keyed asset cache of the game's screens: each picture, sound and material is requested
// once by its resource path and afterwards looked up by the same path. The start-up preloads the
// common assets (LoadingNew) and loads the game's translation tables (LoadTranslations). Main
// thread only; the preload is a resumable task on the running application's scheduler, waiting
// for the engine's loads, which the stage completes a few per frame.
class GlobalResources {
 public:
  using Asset = std::shared_ptr<const platform::Asset>;

  // The game's translation tables, loaded from "CSV/" + name in this order.
  static const std::vector<std::string>& translateList();
  // Gives every table of translateList to the translations as a game table (they win over the
  // SDK's own); a table that cannot be read is logged and skipped. Returns how many were read.
  static int LoadTranslations();

  // Starts the asynchronous load of the path unless one exists.
  static void addRequestForKey(std::string_view path);
  // The asset of the path's load (finishing a load that still waits), or null when the path was
  // never requested or its load failed.
  static Asset resourceForKey(std::string_view path);
  // As resourceForKey, but a path never requested is loaded at once (and not cached).
  static Asset resourceLoadForKey(std::string_view path);
  static Asset resourceForKeySelf(std::string_view path);

  // The preload: requests the common assets (the game constants give the fruit types) and runs
  // the callback in the first frame in which every request of the cache is done.
  static void LoadingNew(std::function<void()> callback);
  // The panel registry's template "Prefabs/UI/GlobalUI", loaded asynchronously; the panel
  // framework registers it (ui::GlobalUI::RegisterTemplate), and its callback instantiates it
  // and calls InitGlobalUI (ui::GlobalUI::CreateGlobalUI does all of it at once).
  static void LoadGlobalUI(std::function<void(Asset)> callback);
  // The text resource "CSV/words", loaded asynchronously.
  static void LoadingWords(std::function<void(Asset)> callback);
  // Requests the font name followed by each character of the text.
  static void addRequestForFont(std::string_view fontName, std::string_view text);
  static void UnLoadWords() {}

  // The paths the preload requests, in order, for the game constants in force.
  static std::vector<std::string> PreloadPaths();
};

}  // namespace game
