/*
 * Checks the text typed into the two-step dialogs and returns the message to show, or nullopt when
 * the text passes. The functions keep no state. Both code checks go through one helper, and the
 * repeat check runs the new-password check first.
 */
#include "features/account/two_step/two_step_validators.h"

#include "core/l10n/validators.h"

namespace pelvora::two_step {

namespace {
// Emptiness is tested before length, so an empty field gets the missing text and "12345" gets the
// length text.
std::optional<QString> twoStepSixDigits(const QString& text, const QString& missing, const QString& length) {
    if (text.isEmpty())
        return missing;
    if (text.size() != 6)
        return length;
    return std::nullopt;
}
} // namespace

std::optional<QString> validatePasswordRequired(const QString& text) {
    if (text.isEmpty())
        return QStringLiteral("رمز عبور را وارد کنید.");
    return std::nullopt;
}

std::optional<QString> validateRecoveryCode(const QString& text) {
    return twoStepSixDigits(text, QStringLiteral("کد بازیابی را وارد کنید."),
                            QStringLiteral("کد بازیابی 6 رقم است."));
}

std::optional<QString> validateVerificationCode(const QString& text) {
    return twoStepSixDigits(text, QStringLiteral("کد تایید را وارد کنید."),
                            QStringLiteral("کد تایید 6 رقم است."));
}

std::optional<QString> validateNewPassword(const QString& text, const std::optional<QString>& current) {
    if (text.isEmpty())
        return QStringLiteral("رمز عبور را وارد کنید.");
    // Without a current password there is nothing to compare with, and any non-empty text passes.
    if (current && text == *current)
        return QStringLiteral("رمز عبور تغییر نکرده است.");
    return std::nullopt;
}

std::optional<QString> validatePasswordRepeat(const QString& password, const QString& repeat,
                                              const std::optional<QString>& current) {
    if (!validateNewPassword(password, current) && repeat != password)
        return QStringLiteral("تکرار رمز عبور با رمز عبور یکسان نیست.");
    return std::nullopt;
}

std::optional<QString> validateNewRecoveryEmail(const QString& text, const std::optional<QString>& current) {
    // The general address check comes first, so its message wins. The comparison below is
    // case-sensitive.
    if (auto error = validateEmail(text))
        return error;
    if (current && text == *current)
        return QStringLiteral("ایمیل تغییر نکرده است.");
    return std::nullopt;
}

} // namespace pelvora::two_step
