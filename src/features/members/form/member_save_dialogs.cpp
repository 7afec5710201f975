/*
 * Asks the yes-or-no warnings that a member save can need and gives each answer back as an
 * awaitable bool. The public functions only compose the title, body and confirm label; one shared
 * coroutine builds the dialog, shows it and waits for its route to close. A mobile number gets
 * into the text by replacing a marker, before the dialog is built.
 */
#include "features/members/form/member_save_dialogs.h"

#include "core/l10n/persian_text.h"
#include "features/members/member_texts.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/app_style.h"

#include <QPushButton>

namespace pelvora {

namespace {

// The warning's confirmation closes it with true.
struct MemberWarning {
    using Result = bool;
};

// The strings are taken by value, so the coroutine holds its own copies while it waits and the
// callers below may pass locals that end when they return.
QCoro::Task<bool> askMemberWarning(const QWidget* context, QString title, QString text, QString yes) {
    const std::function<QWidget*()> build = [title, text, yes]() -> QWidget* {
        auto* confirm = new QPushButton(yes);
        confirm->setObjectName(QStringLiteral("confirmButton"));
        setButtonKind(confirm, ButtonKind::text);
        auto* cancel = new QPushButton(kit_texts::cancel);
        cancel->setObjectName(QStringLiteral("cancelButton"));
        setButtonKind(cancel, ButtonKind::text);
        auto* dialog = new AppDialog(DialogType::warning, title);
        dialog->setContent(text);
        dialog->setActions(confirm, cancel);
        dialog->setWidthRange(304, 560);
        dialog->setObjectName(QStringLiteral("memberWarningDialog"));
        QObject::connect(confirm, &QPushButton::clicked, dialog,
                         [dialog] { closeWithResultOf<MemberWarning>(dialog, true); });
        // This closes the route without a value, so the awaited optional is empty and the answer
        // becomes false.
        QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { closeCurrentRoute(dialog); });
        return dialog;
    };
    auto asking = showDialog<MemberWarning>(context, build);
    const std::optional<bool> answer = co_await std::move(asking);
    co_return answer.value_or(false);
}

// Replaces every occurrence of the marker. A null mobile puts an empty string in its place, and
// text without the marker comes back unchanged.
QString withMobile(QString text, std::optional<qint64> mobile) {
    return text.replace(QLatin1String("{mobile}"), mobile ? localPhoneText(*mobile) : QString());
}

} // namespace

QCoro::Task<bool> confirmMobileChange(const QWidget* context, QString title, QString text, qint64 mobile) {
    return askMemberWarning(context, std::move(title), withMobile(std::move(text), mobile),
                            kit_texts::confirm);
}

QCoro::Task<bool> confirmMoveUser(const QWidget* context, ApiException error, std::optional<qint64> mobile,
                                  bool isNew) {
    // Only the move sentence goes through the replacement; the server's message is shown as it
    // came.
    const QString text =
        error.message + QStringLiteral("\n\n") + withMobile(member_texts::moveUserText, mobile);
    return askMemberWarning(context, member_texts::moveUserTitle, text,
                            isNew ? list_texts::add : kit_texts::edit);
}

QCoro::Task<bool> confirmSaveWithoutMobile(const QWidget* context, QString message, bool isNew) {
    const QString text = message + QStringLiteral("\n\n") +
                         (isNew ? member_texts::withoutMobileAddText : member_texts::withoutMobileEditText);
    return askMemberWarning(context, member_texts::withoutMobileTitle, text,
                            isNew ? list_texts::add : kit_texts::edit);
}

} // namespace pelvora
