#pragma once

#include "ui_kit/dialogs/app_dialog.h"

#include <QString>

namespace pelvora {

// The last question before an upload: the fund, the account and the file, and that it cannot be undone.
// "بارگذاری" closes it with true; "انصراف" without a result.
class ImportConfirmDialog : public AppDialog {
    Q_OBJECT
public:
    using Result = bool;

    ImportConfirmDialog(const QString& fundName, const QString& accountTitle, const QString& fileName,
                        QWidget* parent = nullptr);

    // The four lines; each value is put in its own place once, whatever it holds.
    static QString textOf(const QString& fundName, const QString& accountTitle, const QString& fileName);
};

} // namespace pelvora
