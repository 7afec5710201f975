#pragma once

#include "core/l10n/currency.h"
#include "core/l10n/jalali_date.h"
#include "model/members/member.h"
#include "model/members/member_report.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace pelvora {

// What the formatter reads: the display currency and the overdue-deposit count of a member row at a month
// (absent when the fund counts none).
struct MemberReportFormatterDeps {
    std::function<Currency()> currency;
    std::function<std::optional<int>(const MemberListItem&, const JalaliDate&)> deferredDepositCount;
    static MemberReportFormatterDeps fromContainer();
};

// The member report's texts and picture. Texts that leave the program as characters carry Persian digits
// (toPersianDigits) for membership numbers, dates, months and counts, never inside names; money comes from
// formatMoney as it is. Lines are joined by "\n"; a separator is "\n", U+200F, eleven U+2500 and "\n".
// Keeps no state between calls.
class MemberReportFormatter {
public:
    explicit MemberReportFormatter(MemberReportFormatterDeps deps);

    // The full text: fund, member block, figures of the row, the last deposits and withdrawals (filled up to
    // three lines), the last ordinary and emergency loans, and the report date.
    QString memberReportText(const QString& fundName, const MemberListItem& row,
                             const MemberReport& report) const;
    // The lines of one loan, each led by "\n". A settled loan without a last payment date shows "—".
    QString memberLoanText(const MemberReportLoan& loan) const;
    // The SMS text, from the member row alone.
    QString memberReportShortText(const QString& fundName, const MemberListItem& row) const;
    // The picture of the report as PNG bytes (640 wide, at most 3000 high).
    QByteArray buildMemberReportImage(const QString& fundName, const std::optional<QByteArray>& logo,
                                      const MemberListItem& row, const MemberReport& report) const;

    Currency currency() const;
    std::optional<int> deferredDepositCount(const MemberListItem& row, const JalaliDate& month) const;

private:
    QString figureLines(const MemberListItem& row) const;
    QString money(qint64 rials) const;

    MemberReportFormatterDeps deps_;
};

// First name, one blank, last name (both empty without a profile).
QString memberFullName(const MemberListItem& row);
// The row's figures; zeros when the row has none.
MemberRowStatistics rowFigures(const MemberListItem& row);

} // namespace pelvora
