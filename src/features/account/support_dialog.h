#pragma once

#include "ui_kit/dialogs/app_dialog.h"

#include <memory>

class QPushButton;

namespace pelvora {

class UrlOpener;

// "پشتیبانی": the messenger channel and the support e-mail (opened as a mailto link, or copied when that
// cannot be opened), both through `opener` (null: nothing is opened). Shown with showAppDialog.
class SupportDialog : public AppDialog {
    Q_OBJECT
public:
    explicit SupportDialog(const std::shared_ptr<UrlOpener>& opener, QWidget* parent = nullptr);

    QPushButton* messengerButton() const { return messenger_; }
    QPushButton* emailButton() const { return email_; }

private:
    QPushButton* messenger_ = nullptr;
    QPushButton* email_ = nullptr;
};

} // namespace pelvora
