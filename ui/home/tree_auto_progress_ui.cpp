#include "ui/home/tree_auto_progress_ui.h"

#include <algorithm>
#include <limits>

#include "backend/api/server_time.h"
#include "game/state/global_data.h"
#include "platform/screen/node.h"
#include "protocol/player_db_data.pb.h"
#include "sdk/zyl_math.h"
#include "ui/widgets/zyl_progress_ui.h"

namespace ui {

bool TreeAutoProgressUI::UpdateProgress(const protocol::PlantingTree* pt) {
  if (progressUI == nullptr) {
    return false;
  }
  if (pt != nullptr && pt->can_auto_harvest()) {
    const int64_t duration = game::GlobalData::AutoPickMsDuration(false);
    const int64_t now = backend::ServerTime::GetServerTime();
    const int64_t remaining = duration - (now - pt->auto_harvest_start_at());
    if (remaining > 0) {
      // Whole seconds in 64 bits: a long harvest must not wrap into a negative countdown.
      const int64_t seconds = std::min<int64_t>(remaining / 1000, std::numeric_limits<int>::max());
      progressUI->SetText(sdk::ZylMath::TimestampToStringS(static_cast<int>(seconds), 0));
      // A start stamp in the future can leave time with a duration of 0: then the bar is full.
      progressUI->SetProgress(duration > 0 ? static_cast<float>(static_cast<double>(remaining) /
                                                                static_cast<double>(duration))
                                           : 1.0f);
      progressUI->node()->SetActive(true);
      return true;
    }
  }
  progressUI->node()->SetActive(false);
  return false;
}

TreeAutoProgressUI* AddTreeAutoProgressUI(platform::Node* parent, const char* name, float width,
                                          float height) {
  ZylProgressUI* bar = AddProgressUI(parent, name, width, height);
  auto* progress = bar->node()->AddComponent<TreeAutoProgressUI>();
  progress->progressUI = bar;
  bar->node()->SetActive(false);
  return progress;
}

}  // namespace ui
