#pragma once

#include <QString>

#include <optional>

// The validators of the two-step dialogs. The sign-in screens have validators of the same rules; these stay
// in their own namespace until the two are one.
namespace pelvora::two_step {

std::optional<QString> validatePasswordRequired(const QString& text);
std::optional<QString> validateRecoveryCode(const QString& text);
std::optional<QString> validateVerificationCode(const QString& text);
// `current`: the password typed in the check dialog, none when the account has none.
std::optional<QString> validateNewPassword(const QString& text, const std::optional<QString>& current);
// An invalid first field leaves the repeat field without an error of its own.
std::optional<QString> validatePasswordRepeat(const QString& password, const QString& repeat,
                                              const std::optional<QString>& current);
// `current`: the recovery address on the account.
std::optional<QString> validateNewRecoveryEmail(const QString& text, const std::optional<QString>& current);

} // namespace pelvora::two_step
