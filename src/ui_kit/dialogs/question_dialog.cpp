/*
 * Asks a question with three buttons on top of AppDialog: the constructor ties each button to its
 * own way of closing, and askQuestion shows the dialog through showDialog and hands back the task
 * that carries the answer.
 */
#include "ui_kit/dialogs/question_dialog.h"

#include "ui_kit/feedback/kit_texts.h"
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

} // namespace

QuestionDialog::QuestionDialog(DialogType type, const QString& title, const QString& question,
                               QWidget* parent)
    : AppDialog(type, title, parent), yes_(answerButton(QStringLiteral("بله"), QStringLiteral("yesButton"))),
      no_(answerButton(QStringLiteral("خیر"), QStringLiteral("noButton"))),
      cancel_(answerButton(kit_texts::cancel, QStringLiteral("cancelButton"))) {
    setObjectName(QStringLiteral("questionDialog"));
    setContent(question);
    setActions(yes_, no_, cancel_);
    connect(yes_, &QPushButton::clicked, this, [this] { closeWithResult(this, true); });
    connect(no_, &QPushButton::clicked, this, [this] { closeWithResult(this, false); });
    // Closes without passing a result, so the awaiting code gets an empty optional, which it must
    // keep apart from the false that no_ gives.
    connect(cancel_, &QPushButton::clicked, this, [this] { closeCurrentRoute(this); });
}

QCoro::Task<std::optional<bool>> askQuestion(const QWidget* context, DialogType type, QString title,
                                             QString question) {
    // The strings are captured by copy because askQuestion is not itself a coroutine: its
    // parameters are gone once the task is returned.
    return showDialog<QuestionDialog>(
        context, [type, title, question] { return new QuestionDialog(type, title, question); });
}

} // namespace pelvora
