#include "ui/mail/mail_look.h"

#include <utility>

#include "ui/widgets/view_builder.h"

namespace ui::mail_look {

platform::Image* AddCard(platform::Node* parent, std::string name, std::string_view spritePath,
                         platform::Vec2 size, platform::Vec2 position) {
  platform::Image* image = AddImage(parent, std::move(name), spritePath, size, position);
  // The corners as the generator draws them: 26 for the row cards, 24 for the paper.
  const int corner = spritePath == kPaper ? 24 : 26;
  image->SetBorders({corner, corner, corner, corner});
  return image;
}

}  // namespace ui::mail_look
