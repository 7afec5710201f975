#pragma once

class QWidget;

namespace pelvora {

// Where the settings tiles lead that other screens provide: one function each, so that each can be swapped
// for the real screen in one line.
void openProfile(QWidget* screen);        // "پروفایل کاربری": pushed as a page
void openActiveSessions(QWidget* screen); // "ورودهای فعال": pushed as a page
void openSupportDialog(QWidget* screen);  // "پشتیبانی"
void openAboutDialog(QWidget* screen);    // "درباره"

} // namespace pelvora
