#pragma once

namespace ui {

// Installs what opens the mailbox and the news list from the home screen
// (HomeEntries::openEmails, openNews), and the news service the home screen asks whether unread
// news exist (isUnreadNews, checkAllNewsUnread). Main thread; once at start-up.
void InstallMailEntries();

}  // namespace ui
