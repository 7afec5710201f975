#pragma once

#include "ui_kit/dialogs/app_dialog.h"

class QPushButton;

namespace pelvora {

// "پشتیبانی": the messenger channel and the support e-mail (opened as a mailto link, or copied when that
// cannot be opened). Shown with showAppDialog.
class SupportDialog : public AppDialog {
    Q_OBJECT
public:
    explicit SupportDialog(QWidget* parent = nullptr);

    QPushButton* messengerButton() const { return messenger_; }
    QPushButton* emailButton() const { return email_; }

private:
    QPushButton* messenger_ = nullptr;
    QPushButton* email_ = nullptr;
};

} // namespace pelvora
