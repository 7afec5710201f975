#pragma once

#include "ui_kit/dialogs/app_dialog.h"

#include <QPushButton>
#include <QString>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

// A question with three answers: "بله" (true), "خیر" (false) and "انصراف", which closes without an
// answer like the barrier and Escape do.
class QuestionDialog : public AppDialog {
    Q_OBJECT
public:
    using Result = bool;
    QuestionDialog(DialogType type, const QString& title, const QString& question, QWidget* parent = nullptr);
    QPushButton* yesButton() const { return yes_; }
    QPushButton* noButton() const { return no_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QPushButton* yes_;
    QPushButton* no_;
    QPushButton* cancel_;
};

// Shows the question and waits: true for "بله", false for "خیر", none when cancelled or dismissed.
QCoro::Task<std::optional<bool>> askQuestion(const QWidget* context, DialogType type, QString title,
                                             QString question);

} // namespace pelvora
