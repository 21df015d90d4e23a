#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/screen/text.h"

namespace platform {

// A single-line text input. A click focuses it and starts the desktop's text input (SDL's
// text events, so the system's input method works); typing, Backspace and Return (which ends
// the edit) reach the focused field. It shows its text, masked with '*' for passwords, or its
// placeholder while empty. Typed text is kept to one line without control characters and to
// the character limit (0: at most kMaxCharacters).
class InputField : public Component {
 public:
  enum class ContentType { Standard, Password };
  static constexpr size_t kMaxCharacters = 1000;

  ~InputField() override;

  Text* textComponent = nullptr;
  Text* placeholder = nullptr;
  ContentType contentType = ContentType::Standard;
  std::function<void(const std::string&)> onValueChanged;
  std::function<void(const std::string&)> onEndEdit;

  const std::string& text() const { return text_; }
  // Sets the text (cut to the limit) without telling onValueChanged.
  void SetText(std::string_view text);
  int characterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);

  void ActivateInputField();
  void DeactivateInputField();
  bool isFocused() const { return Focused() == this; }
  static InputField* Focused();

  // The desktop's input, delivered by the stage to the focused field.
  void InsertText(std::string_view utf8);
  void Backspace();
  void Submit();

  unsigned HandledPointerEvents() const override { return kPointerClick; }
  void OnPointerClick(const PointerEvent& e) override;
  void Update(const FrameTime& time) override;
  void OnDestroy() override;

 private:
  void Changed();
  std::string Cut(std::string_view text) const;

  std::string text_;
  int characterLimit_ = 0;
  double caretTime_ = 0;
};

}  // namespace platform
