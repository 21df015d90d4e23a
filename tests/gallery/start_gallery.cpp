/*
 * Shoots the start scene, built on the test's canvas, once per parameter.
 */
#include "game/start_scene.h"
#include "tests/gallery/gallery.h"

namespace gallery {

TEST_P(Gallery, StartScene) {
  game::ShowStartScene(canvas());
  Shoot("start_scene");
}

}  // namespace gallery
