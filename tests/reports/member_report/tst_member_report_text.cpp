/*
 * Pins the exact wording of a member's report: the short text, the full text, a single loan's
 * block, the SMS link that carries a text, and the notice added when a report may be out of date.
 * Each text case takes records from the fixtures, changes a few fields, runs the formatter and
 * compares the whole string with a golden one, so a changed word, separator or line order fails.
 * The expected figures are spelled out here while the inputs live in the fixtures, so the two must
 * change together. The link and the stale notice come from free functions and are tested without
 * the formatter.
 */
#include "member_report_fixtures.h"
#include "reports/member_report/member_report_formatter.h"
#include "reports/member_report/member_report_share.h"

#include <QRegularExpression>
#include <QTest>

using namespace pelvora;
using namespace pelvora::test::member_report;

namespace {

const QString kFundName = QStringLiteral("صندوق خانواده");

// The member block and figures of memberRow(), as both full texts begin.
QStringList head(bool withLastMonth = true) {
    // These values have to match what memberRow() returns, and withLastMonth must equal the flag
    // given to memberRow() in the same case. Otherwise every full text built on this head fails at
    // once.
    QStringList lines{kFundName,
                      "<S>",
                      QStringLiteral("علی رضایی"),
                      QStringLiteral("شماره عضویت: ۱۲"),
                      "<S>",
                      QStringLiteral("سپرده: ۱۲٬۵۰۰٬۰۰۰ ریال")};
    // The month line stands between the deposit and the loan balance, so it is added before the
    // last two figures and cannot simply be appended by the caller.
    if (withLastMonth)
        lines << QStringLiteral("آخرین ماه سپرده: مرداد ۱۴۰۳");
    lines << QStringLiteral("مانده وام: ۳٬۰۰۰٬۰۰۰ ریال") << QStringLiteral("تعداد اقساط معوق: ۲");
    return lines;
}

// Pads a list of deposits or withdrawals to three rows: one entry is followed by two fillers,
// three entries by none. An empty list gets no fillers, because its whole section is left out.
const QString kFiller = QStringLiteral("<R>─ ─ ─ ─ ─ ─");
// Ends every full text, after a last <S>. No case sets this date, so it changes only with the
// fixtures.
const QString kFooter = QStringLiteral("تاریخ گزارش: ۱۴۰۳/۰۷/۰۹");

} // namespace

class MemberReportTextTest : public QObject {
    Q_OBJECT

private slots:
    // The short text has the same figures as the full one but no membership number, separators or
    // date line.
    void shortText_data() {
        QTest::addColumn<bool>("withLastMonth");
        QTest::addColumn<QString>("expected");
        QTest::newRow("with last deposit month")
            << true
            << golden({kFundName, QStringLiteral("علی رضایی"), QStringLiteral("سپرده: ۱۲٬۵۰۰٬۰۰۰ ریال"),
                       QStringLiteral("آخرین ماه سپرده: مرداد ۱۴۰۳"),
                       QStringLiteral("مانده وام: ۳٬۰۰۰٬۰۰۰ ریال"), QStringLiteral("تعداد اقساط معوق: ۲")});
        // With no last deposit month the line disappears entirely; it is not printed with an empty
        // value.
        QTest::newRow("without last deposit month")
            << false
            << golden({kFundName, QStringLiteral("علی رضایی"), QStringLiteral("سپرده: ۱۲٬۵۰۰٬۰۰۰ ریال"),
                       QStringLiteral("مانده وام: ۳٬۰۰۰٬۰۰۰ ریال"), QStringLiteral("تعداد اقساط معوق: ۲")});
    }
    void shortText() {
        QFETCH(bool, withLastMonth);
        QFETCH(QString, expected);
        QCOMPARE(formatter()->memberReportShortText(kFundName, memberRow(withLastMonth)), expected);
    }

    void fullText_data() {
        QTest::addColumn<MemberReport>("report");
        QTest::addColumn<bool>("withLastMonth");
        QTest::addColumn<QString>("expected");

        // With no deposits, withdrawals or loans the footer follows the figures directly, so no
        // section title may appear over an empty list.
        QTest::newRow("nothing: no sections") << emptyReport() << true << golden(head() << "<S>" << kFooter);

        // The deposit covers months 4 and 5 of 1403. Both fall in one year, so the expected row
        // names the two months and prints the year once, after the second.
        MemberReport one = emptyReport();
        one.lastDeposits = {reportDeposit(500000, JalaliDate(1403, 5, 1),
                                          QList<JalaliDate>{JalaliDate(1403, 4, 1), JalaliDate(1403, 5, 1)})};
        QTest::newRow("one deposit, two fillers")
            << one << true
            << golden(head() << "<S>" << QStringLiteral("سه واریز آخر سپرده")
                             << QStringLiteral("<R>۵۰۰٬۰۰۰ ریال ─ ۱۴۰۳/۰۵/۰۱ (بابت تیر و مرداد ۱۴۰۳)")
                             << kFiller << kFiller << "<S>" << kFooter);

        MemberReport three = emptyReport();
        three.lastDeposits = {reportDeposit(500000, JalaliDate(1403, 7, 1)),
                              reportDeposit(600000, JalaliDate(1403, 6, 1)),
                              reportDeposit(700000, JalaliDate(1403, 5, 1))};
        // The amount is stored as -500000 but expected as ۵۰۰٬۰۰۰ without a sign, under the
        // withdrawals title. The single entry is also followed by two fillers, while the three
        // deposits above it get none.
        three.lastWithdrawals = {reportDeposit(-500000, JalaliDate(1403, 3, 3))};
        QTest::newRow("three deposits without months, a negative withdrawal")
            << three << false
            << golden(head(false) << "<S>" << QStringLiteral("سه واریز آخر سپرده")
                                  << QStringLiteral("<R>۵۰۰٬۰۰۰ ریال ─ ۱۴۰۳/۰۷/۰۱")
                                  << QStringLiteral("<R>۶۰۰٬۰۰۰ ریال ─ ۱۴۰۳/۰۶/۰۱")
                                  << QStringLiteral("<R>۷۰۰٬۰۰۰ ریال ─ ۱۴۰۳/۰۵/۰۱") << "<S>"
                                  << QStringLiteral("سه برداشت آخر سپرده")
                                  << QStringLiteral("<R>۵۰۰٬۰۰۰ ریال ─ ۱۴۰۳/۰۳/۰۳") << kFiller << kFiller
                                  << "<S>" << kFooter);

        // Two ordinary loans are given, but only the first, the settled one, is printed; the
        // running loan must leave no trace. The emergency loan has a single installment, so one
        // line with the loan's own due date replaces the lines for the next and the last
        // installment.
        MemberReport loans = emptyReport();
        loans.lastOrdinaryLoans = {settledLoan(), runningLoan()};
        loans.lastEmergencyLoans = {singleInstallmentLoan()};
        QTest::newRow("first loan of each kind only")
            << loans << true
            << golden(head() << "<S>" << QStringLiteral("آخرین وام عادی")
                             << QStringLiteral("مبلغ: ۲٬۰۰۰٬۰۰۰ ریال")
                             << QStringLiteral("تاریخ اعطا: ۱۴۰۲/۰۱/۱۰")
                             << QStringLiteral("تسویه‌شده: ۱۴۰۳/۰۶/۲۰") << "<S>"
                             << QStringLiteral("آخرین وام اضطراری") << QStringLiteral("مبلغ: ۵٬۰۰۰٬۰۰۰ ریال")
                             << QStringLiteral("تاریخ اعطا: ۱۴۰۳/۰۶/۰۱")
                             << QStringLiteral("مانده وام: ۵٬۰۰۰٬۰۰۰ ریال")
                             << QStringLiteral("تعداد اقساط معوق: ۰")
                             << QStringLiteral("تعداد اقساط پرداخت‌شده: ۰ از ۱")
                             << QStringLiteral("سررسید وام: ۱۴۰۳/۰۸/۰۱") << "<S>" << kFooter);
    }
    void fullText() {
        QFETCH(MemberReport, report);
        QFETCH(bool, withLastMonth);
        QFETCH(QString, expected);
        QCOMPARE(formatter()->memberReportText(kFundName, memberRow(withLastMonth), report), expected);
    }

    void loanText_data() {
        QTest::addColumn<MemberReportLoan>("loan");
        QTest::addColumn<QString>("expected");
        // The entries shared by every variant of runningLoan(). The variants below leave amount,
        // grant date, balance and overdue count alone, so only the lines after these differ.
        const QStringList start{
            QString(), QStringLiteral("مبلغ: ۱۰٬۰۰۰٬۰۰۰ ریال"), QStringLiteral("تاریخ اعطا: ۱۴۰۲/۱۱/۱۵"),
            QStringLiteral("مانده وام: ۶٬۰۰۰٬۰۰۰ ریال"), QStringLiteral("تعداد اقساط معوق: ۱")};
        QTest::newRow("running") << runningLoan()
                                 << golden(QStringList(start)
                                           << QStringLiteral(
                                                  "تعداد اقساط پرداخت‌شده: ۴ از ۱۰")
                                           << QStringLiteral("مبلغ قسط بعدی: ۱٬۰۰۰٬۰۰۰ ریال")
                                           << QStringLiteral("سررسید قسط بعدی: ۱۴۰۳/۰۷/۱۵")
                                           << QStringLiteral("سررسید آخرین قسط: ۱۴۰۴/۰۱/۱۵"));

        // The next amount is raised to the whole balance of 6,000,000. Both lines about the next
        // installment then drop out and only the last due date stays, although just 4 of 10
        // installments are paid.
        MemberReportLoan lastOne = runningLoan();
        lastOne.nextInstallmentAmount = lastOne.balance;
        QTest::newRow("next amount equals the balance: last due date only")
            << lastOne
            << golden(QStringList(start)
                      << QStringLiteral("تعداد اقساط پرداخت‌شده: ۴ از ۱۰")
                      << QStringLiteral("سررسید آخرین قسط: ۱۴۰۴/۰۱/۱۵"));

        // When the paid count reaches the total, the text shows ۱۰ alone instead of "۱۰ از ۱۰".
        // The loan is not marked as settled, so the balance and overdue lines of the shared start
        // remain.
        MemberReportLoan allPaid = runningLoan();
        allPaid.paidInstallmentCount = 10;
        allPaid.nextInstallmentAmount.reset();
        allPaid.nextInstallmentDueDate.reset();
        QTest::newRow("every installment paid, no next amount: no due lines")
            << allPaid
            << golden(QStringList(start)
                      << QStringLiteral("تعداد اقساط پرداخت‌شده: ۱۰"));

        // Amount and date of the next installment are optional separately: losing the date removes
        // only its own line.
        MemberReportLoan noNextDate = runningLoan();
        noNextDate.nextInstallmentDueDate.reset();
        QTest::newRow("next amount without its date")
            << noNextDate
            << golden(QStringList(start)
                      << QStringLiteral("تعداد اقساط پرداخت‌شده: ۴ از ۱۰")
                      << QStringLiteral("مبلغ قسط بعدی: ۱٬۰۰۰٬۰۰۰ ریال")
                      << QStringLiteral("سررسید آخرین قسط: ۱۴۰۴/۰۱/۱۵"));

        // The next amount equals the full loan of 10,000,000, as it would for a loan with one
        // installment. With 10 installments the next and last due lines must still be used, and
        // since the balance is 6,000,000 the rule for a final payment does not apply either.
        MemberReportLoan severalWhole = runningLoan();
        severalWhole.nextInstallmentAmount = severalWhole.amount;
        QTest::newRow("several installments: never the loan's due date")
            << severalWhole
            << golden(QStringList(start)
                      << QStringLiteral("تعداد اقساط پرداخت‌شده: ۴ از ۱۰")
                      << QStringLiteral("مبلغ قسط بعدی: ۱۰٬۰۰۰٬۰۰۰ ریال")
                      << QStringLiteral("سررسید قسط بعدی: ۱۴۰۳/۰۷/۱۵")
                      << QStringLiteral("سررسید آخرین قسط: ۱۴۰۴/۰۱/۱۵"));

        // A settled loan is cut down to amount, grant date and settlement date; balance, overdue
        // count and installments are gone.
        QTest::newRow("settled") << settledLoan()
                                 << golden({QString(), QStringLiteral("مبلغ: ۲٬۰۰۰٬۰۰۰ ریال"),
                                            QStringLiteral("تاریخ اعطا: ۱۴۰۲/۰۱/۱۰"),
                                            QStringLiteral("تسویه‌شده: ۱۴۰۳/۰۶/۲۰")});
        // A missing settlement date prints a dash, since dropping the line would hide that the
        // loan is settled.
        QTest::newRow("settled without a payment date")
            << settledLoan(false)
            << golden({QString(), QStringLiteral("مبلغ: ۲٬۰۰۰٬۰۰۰ ریال"),
                       QStringLiteral("تاریخ اعطا: ۱۴۰۲/۰۱/۱۰"), QStringLiteral("تسویه‌شده: —")});
    }
    void loanText() {
        QFETCH(MemberReportLoan, loan);
        QFETCH(QString, expected);
        QCOMPARE(formatter()->memberLoanText(loan), expected);
    }

    // Digits become Persian where a number, date, month or count is printed, never inside the names.
    void namesKeepTheirDigits() {
        MemberListItem row = memberRow();
        row.profile->lastName = QStringLiteral("Ali2");
        const QString text = formatter()->memberReportShortText(QStringLiteral("Fund 24"), row);
        // The two names are checked literally as a prefix and then cut off, because their own 2
        // and 24 would match the digit pattern below. The pattern covers only 0 to 9, so Persian
        // digits in the remaining text pass.
        const QString names = QStringLiteral("Fund 24\nعلی Ali2\n");
        QVERIFY(text.startsWith(names));
        QVERIFY(!text.mid(names.size()).contains(QRegularExpression("[0-9]")));
    }

    void smsLink_data() {
        QTest::addColumn<bool>("withUser");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        // A space must become %20; a plus sign, as in form encoding, could show up literally in
        // the message.
        QTest::newRow("recipient in local form") << true << "a b"
                                                 << "sms:09121234567?body=a%20b";
        // Without a user there is no number, yet the link keeps its body.
        QTest::newRow("no user: nothing before ?") << false << "x"
                                                   << "sms:?body=x";
        QTest::newRow("kept marks") << true << "-_.!~*'()"
                                    << "sms:09121234567?body=-_.!~*'()";
        // Left as they are, & or # would end the body early and % would start a false escape, so
        // each is percent-encoded.
        QTest::newRow("reserved characters") << true << "&=+#?/:,%"
                                             << "sms:09121234567?body=%26%3D%2B%23%3F%2F%3A%2C%25";
        // Text outside ASCII is escaped byte by byte as UTF-8: the digit ۱ becomes %DB%B1 and the
        // right-to-left mark %E2%80%8F. Neither is converted or stripped.
        QTest::newRow("line break, Persian letter and digit, RLM")
            << true << QStringLiteral("\nس۱\u200F") << "sms:09121234567?body=%0A%D8%B3%DB%B1%E2%80%8F";
    }
    void smsLink() {
        QFETCH(bool, withUser);
        QFETCH(QString, body);
        QFETCH(QString, expected);
        MemberListItem row = memberRow();
        if (!withUser)
            row.user.reset();
        QCOMPARE(memberReportSmsLink(row, body), expected);
    }

    void staleText_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        const QString sentence = QStringLiteral("گزارش ممکن است به‌روز نباشد.");
        // This row and the next expect the same result: a full stop is added only when the message
        // does not already end in one.
        QTest::newRow("without a full stop")
            << QStringLiteral("ارتباط برقرار نشد") << QStringLiteral("ارتباط برقرار نشد. ") + sentence;
        QTest::newRow("with a full stop")
            << QStringLiteral("ارتباط برقرار نشد.") << QStringLiteral("ارتباط برقرار نشد. ") + sentence;
        // An empty message gives the sentence alone, without a leading full stop or space.
        QTest::newRow("empty") << QString() << sentence;
        // Only a full stop counts as an ending, so the exclamation mark is kept and ". " follows
        // it.
        QTest::newRow("other final mark") << QStringLiteral("خطا!") << QStringLiteral("خطا!. ") + sentence;
    }
    void staleText() {
        QFETCH(QString, message);
        QFETCH(QString, expected);
        QCOMPARE(staleReportText(message), expected);
    }
};

PELVORA_TEST(MemberReportTextTest)
#include "tst_member_report_text.moc"
