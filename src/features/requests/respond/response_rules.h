#pragma once

#include "features/lists/list_action_dialog.h"
#include "model/requests/fund_request.h"

#include <QString>

#include <optional>

namespace pelvora {

// The pure half of the answering dialogs.

// The explanation sent with a rejection or a response edit: trimmed, none when empty.
std::optional<QString> responseTextOf(const QString& text);
// `submitRequestRejection`'s change of the row: "رد شده", answered now by the user as "شما", the response.
void applyRejection(FundRequestItem& row, std::optional<QString> response, std::optional<qint64> userId,
                    const JalaliDate& now);
// The response sent by a response edit: the explanation only while "رد شده" is chosen.
std::optional<QString> editedResponseOf(const QString& chosenStatus, const QString& text);
// "ویرایش" is enabled when the status changes, or when "رد شده" stays and the explanation changes.
bool responseEditEnabled(const FundRequest& row, const QString& chosenStatus, const QString& text);
// `submitResponseEdit`'s change of the row: the status, respondedAt now and the response; the responder
// stays.
void applyResponseEdit(FundRequestItem& row, const QString& status, std::optional<QString> response,
                       const JalaliDate& now);

// "دعوت" is enabled with a mobile text and a chosen member.
bool invitationEnabled(const QString& mobileText, bool memberChosen);
// The row of a sent invitation: created for a user of id 0 with the mobile, created by "شما".
FundRequestItem invitationRow(const FundRequest& reply, qint64 mobile);

// The delete or cancel confirmation of a row (without its action).
ListActionDialogSetup requestRemovalDialog(const FundRequestItem& row, bool asDelete);
// The rejection confirmation of a join request (without its action).
ListActionDialogSetup joinRejectionDialog();

} // namespace pelvora
