/*
 * Draws the fast-time panel and sends its start requests. BuildFastUI shows the panel, fills the
 * fixed texts and then calls UpdateWithRefrashTime itself, so the body appears at once if the
 * refresh time is known and otherwise waits for a later call of the same hook. From then on Update
 * redraws the counts and the countdown about once a second. Both buttons lead to StartFastTime,
 * whose reply redraws the texts and, on success, runs the opener's callback. The counts are read
 * from GlobalData at each draw; the panel keeps no copy of them.
 */
#include "ui/boost/fast_ui.h"

#include <string>
#include <utility>

#include "backend/api/config.h"
#include "backend/api/number_cast.h"
#include "backend/api/server_time.h"
#include "game/request/global_request.h"
#include "game/state/global_data.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_math.h"
#include "sdk/zyl_string.h"
#include "sdk/zyl_translate.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/panel_frame.h"
#include "ui/tree/panel_look.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/text_bt.h"
#include "ui/widgets/view_builder.h"

FARM_GLOBAL_UI_PANEL(fastUI, FastUI, ui::BuildFastUITemplate)

namespace ui {
namespace {

using game::GlobalData;
using platform::Node;
using sdk::ZylString;
using sdk::ZylTranslate;

// "left/all": the uses left of all the uses of a refresh.
std::string UsesLeft(int64_t all, int64_t used) {
  // 5 uses in all with 2 used gives "3/5".
  return std::to_string(all - used) + "/" + std::to_string(all);
}

std::string RefreshCountdown() {
  // Server time is divided by 1000 to bring it to the scale of nextRefreshTime: a refresh at
  // 1000090 and a server time of 1000000500 leave 90.
  const int64_t left = GlobalData::nextRefreshTime() - backend::ServerTime::GetServerTime() / 1000;
  return ZylTranslate::Translate(
      "kRefreshTime", sdk::ZylMath::TimestampToStringNumberS(static_cast<int32_t>(left)));
}

}  // namespace

void FastUI::Start() {
  BaseUI::Start();
  // Wired in the set-up hook and not in BuildFastUI, which runs at each opening and would wire the
  // buttons again.
  fastFreeBT->button->AddListener([this] { StartFastTime(false); });
  fastAdBT->BuildAD("fast", [this] { StartFastTime(true); });
}

void FastUI::BuildFastUI(std::function<void()> onStarted) {
  callBack = std::move(onStarted);
  // Must come before the UpdateWithRefrashTime call below, which returns early while the panel is
  // inactive.
  ShowUI(UIOrderType::UIOrderUnderResource);
  fastFreeBT->text->SetText(ZylString::Translate("kTimeFastStart"));
  fastAdBT->text->SetText(ZylString::Translate("kTimeFastStart"));
  if (titleText != nullptr) {
    titleText->SetText(ZylString::Translate("UITimeFast"));
  }
  if (const auto config = backend::Config::GetInstance()) {
    infoText->SetText(ZylTranslate::Translate(
        "kQuickenTimes", config->fasttimeSpeedUp,
        ZylTranslate::Translate("TimeS", GlobalData::FastTimeDuration(false))));
  }
  duration = 0;
  UpdateWithRefrashTime(0);
}

void FastUI::UpdateWithRefrashTime(int /*type*/) {
  if (!node()->activeInHierarchy()) {
    return;
  }
  // A refresh time of 0 counts as not known yet.
  const bool known = GlobalData::nextRefreshTime() > 0;
  if (!ShowOnceRefreshKnown(known, kRefreshLabel)) {
    return;
  }
  UpdateTexts();
}

void FastUI::Update(const platform::FrameTime& time) {
  duration += static_cast<float>(time.deltaTime);
  if (duration > 1) {
    // Taking off 1 instead of resetting to 0 keeps the remainder: after 1.02 the next second
    // starts at 0.02, so the redraws do not drift.
    duration -= 1;
    if (GlobalData::nextRefreshTime() > 0) {
      UpdateTexts();
    }
  }
}

void FastUI::UpdateTexts() {
  const auto config = backend::Config::GetInstance();
  if (!config) {
    return;
  }
  const protocol::Player& player = GlobalData::userData();
  const int64_t adsTimes = backend::TruncToInt64(config->fasttimeAdsTimes);
  const int64_t freeTimes = backend::TruncToInt64(config->fasttimeFreeTimes);
  countAdText->SetText(UsesLeft(adsTimes, player.fast_time_times()));
  countFreeText->SetText(UsesLeft(freeTimes, player.fast_time_times_free()));
  refreshText->SetText(RefreshCountdown());
  // The two flags run opposite ways: isAdAble is true while uses are left, ChangeImage gets true
  // once they are spent. With 2 free uses, a count of 1 passes false and a count of 2 passes true.
  fastAdBT->isAdAble = player.fast_time_times() < config->fasttimeAdsTimes;
  fastFreeBT->button->ChangeImage(player.fast_time_times_free() >= config->fasttimeFreeTimes);
}

void FastUI::StartFastTime(bool useAds) {
  // A second tap while the start waits would spend a second use.
  if (starting_) {
    return;
  }
  // Set before the request goes out, so a reply that arrived during the call would still leave it
  // cleared.
  starting_ = true;
  game::GlobalRequest::RequestFastTime(
      useAds, false, WhileAlive(node(), [this](bool ok, const protocol::FastTimeResp&) {
        // Cleared on failure too, so that a failed start can be tried again.
        starting_ = false;
        UpdateTexts();
        if (ok && callBack) {
          // Runs from a copy, because the callback may open the panel again and so replace
          // callBack while it is running.
          auto started = callBack;
          started();
        }
      }));
}

// Sets the part pointers that Start, BuildFastUI and UpdateTexts use without a null check, so a
// part removed here must go from those methods too.
Node* BuildFastUITemplate(Node* parent) {
  RegisterButtonTemplates();
  PanelFrame frame = BuildPanelFrame(parent, "FastUI", {660, 860}, {0, -30});
  auto* panel = AttachPanel<FastUI>(frame);
  Node* body = frame.content;
  AddImage(body, "hourglass", panel_look::kHourglass, {220, 220}, {0, 230});
  panel->infoText = AddText(body, "infoText", look::kBodySize, {560, 150}, {0, 30});
  FitToBox(panel->infoText, 18);
  // The free use on the left, the reward button's on the right, each under its uses left.
  panel->countFreeText = panel_look::AddCountPill(body, "countFreeText", {140, 48}, {-150, -110});
  panel->countAdText = panel_look::AddCountPill(body, "countAdText", {140, 48}, {150, -110});
  panel->fastFreeBT = AddTextBT(body, "fastFreeBT", look::kButtonGreen, 260, 96);
  panel->fastFreeBT->node()->SetAnchoredPosition({-150, -200});
  FitToBox(panel->fastFreeBT->text, 16);
  panel->fastAdBT = AddTextAdBT(body, "fastAdBT", 260, 96);
  panel->fastAdBT->node()->SetAnchoredPosition({150, -200});
  FitToBox(panel->fastAdBT->text, 16);
  panel->refreshText = panel_look::AddRefreshCountdown(body, -330);
  return frame.root;
}

}  // namespace ui
