// What every search dialog of the fund lists does alike, each opened through its own function as its list
// opens it: Enter in a text field and "جست‌وجو" close with the filter of the fields (the one it
// opened on,
// unchanged), "پاک‌کردن" with the cleared one (what it opened on gone), "انصراف" with nothing;
// and the two views of the dialogs with a member field: a reader of the section sees the account chips and a
// ticked "گروه" and searches the member's group, the own view neither. Each dialog's own fields are in its
// own test.
#include "features/ledger/deposits/deposit_search_dialog.h"
#include "features/ledger/income_expense/income_expense_search_dialog.h"
#include "features/ledger/transfers/transfer_search_dialog.h"
#include "features/loans/installments/installment_search_dialog.h"
#include "features/loans/loans/loan_search_dialog.h"
#include "features/loans/turns/loan_turn_search_dialog.h"
#include "features/loans/turns/loan_turn_texts.h"
#include "features/members/picker/member_select_field.h"
#include "features/members/search/member_search_dialogs.h"
#include "features/notifications/list/notification_search_dialog.h"
#include "features/requests/search/request_search_dialog.h"
#include "model/loans/loan_words.h"
#include "support/harness/fund_search.h"
#include "support/harness/kit_window.h"
#include "support/harness/member_briefs.h"
#include "support/harness/metatypes.h"
#include "support/harness/user_input.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/fields/account_filter_chips.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>

#include <functional>
#include <map>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// A search dialog opened on a window of its own, and what it closed with in terms every dialog shares.
struct OpenedSearch {
    SearchDialogBase* dialog = nullptr;
    std::function<bool()> closed;     // waits for it
    std::function<bool()> filtered;   // closed with a filter, not cancelled
    std::function<bool()> keepsStart; // the filter still holds the value the dialog opened on
    // Whether the filter's member names a leader (the group); none without a member.
    std::function<std::optional<bool>()> leaderNamed;
    std::function<void()> forget;
};

// `level` on every section.
TokenFundClaim everySectionClaim(AccessLevel level) {
    FundPermissions p;
    p.deposits = p.loans = p.loanTurns = p.members = p.requests = level;
    p.incomeExpenses = p.transfers = p.notifications = p.fundAccounts = level;
    return searchClaim(p);
}

// One dialog of the table: the label of a text field where Enter searches (empty: none), whether it has the
// member field and the account chips, and how it opens at an access level on its start filter (a member
// with the group where it has the member field, and one more value).
struct SearchDialogCase {
    QString enterField;
    bool memberField = false;
    bool accountChips = false;
    std::function<OpenedSearch(AccessLevel)> open;
};

template <class Filter> struct SearchDialogMaker {
    Filter start;
    std::function<SearchDialogBase*(const TokenFundClaim&, const Filter&)> make;
    std::function<bool(const Filter&)> keepsStart;
    std::function<std::optional<bool>(const Filter&)> leaderNamed{};
};

template <class Filter>
SearchDialogCase searchDialogCase(const QString& enterField, bool memberField, bool accountChips,
                                  SearchDialogMaker<Filter> maker) {
    return {enterField, memberField, accountChips, [maker](AccessLevel level) {
                auto probe = std::make_shared<SearchDialogProbe<Filter>>();
                OpenedSearch opened;
                opened.dialog =
                    probe->open([maker, level] { return maker.make(everySectionClaim(level), maker.start); });
                opened.closed = [probe] { return probe->closed(); };
                opened.filtered = [probe] { return probe->closedNow() && probe->answer().has_value(); };
                opened.keepsStart = [probe, maker] {
                    return probe->closedNow() && probe->answer() && maker.keepsStart(*probe->answer());
                };
                opened.leaderNamed = [probe, maker]() -> std::optional<bool> {
                    if (!maker.leaderNamed || !probe->closedNow() || !probe->answer())
                        return std::nullopt;
                    return maker.leaderNamed(*probe->answer());
                };
                opened.forget = [probe] { probe->forget(); };
                return opened;
            }};
}

const QString startCode = QStringLiteral("TR5");

template <class Filter> bool keepsStartCode(const Filter& out) {
    return out.trackingCode == startCode;
}
template <class MemberFilter> std::optional<bool> leaderOf(const std::optional<MemberFilter>& member) {
    return member ? std::optional<bool>(member->leader.has_value()) : std::nullopt;
}
template <class Filter> Filter withStartCode(Filter filter) {
    filter.trackingCode = startCode;
    return filter;
}
template <class Filter> Filter fromNewYear() {
    Filter filter;
    filter.createdAt = CreatedAtRange{JalaliDate(1403, 1, 1, ClockTime{0, 0, 0}), std::nullopt};
    return filter;
}

std::map<QString, SearchDialogCase> searchDialogCases() {
    const QString trackingCode = kit_texts::trackingCode;
    const MemberBrief m = someMember();
    std::map<QString, SearchDialogCase> cases;
    DepositFilter deposits;
    deposits.member = DepositMemberFilter{m, m};
    cases["deposits"] = searchDialogCase<DepositFilter>(
        trackingCode, true, true,
        {withStartCode(deposits),
         [](const TokenFundClaim& claim, const DepositFilter& f) {
             return depositSearchDialog(searchUseCases(), claim, f);
         },
         keepsStartCode<DepositFilter>, [](const DepositFilter& out) { return leaderOf(out.member); }});
    // The type chips stay on a search, as they do on "پاک‌کردن".
    cases["loans"] = searchDialogCase<LoanFilter>(
        trackingCode, true, true,
        {withStartCode(LoanFilter{.member = LoanMemberFilter{m, m}, .type = {loanwords::emergency}}),
         [](const TokenFundClaim& claim, const LoanFilter& f) {
             return loanSearchDialog(searchUseCases(), claim, f);
         },
         [](const LoanFilter& out) {
             return keepsStartCode(out) && out.type == QStringList{loanwords::emergency};
         },
         [](const LoanFilter& out) { return leaderOf(out.member); }});
    InstallmentFilter installments;
    installments.loan = InstallmentLoanFilter{
        QList<FundAccountRef>{FundAccountRef(1, QStringLiteral("صندوق"))}, InstallmentMemberFilter{m, m}};
    cases["installments"] = searchDialogCase<InstallmentFilter>(
        trackingCode, true, true,
        {withStartCode(installments),
         [](const TokenFundClaim& claim, const InstallmentFilter& f) {
             return installmentSearchDialog(searchUseCases(), claim, f);
         },
         keepsStartCode<InstallmentFilter>,
         [](const InstallmentFilter& out) { return out.loan ? leaderOf(out.loan->member) : std::nullopt; }});
    cases["loan turns"] =
        searchDialogCase<LoanTurnFilter>(loan_turn_texts::turnId, true, false,
                                         {LoanTurnFilter{.id = 12, .member = LoanTurnMemberFilter{m, m}},
                                          [](const TokenFundClaim& claim, const LoanTurnFilter& f) {
                                              return loanTurnSearchDialog({}, claim, f);
                                          },
                                          [](const LoanTurnFilter& out) { return out.id == 12; },
                                          [](const LoanTurnFilter& out) { return leaderOf(out.member); }});
    cases["income and expenses"] = searchDialogCase<IncomeExpenseFilter>(
        trackingCode, false, true,
        {withStartCode(IncomeExpenseFilter{}),
         [](const TokenFundClaim&, const IncomeExpenseFilter& f) {
             return incomeExpenseSearchDialog(searchUseCases(), kFundId, f);
         },
         keepsStartCode<IncomeExpenseFilter>});
    cases["transfers"] =
        searchDialogCase<TransferFilter>(trackingCode, false, true,
                                         {withStartCode(TransferFilter{}),
                                          [](const TokenFundClaim&, const TransferFilter& f) {
                                              return transferSearchDialog(searchUseCases(), kFundId, f);
                                          },
                                          keepsStartCode<TransferFilter>});
    cases["notifications"] = searchDialogCase<NotificationFilter>(
        QString(), false, false,
        {fromNewYear<NotificationFilter>(),
         [](const TokenFundClaim&, const NotificationFilter& f) { return notificationSearchDialog(f); },
         [](const NotificationFilter& out) { return out.createdAt.has_value(); }});
    cases["requests"] =
        searchDialogCase<RequestFilter>(QString(), false, false,
                                        {fromNewYear<RequestFilter>(),
                                         [](const TokenFundClaim& claim, const RequestFilter& f) {
                                             return requestSearchDialog({}, claim, f);
                                         },
                                         [](const RequestFilter& out) { return out.createdAt.has_value(); }});
    for (const bool withdrawn : {false, true})
        cases[withdrawn ? "withdrawn members" : "members"] = searchDialogCase<MemberFilter>(
            kit_texts::membershipNumber, false, false,
            {makeMemberFilter(withdrawn, {.membershipNumber = 12}),
             [withdrawn](const TokenFundClaim& claim, const MemberFilter& f) {
                 return withdrawn ? withdrawnMemberSearchDialog({}, claim, f)
                                  : memberSearchDialog(searchUseCases().currency, {}, claim, f);
             },
             [](const MemberFilter& out) { return out.membershipNumber == 12; }});
    return cases;
}

} // namespace

class SearchDialogsTest : public QObject {
    Q_OBJECT

    std::optional<OpenedSearch> opened_;

    SearchDialogBase* open(const QString& name, AccessLevel level) {
        opened_.emplace(searchDialogCases().at(name).open(level));
        return opened_->dialog;
    }

private slots:
    void cleanup() {
        if (opened_)
            opened_->forget();
        opened_.reset();
    }

    void closing_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("button"); // empty: Enter in the dialog's text field
        for (const auto& [name, dialogCase] : searchDialogCases()) {
            const QByteArray row = name.toUtf8();
            if (!dialogCase.enterField.isEmpty())
                QTest::addRow("%s: Enter", row.constData()) << name << QString();
            QTest::addRow("%s: search", row.constData()) << name << QStringLiteral("جست‌وجو");
            QTest::addRow("%s: clear", row.constData()) << name << QStringLiteral("پاک‌کردن");
            QTest::addRow("%s: cancel", row.constData()) << name << kit_texts::cancel;
        }
    }
    void closing() {
        QFETCH(QString, dialog);
        QFETCH(QString, button);
        SearchDialogBase* shown = open(dialog, AccessLevel::readWrite);
        QVERIFY(shown);
        if (button.isEmpty()) {
            QVERIFY(clickField(shown, searchDialogCases().at(dialog).enterField));
            pressKey(Qt::Key_Return);
        } else {
            QVERIFY(clickShown(shown, button));
        }
        QVERIFY(opened_->closed());
        QCOMPARE(opened_->filtered(), button != kit_texts::cancel);
        if (button != kit_texts::cancel)
            QCOMPARE(opened_->keepsStart(), button != QStringLiteral("پاک‌کردن"));
    }

    void views_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<AccessLevel>("level");
        QTest::addColumn<bool>("reader");
        for (const auto& [name, dialogCase] : searchDialogCases()) {
            if (!dialogCase.memberField)
                continue;
            const QByteArray row = name.toUtf8();
            QTest::addRow("%s: readWrite", row.constData()) << name << AccessLevel::readWrite << true;
            QTest::addRow("%s: read", row.constData()) << name << AccessLevel::read << true;
            QTest::addRow("%s: none, the own view", row.constData()) << name << AccessLevel::none << false;
        }
    }
    // A group search reopens with the member and, for a reader, the chips and a ticked "گروه"; the own view
    // has neither, and its search never names the group's leader.
    void views() {
        QFETCH(QString, dialog);
        QFETCH(AccessLevel, level);
        QFETCH(bool, reader);
        SearchDialogBase* shown = open(dialog, level);
        QVERIFY(shown);
        QCOMPARE(shown->findChild<AccountFilterChips*>() != nullptr,
                 reader && searchDialogCases().at(dialog).accountChips);
        auto* member = shown->findChild<MemberSelectField*>(QStringLiteral("member"));
        QVERIFY(member);
        QVERIFY(member->lineEdit()->text().contains(QStringLiteral("سارا")));
        QCheckBox* group = member->groupBox();
        QCOMPARE(group && group->isVisibleTo(shown), reader);
        if (reader)
            QVERIFY(group->isChecked());
        QVERIFY(clickShown(shown, QStringLiteral("جست‌وجو")));
        QVERIFY(opened_->closed());
        QCOMPARE(opened_->leaderNamed(), std::optional<bool>(reader));
    }
};

PELVORA_TEST(SearchDialogsTest)
#include "tst_search_dialogs.moc"
