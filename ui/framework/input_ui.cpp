/*
 * Runs a one-line text dialog. The named variants all go through BuildInputUI, which stores the
 * callback, the word-check flag and the length limit, shows the panel and fills the field. From
 * then on changes in the field go to LimitInput, and a press of the confirm button goes to
 * CheckInput, which hands an accepted text to the callback. The word check itself is one function
 * shared by all instances, while the flag that turns it on belongs to the instance.
 */
#include "ui/framework/input_ui.h"

#include "platform/screen/image.h"
#include "platform/screen/input_field.h"
#include "platform/screen/text.h"
#include "platform/screen/ui_templates.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_string.h"
#include "ui/framework/global_tips.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/panel_frame.h"
#include "ui/widgets/text_bt.h"
#include "ui/widgets/text_cut.h"
#include "ui/widgets/view_builder.h"

FARM_GLOBAL_UI_PANEL(inputUI, InputUI, ui::BuildInputUITemplate)

namespace ui {
namespace {

// A function-local static is built on first use, so the check can be installed at any point of
// start-up without depending on the order in which files initialise their statics.
std::function<bool(const std::string&)>& SensitiveWords() {
  static std::function<bool(const std::string&)> check;
  return check;
}

std::string T(const char* key) {
  return sdk::ZylString::Translate(key);
}

}  // namespace

void InputUI::SetSensitiveWordsCheck(std::function<bool(const std::string&)> hasSensitiveWords) {
  SensitiveWords() = std::move(hasSensitiveWords);
}

// A maxLength of 0 or less means no limit, both for nameOld and for what is typed later.
void InputUI::BuildInputUI(const std::string& title, const std::string& btName,
                           const std::string& nameOld, int maxLength, bool swCheck, bool isCostBT,
                           std::function<void(const std::string&)> cb) {
  enableSensitiveWordsCheck = swCheck;
  callBack = std::move(cb);
  ShowUI(UIOrderType::UIOrderOverResrouce);
  // The button is made once and kept, and its listener is added only here; adding it on every
  // opening would make one press run CheckInput several times. If the template yields no TextBT,
  // button stays null and the next opening tries again.
  if (button == nullptr) {
    platform::Node* view = platform::UiTemplates::Instantiate(GlobalUI::textBTTemplate(), content);
    button = view != nullptr ? view->GetComponent<TextBT>() : nullptr;
    if (button != nullptr) {
      view->SetName("button");
      view->SetAnchoredPosition({0, -120});
      button->button->AddListener([this] { CheckInput(); });
    }
  }
  if (button != nullptr) {
    button->node()->SetActive(!isCostBT);
    button->text->SetText(btName);
  }
  // Set before the text, so that a change event raised by SetText would be measured against the
  // new limit and not the previous dialog's.
  maxLength_ = maxLength;
  if (inputField != nullptr) {
    // The cast is made only for a positive limit, since a negative int would turn into a huge
    // size_t.
    inputField->SetText(maxLength > 0 ? CutToCharacters(nameOld, static_cast<size_t>(maxLength))
                                      : nameOld);
    inputField->ActivateInputField();
  }
  if (titleText != nullptr) {
    titleText->SetText(title);
  }
}

void InputUI::LimitInput(const std::string& typed) {
  if (inputField == nullptr || maxLength_ <= 0) {
    return;
  }
  const std::string cut = CutToCharacters(typed, static_cast<size_t>(maxLength_));
  // The field is rewritten only if the cut removed something. If SetText raises another change
  // event, that text already fits and the recursion stops: with a limit of 12, 15 characters
  // become 12, and those 12 come back unchanged.
  if (cut != typed) {
    inputField->SetText(cut);
  }
}

void InputUI::CheckInput() {
  const std::string text = inputField != nullptr ? inputField->text() : std::string();
  if (text.empty()) {
    GlobalTips::addTipLite(T("kInputNull"));
    return;
  }
  // The function is tested before it is called, because calling an empty std::function throws
  // std::bad_function_call.
  if (enableSensitiveWordsCheck && SensitiveWords() && SensitiveWords()(text)) {
    GlobalTips::addTipLite(T("kInputError"));
    return;
  }
  if (callBack) {
    // Runs a copy because the callback may open this dialog again; BuildInputUI would then assign
    // callBack and destroy the function while it is still running.
    auto accept = callBack;
    accept(text);
  }
}

void InputUI::BuildInputUICDKey(const std::string& codeCopy,
                                std::function<void(const std::string&)> cb) {
  // The word check is off for codes, so CheckInput refuses only an empty one; the limit is 12
  // characters.
  BuildInputUI(T("kExchangeCDKey"), T("kReceive"), codeCopy, 12, false, false, std::move(cb));
}

void InputUI::BuildInputUITeam(const std::string& nameOld, int maxLength,
                               std::function<void(const std::string&)> cb) {
  BuildInputUI(T("kTeamRename"), T("OK"), nameOld, maxLength, true, false, std::move(cb));
}

void InputUI::BuildInputUIMiner(const std::string& nameOld, int maxLength,
                                std::function<void(const std::string&)> cb) {
  BuildInputUI(T("kMinerRename"), T("OK"), nameOld, maxLength, true, false, std::move(cb));
}

void InputUI::BuildInputUIPlayer(const std::string& nameOld, bool isCost,
                                 std::function<void(const std::string&)> cb) {
  BuildInputUI(T("kNameYourSelf"), T("OK"), nameOld, 15, true, isCost, std::move(cb));
}

void InputUI::BuildInputUIShareCode(const std::string& defaultStr,
                                    std::function<void(const std::string&)> cb) {
  BuildInputUI(T("kShareEnterCode"), T("OK"), defaultStr, 12, false, false, std::move(cb));
}

void InputUI::BuildInputUITest(std::function<void(const std::string&)> cb) {
  BuildInputUI("输入BOSSID", T("OK"), "12", 6, false, false, std::move(cb));
}

platform::Node* BuildInputUITemplate(platform::Node* parent) {
  PanelFrame frame = BuildPanelFrame(parent, "InputUI", {620, 420});
  auto* panel = AttachPanel<InputUI>(frame);
  platform::Image* box = AddFrame(frame.content, "inputField", look::kInputBox, {520, 90}, {0, 20});
  box->SetRaycastTarget(true);
  auto* field = box->node()->AddComponent<platform::InputField>();
  platform::Node* shown = AddStretched(box->node(), "text", {20, 8}, {-20, -8});
  field->textComponent = shown->AddComponent<platform::Text>();
  field->textComponent->SetFontSize(look::kBodySize);
  field->textComponent->SetColor(look::kInk);
  field->textComponent->SetAlignment(platform::Text::Align::MiddleLeft);
  field->textComponent->SetWrap(false);
  // The text lets touches through to the box behind it, which carries the InputField.
  field->textComponent->SetRaycastTarget(false);
  field->onValueChanged = [panel](const std::string& typed) { panel->LimitInput(typed); };
  panel->inputField = field;
  return frame.root;
}

}  // namespace ui
