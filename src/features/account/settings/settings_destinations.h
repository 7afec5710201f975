#pragma once

#include <memory>

class QWidget;

namespace pelvora {

class UrlOpener;

// Where the settings tiles lead that other screens provide: one function each, so that each can be swapped
// for the real screen in one line.
void openProfile(QWidget* screen);        // "پروفایل کاربری": pushed as a page
void openActiveSessions(QWidget* screen); // "ورودهای فعال": pushed as a page
// "پشتیبانی" and "درباره", whose links open through `opener`.
void openSupportDialog(QWidget* screen, std::shared_ptr<UrlOpener> opener);
void openAboutDialog(QWidget* screen, std::shared_ptr<UrlOpener> opener);

} // namespace pelvora
