#pragma once
// The gallery: every panel built headless on the real stage and canvas at the 750 x 1334 design
// size, in each of the five languages, drawn, written to build/screens/<panel>_<language>.png,
// and checked for what a player would see at once (layout_checks.h): everything drawn lies on
// the canvas, no text runs over its box or breaks inside a word, and nothing logged an error
// (a missing translation key does).
//
// Adding a panel is one small file and one line:
//   1. tests/gallery/<area>_gallery.cpp:
//        #include "tests/gallery/gallery.h"
//        namespace gallery {
//        TEST_P(Gallery, MyPanel) {
//          BuildMyPanel(canvas());    // the panel in a fixed, representative state
//          Shoot("my_panel");         // frames, picture, checks
//        }
//        }  // namespace gallery
//      Each TEST_P runs once per language (Gallery/MyPanel/en, .../zh_hans, ...). A panel that
//      reaches past the canvas on purpose names those nodes: Shoot("x", {.overflow = {"glow"}}).
//   2. tests/gallery/CMakeLists.txt: the file in gallery_sources (and its library in the
//      target_link_libraries line).
// Open the pictures with an image viewer and look at them as a player would.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/application.h"
#include "platform/screen/stage.h"
#include "sdk/zyl_enum.h"
#include "tests/gallery/layout_checks.h"
#include "tests/support/temp_dir.h"

namespace gallery {

using Language = sdk::ZylEnum::LanguageType;

// "en", "zh_hans", "zh_hant", "id", "th": the names in test and file names.
std::string LanguageName(Language language);

struct ShotOptions {
  // Frames run before the picture (Start, Update, layout and tweens get this many).
  int frames = 2;
  // Paths (or their ends) of nodes that may reach past the canvas, with their subtrees.
  std::vector<std::string> overflow;
};

class Gallery : public ::testing::TestWithParam<Language> {
 protected:
  void SetUp() override;
  void TearDown() override;

  platform::Application& app() { return app_; }
  platform::Stage& stage() { return *stage_; }
  platform::Node* canvas() { return stage_->canvas(); }
  Language language() const { return GetParam(); }

  // Runs the frames, writes build/screens/<panel>_<language>.png and fails the test for every
  // problem found, each named by node path.
  void Shoot(const std::string& panel, const ShotOptions& options = {});

 private:
  testing_support::TempDir data_;
  platform::Application app_;
  std::unique_ptr<platform::Stage> stage_;
  int logHook_ = 0;
  std::vector<std::string> loggedErrors_;
};

}  // namespace gallery

namespace sdk {
// Test names and messages show a language by its name.
inline void PrintTo(ZylEnum::LanguageType language, std::ostream* out) {
  *out << gallery::LanguageName(language);
}
}  // namespace sdk
