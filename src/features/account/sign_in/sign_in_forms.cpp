/*
 * Keeps what the sign-in forms share: the field validators, the wording of the SMS hint, the
 * statuses that end an attempt and the move to the user home. The validators hold no state and
 * return an error text or nothing; the two code validators differ only in their texts and share
 * one check. finishSignIn adds a test that its screen is still shown and leaves the rest to
 * showUserHome, which needs no more than a navigator.
 */
#include "features/account/sign_in/sign_in_forms.h"

#include "core/l10n/persian_text.h"
#include "core/net/api_exception.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/navigation/navigator.h"

#include <QLabel>

namespace pelvora {

namespace {

// Blanks count as content here, so a password made of spaces passes, whereas the name validators
// reject text that is only visibly empty.
bool isBlank(const std::optional<QString>& text) {
    return !text || text->isEmpty();
}

std::optional<QString> signInSixDigits(const std::optional<QString>& text, const QString& missing,
                                       const QString& wrongLength) {
    // Emptiness is tested before the length, so an empty field gets the `missing` text, while
    // "12345", with size 5, gets `wrongLength`.
    if (isBlank(text))
        return missing;
    if (text->size() != 6)
        return wrongLength;
    return std::nullopt;
}

QWidget* placeholderUserHome() {
    auto* page = new QLabel(kit_texts::notAvailableYet);
    page->setObjectName(QStringLiteral("userHomePlaceholder"));
    page->setAlignment(Qt::AlignCenter);
    return page;
}

QWidget* buildUserHome(const std::shared_ptr<UserHomeScreenFactory>& factory) {
    // A missing factory, a factory without a function and a function that returns null all end in
    // the placeholder, so the navigator is always given a page.
    QWidget* page = factory && factory->create ? factory->create(true) : nullptr;
    return page ? page : placeholderUserHome();
}

} // namespace

bool validateScreenForm(const QWidget* screen, FormValidator& form) {
    if (!isMounted(screen))
        return false;
    return form.validate();
}

std::optional<QString> validateFirstName(const std::optional<QString>& text) {
    if (!text || isVisiblyEmpty(*text))
        return QStringLiteral("نام را وارد کنید.");
    return std::nullopt;
}

std::optional<QString> validateLastName(const std::optional<QString>& text) {
    if (!text || isVisiblyEmpty(*text))
        return QStringLiteral("نام خانوادگی را وارد کنید.");
    return std::nullopt;
}

std::optional<QString> validateVerificationCode(const std::optional<QString>& text) {
    return signInSixDigits(text, QStringLiteral("کد تایید را وارد کنید."),
                           QStringLiteral("کد تایید 6 رقم است."));
}

std::optional<QString> validateRecoveryCode(const std::optional<QString>& text) {
    return signInSixDigits(text, QStringLiteral("کد بازیابی را وارد کنید."),
                           QStringLiteral("کد بازیابی 6 رقم است."));
}

std::optional<QString> validatePasswordRequired(const std::optional<QString>& text) {
    if (isBlank(text))
        return QStringLiteral("رمز عبور را وارد کنید.");
    return std::nullopt;
}

// The blank in front belongs to the word, because the hint has none before its %2. With a count of
// 1 nothing is inserted and no double blank appears; a count of 7 gives " 7".
QString smsNumberCountWord(int count) {
    switch (count) {
    case 1:
        return QString();
    case 2:
        return QStringLiteral(" دو");
    case 3:
        return QStringLiteral(" سه");
    case 4:
        return QStringLiteral(" چهار");
    case 5:
        return QStringLiteral(" پنج");
    default:
        return QLatin1Char(' ') + QString::number(count);
    }
}

std::optional<QString> smsHintText(const std::optional<QStringList>& numbers) {
    if (!numbers || numbers->isEmpty())
        return std::nullopt;
    QStringList isolated;
    for (const QString& number : *numbers)
        isolated.append(isolatedText(number));
    // The plural suffix begins with a zero-width non-joiner so that it joins "شماره".
    const QString shown = isolated.size() == 1
                              ? QLatin1Char(' ') + isolated.first()
                              : QStringLiteral("\u200Cهای ") + isolated.join(QStringLiteral(" و "));
    // Both values go into a single arg call, which fills the places in one pass, so a "%2" inside
    // a number from the server is left as text. Two numbers A and B give the plural suffix, "A و
    // B" and the word for two; a single number gives a blank, the number and no count word.
    return QStringLiteral("در صورت عدم دریافت پیامک، بررسی کنید شماره%1 روی دستگاه شما مسدود نباشد. همچنین "
                          "برای اطمینان، عدد ۱۲ را به این%2 شماره ارسال کنید.")
        .arg(shown, smsNumberCountWord(static_cast<int>(numbers->size())));
}

bool endsSignInAttempt(const ApiException& error) {
    return error.statusCode == 434 || error.statusCode == 423;
}

void finishSignIn(const QWidget* screen, const std::shared_ptr<UserHomeScreenFactory>& userHome) {
    if (!isMounted(screen))
        return;
    showUserHome(Navigator::of(screen), userHome);
}

void showUserHome(Navigator* navigator, const std::shared_ptr<UserHomeScreenFactory>& userHome) {
    if (!navigator)
        return;
    navigator->replaceAll(buildUserHome(userHome), RouteOptions{RouteKind::page, false, true, {}});
}

} // namespace pelvora
