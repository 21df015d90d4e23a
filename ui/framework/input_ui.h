#pragma once

#include <functional>
#include <string>

#include "ui/framework/base_ui.h"

namespace platform {
class InputField;
class Node;
}  // namespace platform

namespace ui {

class TextBT;

// The one-line input dialog: a title, a text field and a confirm button (made on first use).
// Text typed or pasted beyond the length limit is cut to its first characters, never inside a
// character. The confirm button refuses an empty text and, with the check on, one holding a
// sensitive word (a toast each time); an accepted text goes to the callback and the dialog
// stays open.
class InputUI : public BaseUI {
 public:
  platform::InputField* inputField = nullptr;
  TextBT* button = nullptr;
  std::function<void(const std::string&)> callBack;
  bool enableSensitiveWordsCheck = true;

  void BuildInputUI(const std::string& title, const std::string& btName, const std::string& nameOld,
                    int maxLength, bool swCheck, bool isCostBT,
                    std::function<void(const std::string&)> callBack);
  void CheckInput();
  // The field's change handler: cuts what goes beyond the length limit.
  void LimitInput(const std::string& typed);

  void BuildInputUICDKey(const std::string& codeCopy, std::function<void(const std::string&)> cb);
  void BuildInputUITeam(const std::string& nameOld, int maxLength,
                        std::function<void(const std::string&)> cb);
  void BuildInputUIMiner(const std::string& nameOld, int maxLength,
                         std::function<void(const std::string&)> cb);
  void BuildInputUIPlayer(const std::string& nameOld, bool isCost,
                          std::function<void(const std::string&)> cb);
  void BuildInputUIShareCode(const std::string& defaultStr,
                             std::function<void(const std::string&)> cb);
  void BuildInputUITest(std::function<void(const std::string&)> cb);

  // The text filter's test for sensitive words; the SDK's filter installs it. Until then no
  // text counts as holding one.
  static void SetSensitiveWordsCheck(std::function<bool(const std::string&)> hasSensitiveWords);

 private:
  int maxLength_ = 0;
};

platform::Node* BuildInputUITemplate(platform::Node* parent);

}  // namespace ui
