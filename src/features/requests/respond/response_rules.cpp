/*
 * Holds the decisions behind the answering dialogs as plain functions without widgets: which text
 * is sent, when a button may act, how a row changes and what a confirmation says. Values such as
 * the current time come in as parameters. For a rejection or an edit, the typed text is first
 * reduced to an optional response, and after the call the same value is written into a copy of the
 * row.
 */
#include "features/requests/respond/response_rules.h"

#include "core/l10n/persian_text.h"
#include "features/requests/list/request_list_rows.h"
#include "features/requests/request_texts.h"
#include "model/requests/request_words.h"
#include "ui_kit/feedback/kit_texts.h"

namespace pelvora {

namespace {

namespace rtx = request_texts;

} // namespace

// "  late  " gives "late", while "   " gives none, so blank input is never sent as an explanation.
std::optional<QString> responseTextOf(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// Replaces the whole answer. A response of none also clears an explanation the row held before.
void applyRejection(FundRequestItem& row, std::optional<QString> response, std::optional<qint64> userId,
                    const JalaliDate& now) {
    row.status = requeststatus::rejected;
    row.respondedAt = now;
    row.respondedBy = userId;
    row.responder = requestYouName();
    row.response = std::move(response);
}

std::optional<QString> editedResponseOf(const QString& chosenStatus, const QString& text) {
    if (!sameServerWord(chosenStatus, requeststatus::rejected))
        return std::nullopt;
    return responseTextOf(text);
}

bool responseEditEnabled(const FundRequest& row, const QString& chosenStatus, const QString& text) {
    if (!sameServerWord(row.status, chosenStatus))
        return true;
    // Compares the trimmed text with the stored response, so typing only spaces where there was no
    // response is no change. With approved kept, the text is ignored.
    return sameServerWord(chosenStatus, requeststatus::rejected) && responseTextOf(text) != row.response;
}

void applyResponseEdit(FundRequestItem& row, const QString& status, std::optional<QString> response,
                       const JalaliDate& now) {
    row.status = status;
    row.respondedAt = now;
    // Assigned even when none: changing a rejected row to approved removes its old explanation.
    row.response = std::move(response);
}

bool invitationEnabled(const QString& mobileText, bool memberChosen) {
    return !mobileText.isEmpty() && memberChosen;
}

FundRequestItem invitationRow(const FundRequest& reply, qint64 mobile) {
    User invited;
    invited.id = 0;
    invited.mobile = mobile;
    // createdForUser carries the mobile that requestRemovalDialog() names when an invitation is
    // cancelled.
    FundRequestItemParts parts;
    parts.createdForUser = invited;
    parts.creator = requestYouName();
    return fundRequestItemFromRequest(reply, std::move(parts));
}

ListActionDialogSetup requestRemovalDialog(const FundRequestItem& row, bool asDelete) {
    ListActionDialogSetup setup;
    if (asDelete) {
        setup.type = DialogType::danger;
        setup.title = QStringLiteral("حذف درخواست");
        // clang-format off
        setup.message = QStringLiteral("حذف درخواست برگشت‌پذیر نخواهد بود؛ آیا برای حذف این درخواست اطمینان دارید؟");
        // clang-format on
        setup.confirmLabel = kit_texts::remove;
        // Deletion uses one text for every row, so `row` is examined only for a cancellation.
        return setup;
    }
    setup.type = DialogType::warning;
    setup.title = QStringLiteral("لغو درخواست");
    setup.confirmLabel = rtx::cancelRequest;
    // The wording follows who has yet to answer: the invited user for an invitation, the fund's
    // manager for other requests.
    if (isInvitation(row)) {
        const QString who = row.createdForUser ? localPhoneText(row.createdForUser->mobile)
                                               : QStringLiteral("کاربر مورد نظر");
        // clang-format off
        setup.message = who + QStringLiteral(" هنوز به دعوت شما پاسخ نداده است؛ آیا برای لغو دعوت از این کاربر اطمینان دارید؟");
        // clang-format on
    } else {
        // clang-format off
        setup.message = QStringLiteral("مدیر صندوق هنوز به درخواست شما پاسخ نداده است؛ آیا برای لغو درخواست خود اطمینان دارید؟");
        // clang-format on
    }
    return setup;
}

ListActionDialogSetup joinRejectionDialog() {
    ListActionDialogSetup setup;
    setup.type = DialogType::danger;
    setup.title = rtx::rejectTitle;
    setup.message = QStringLiteral("آیا برای رد این درخواست اطمینان دارید؟");
    setup.confirmLabel = rtx::reject;
    return setup;
}

} // namespace pelvora
