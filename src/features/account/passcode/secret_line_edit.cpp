/*
 * Corrects the text of code and password fields right after the user edits it, so that typed
 * digits end up Latin. The typing filters hook into textEdited and share one helper that swaps the
 * text and restores the caret. One obscured flag drives echo mode, letter spacing and the eye
 * button together.
 */
#include "features/account/passcode/secret_line_edit.h"

#include "core/l10n/persian_text.h"
#include "ui_kit/forms/field_letter_spacing.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"
#include "ui_kit/style/widget_looks.h"

#include <QAction>

namespace pelvora {

namespace {

void replaceKeepingCaret(QLineEdit* edit, const QString& text, const QString& next) {
    // An unchanged text is left alone, since setText would drop the selection and the undo history
    // for nothing.
    if (next == text)
        return;
    // The caret is counted from the end because a filter may shorten the text before it: "12a3"
    // with the caret at 3 gives 1, and once "123" is set the caret goes to 3 - 1 = 2.
    const int fromEnd = static_cast<int>(text.size()) - edit->cursorPosition();
    edit->setText(next);
    edit->setCursorPosition(std::max(0, static_cast<int>(next.size()) - fromEnd));
}

} // namespace

SecretLineEdit::SecretLineEdit(int maxLength, bool obscured, bool flippable, QWidget* parent)
    : QLineEdit(parent), obscured_(!obscured) {
    setMaxLength(maxLength);
    theme::setPlainDigitsFont(this);
    setLayoutDirection(Qt::LeftToRight);
    mapDigitsWhileTyping(this);
    if (flippable) {
        flip_ = addAction(QIcon(), QLineEdit::TrailingPosition);
        flip_->setObjectName(QStringLiteral("flipObscured"));
        connect(flip_, &QAction::triggered, this, [this] { setObscured(!obscured_); });
    }
    // obscured_ was initialised to the opposite value, so this call gets past the early return and
    // sets up the field; flip_ must exist by now to receive its icon.
    setObscured(obscured);
}

void SecretLineEdit::setObscured(bool obscured) {
    if (obscured_ == obscured)
        return;
    obscured_ = obscured;
    setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
    // Never on the Persian placeholder.
    setFieldLetterSpacing(this, obscured ? 2 : 0);
    if (flip_) {
        flip_->setIcon(makeIcon(obscured ? Icon::visibility : Icon::visibilityOff, 20,
                                theme::color(theme::colors::secondaryText)));
        flip_->setToolTip(obscured ? QStringLiteral("نمایش") : QStringLiteral("پنهان‌کردن"));
    }
}

void SecretLineEdit::wipe() {
    clear();
    // A programmatic setText drops the undo history, so the typed text cannot come back.
    setText(QString());
}

void mapDigitsWhileTyping(QLineEdit* edit) {
    // setText does not emit textEdited, so the filter does not trigger itself.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        replaceKeepingCaret(edit, text, mapDigitsToLatin(text));
    });
}

void keepDigitsWhileTyping(QLineEdit* edit) {
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [edit](const QString& text) { replaceKeepingCaret(edit, text, toLatinDigits(text)); });
}

} // namespace pelvora
