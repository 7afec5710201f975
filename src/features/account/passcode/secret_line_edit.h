#pragma once

#include <QLineEdit>

class QAction;

namespace pelvora {

// The one-line field of codes and passwords: font "Vazirmatn", at most maxLength characters, Persian and
// Arabic-Indic digits turned into ASCII as they are typed (other characters stay). While obscured it shows
// dots with a letter spacing of 2; with `flippable` a trailing eye button shows or hides the text.
class SecretLineEdit : public QLineEdit {
    Q_OBJECT
public:
    SecretLineEdit(int maxLength, bool obscured, bool flippable, QWidget* parent = nullptr);

    bool isObscured() const { return obscured_; }
    void setObscured(bool obscured);
    // Null unless flippable.
    QAction* flipAction() const { return flip_; }
    // Empties the field and its undo history.
    void wipe();

private:
    bool obscured_;
    QAction* flip_ = nullptr;
};

// Maps Persian and Arabic-Indic digits to ASCII as they are typed, keeping the caret.
void mapDigitsWhileTyping(QLineEdit* edit);
// Keeps only digits (mapped to ASCII) as they are typed: the six-digit code fields.
void keepDigitsWhileTyping(QLineEdit* edit);

} // namespace pelvora
