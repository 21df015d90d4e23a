/*
 * Fills the home screen's hooks with lambdas that look up the mailbox and the news panel at each
 * call, so no panel pointer is kept between taps and a null panel turns the tap into a no-op.
 */
#include "ui/mail/mail_entries.h"

#include "sdk/news_manager.h"
#include "ui/framework/global_ui.h"
#include "ui/home/home_entries.h"
#include "ui/mail/emails_ui.h"
#include "ui/mail/news_ui.h"

namespace ui {

void InstallMailEntries() {
  HomeEntries& entries = HomeEntries::Get();
  entries.openEmails = [] {
    if (EmailsUI* mailbox = GlobalUI::emailsUI()) {
      mailbox->BuildEmailsUI();
    }
  };
  entries.openNews = [] {
    if (NewsUI* news = GlobalUI::newsUI()) {
      news->BuildNewsUI();
    }
  };
  entries.isUnreadNews = [] { return sdk::NewsManager::isUnreadNews; };
  entries.checkAllNewsUnread = [] { sdk::NewsManager::CheckAllNewsUnread(); };
}

}  // namespace ui
