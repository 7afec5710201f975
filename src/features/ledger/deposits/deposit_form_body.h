#pragma once

#include "core/l10n/currency.h"
#include "core/l10n/jalali_date.h"
#include "model/funds/fund_account_ref.h"
#include "model/ledger/deposit.h"
#include "model/members/member_brief.h"
#include "model/requests/request_contents.h"
#include "ui_kit/forms/form_page.h"

#include <QList>
#include <QString>

#include <optional>

namespace pelvora {

// The pure half of the deposit form: its titles, the values it starts with or fills from a record, the
// total of several members, and the record, member ids and list row that saving builds.

QString depositFormTitle(FormMode mode, bool withdrawal);
// "ثبت" for a new entry, "تاییـد" when approving a request, "ویرایش" when editing.
QString depositFormSaveLabel(FormMode mode, bool approving);
// "واریز کننده" / "برداشت کننده" (the words joined by a hair space), "تاریخ واریز" / "تاریخ برداشت".
QString depositFormMemberLabel(bool withdrawal);
QString depositFormDateLabel(bool withdrawal);

// The values of the form's fields: the chosen members and the texts as the fields hold them (the amount as
// formatted money, the payment date "yyyy/mm/dd", the months empty or (first, last)).
struct DepositFormValues {
    QList<MemberBrief> members;
    QString amount;
    QString paymentDate;
    QList<JalaliDate> months;
    QString trackingCode;
    QString description;
};

// A new entry: from the request (its members, amount, date, months and tracking code, no description),
// the preset member in place of the request's members, today when no date is given.
DepositFormValues newDepositFormValues(Currency currency, const std::optional<MemberBrief>& preset,
                                       const std::optional<DepositRequestContent>& request,
                                       const JalaliDate& today);
// A loaded record: its one member, the absolute amount, the date, the months; an absent tracking code or
// description is empty, or "—" when read-only.
DepositFormValues depositFormFill(const DepositDetails& details, Currency currency, bool readOnly);

// "مبلغ کل": the amount times the member count, shown only with two or more members; empty while the
// amount is empty (or unreadable) or the total does not fit.
bool depositTotalShown(int memberCount);
QString depositTotalText(Currency currency, const QString& amount, int memberCount);

// What a save sends: the record (amount negated for a withdrawal, the date at 12:00:00, months for a
// deposit only, trimmed texts or none) and, for a new entry, the members' ids in their order.
struct DepositSaveBody {
    Deposit deposit;
    QList<qint64> memberIds;
};
// FormatError (or std::out_of_range) when the amount or the date cannot be read.
DepositSaveBody depositSaveBody(const DepositFormValues& values, bool withdrawal,
                                std::optional<qint64> depositId, qint64 fundAccountId);

// The row the form returns: the saved id (a new entry for one member takes the id of the reply), that
// member when exactly one was chosen, none with several.
DepositListItem depositSavedRow(DepositSaveBody body, qint64 savedId, const QList<MemberBrief>& members,
                                const std::optional<FundAccountRef>& account);

} // namespace pelvora
