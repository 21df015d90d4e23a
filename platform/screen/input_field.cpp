#include "platform/screen/input_field.h"

#include <SDL.h>

#include "platform/screen/node.h"
#include "platform/screen/utf8.h"

namespace platform {
namespace {

InputField* focused = nullptr;  // main thread only

}  // namespace

InputField* InputField::Focused() {
  return focused;
}

InputField::~InputField() {
  if (focused == this) {
    focused = nullptr;
  }
}

std::string InputField::Cut(std::string_view text) const {
  std::string clean;
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    const char32_t cp = Utf8Next(text, &i);
    if (cp < 0x20 || cp == 0x7F || cp == 0xFFFD) {
      continue;  // one line, no control characters, no broken bytes
    }
    clean.append(text.substr(start, i - start));
  }
  const size_t limit = characterLimit_ > 0 ? static_cast<size_t>(characterLimit_) : kMaxCharacters;
  return std::string(Utf8Prefix(clean, limit));
}

void InputField::SetText(std::string_view text) {
  text_ = Cut(text);
}

void InputField::SetCharacterLimit(int limit) {
  characterLimit_ = limit < 0 ? 0 : limit;
  text_ = Cut(text_);
}

void InputField::ActivateInputField() {
  if (focused == this) {
    return;
  }
  if (focused != nullptr) {
    focused->DeactivateInputField();
  }
  focused = this;
  caretTime_ = 0;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    SDL_StartTextInput();
  }
}

void InputField::DeactivateInputField() {
  if (focused != this) {
    return;
  }
  focused = nullptr;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    SDL_StopTextInput();
  }
  if (onEndEdit) {
    onEndEdit(text_);
  }
}

void InputField::InsertText(std::string_view utf8) {
  const std::string before = text_;
  text_ = Cut(text_ + std::string(utf8));
  if (text_ != before) {
    Changed();
  }
}

void InputField::Backspace() {
  if (text_.empty()) {
    return;
  }
  const size_t n = Utf8Length(text_);
  text_ = std::string(Utf8Prefix(text_, n - 1));
  Changed();
}

void InputField::Submit() {
  DeactivateInputField();
}

void InputField::Changed() {
  if (onValueChanged) {
    onValueChanged(text_);
  }
}

void InputField::OnPointerClick(const PointerEvent& /*e*/) {
  ActivateInputField();
}

void InputField::Update(const FrameTime& time) {
  caretTime_ += time.unscaledDeltaTime;
  if (textComponent != nullptr) {
    std::string shown = text_;
    if (contentType == ContentType::Password) {
      shown.assign(Utf8Length(text_), '*');
    }
    // A blinking caret while focused.
    if (isFocused() && static_cast<int>(caretTime_ * 2) % 2 == 0) {
      shown += "|";
    }
    textComponent->SetRichText(false);
    textComponent->SetText(shown);
  }
  if (placeholder != nullptr) {
    placeholder->node()->SetActive(text_.empty() && !isFocused());
  }
}

void InputField::OnDestroy() {
  if (focused == this) {
    focused = nullptr;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
      SDL_StopTextInput();
    }
  }
}

}  // namespace platform
