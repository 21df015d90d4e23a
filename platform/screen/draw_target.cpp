#include "platform/screen/draw_target.h"

namespace platform {

void DrawTarget::DrawRect(Sprite* sprite, bool gray, const Rect& r, const Rect& uv, Color color) {
  const DrawVertex tl{{r.x, r.yMax()}, {uv.x, uv.y}, color};
  const DrawVertex tr{{r.xMax(), r.yMax()}, {uv.xMax(), uv.y}, color};
  const DrawVertex br{{r.xMax(), r.y}, {uv.xMax(), uv.yMax()}, color};
  const DrawVertex bl{{r.x, r.y}, {uv.x, uv.yMax()}, color};
  const DrawVertex v[6] = {tl, tr, br, tl, br, bl};
  DrawTriangles(sprite, gray, v, 6);
}

}  // namespace platform
