#include "ui_kit/dialogs/question_dialog.h"

#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/app_style.h"

namespace pelvora {

namespace {

QPushButton* answerButton(const QString& text, const QString& key) {
    auto* button = new QPushButton(text);
    button->setObjectName(key);
    setButtonKind(button, ButtonKind::text);
    return button;
}

AppDialogSetup questionSetup(DialogType type, const QString& title, const QString& question, QPushButton* yes,
                             QPushButton* no, QPushButton* cancel) {
    AppDialogSetup setup;
    setup.type = type;
    setup.title = title;
    setup.content = question;
    setup.primaryAction = yes;
    setup.secondaryAction = no;
    setup.leadingAction = cancel;
    return setup;
}

} // namespace

QuestionDialog::QuestionDialog(DialogType type, const QString& title, const QString& question,
                               QWidget* parent)
    : QuestionDialog(type, title, question, answerButton(QStringLiteral("بله"), QStringLiteral("yesButton")),
                     answerButton(QStringLiteral("خیر"), QStringLiteral("noButton")),
                     answerButton(QStringLiteral("انصراف"), QStringLiteral("cancelButton")), parent) {}

QuestionDialog::QuestionDialog(DialogType type, const QString& title, const QString& question,
                               QPushButton* yes, QPushButton* no, QPushButton* cancel, QWidget* parent)
    : AppDialog(questionSetup(type, title, question, yes, no, cancel), parent), yes_(yes), no_(no),
      cancel_(cancel) {
    setObjectName(QStringLiteral("questionDialog"));
    connect(yes_, &QPushButton::clicked, this, [this] { closeWithResult(this, true); });
    connect(no_, &QPushButton::clicked, this, [this] { closeWithResult(this, false); });
    connect(cancel_, &QPushButton::clicked, this, [this] { closeCurrentRoute(this); });
}

QCoro::Task<std::optional<bool>> askQuestion(const QWidget* context, DialogType type, QString title,
                                             QString question) {
    return showDialog<QuestionDialog>(
        context, [type, title, question] { return new QuestionDialog(type, title, question); });
}

} // namespace pelvora
