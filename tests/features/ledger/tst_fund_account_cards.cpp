// The pure half of the accounts tab: the number lines, the twenty slots, the card menu, the selection
// rules and the totals panels with the sections they lead to by access.
#include "features/ledger/accounts/fund_account_card.h"
#include "features/ledger/accounts/fund_account_cards.h"
#include "features/ledger/accounts/fund_account_texts.h"
#include "features/lists/section_page_state.h"

#include <QApplication>
#include <QResizeEvent>
#include <QToolButton>
#include <QtTest>

using namespace pelvora;

namespace {

// Checks the functions that turn a list of fund accounts into number lines, card slots, dots,
// menus and totals panels, and finally the pixels of one painted card. Most lists come from
// cardAccount() and accounts(): ids run from 1 while list positions run from 0, so the account at
// position 1 has id 2. Statistics are present from the start, which lets a test write through the
// optional at once. The selection and replacement functions change the list in place, so their
// tests read the same list again after the call.
FundAccount cardAccount(qint64 id, bool selected = true) {
    FundAccount a;
    a.id = id;
    a.title = QStringLiteral("حساب %1").arg(id);
    a.selected = selected;
    a.statistics = FundAccountStatistics{};
    return a;
}

// The second argument holds positions, not ids: accounts(4, {1, 2}) leaves ids 2 and 3 unselected,
// and ids 1 and 4 selected.
QList<FundAccount> accounts(int n, QList<int> unselected = {}) {
    QList<FundAccount> list;
    for (int i = 0; i < n; ++i)
        list.append(cardAccount(i + 1, !unselected.contains(i)));
    return list;
}

using Choices = QList<std::optional<AccountCardChoice>>;

} // namespace

// Data columns travel as QVariant, so their types must be known to the meta-type system. The macro
// has to stand outside any namespace, hence its place below the unnamed one.
Q_DECLARE_METATYPE(AccountNumberLines)
Q_DECLARE_METATYPE(Choices)

class TestFundAccountCards : public QObject {
    Q_OBJECT

private slots:
    void titleClearOfMenu_data();
    void titleClearOfMenu();
    // Every line is exactly its length whatever is stored, blanks alone for a missing number; digits of the
    // other sets come out Latin.
    void numberLines_data() {
        QTest::addColumn<std::optional<QString>>("card");
        QTest::addColumn<std::optional<QString>>("number");
        QTest::addColumn<std::optional<QString>>("iban");
        QTest::addColumn<AccountNumberLines>("lines");
        // The widths are those of the full numbers: 16 card digits with 3 blanks between groups
        // make 19, and "IR" with 24 digits makes 26. The account number line is 22 wide.
        const QString blank19(19, QLatin1Char(' '));
        const QString blank22(22, QLatin1Char(' '));
        const QString blank26(26, QLatin1Char(' '));
        QTest::newRow("none") << std::optional<QString>() << std::optional<QString>()
                              << std::optional<QString>() << AccountNumberLines{blank19, blank22, blank26};
        // Here the optionals hold a value, a null QString, unlike the row above where they hold
        // nothing. Both must come out as blanks of full width.
        QTest::newRow("empty texts") << std::optional<QString>(QString()) << std::optional<QString>(QString())
                                     << std::optional<QString>(QString())
                                     << AccountNumberLines{blank19, blank22, blank26};
        // The 13-digit account number is padded on the right with 9 blanks to reach 22. The IBAN
        // is stored without "IR", which the shown line adds.
        QTest::newRow("full") << std::optional<QString>(QStringLiteral("6037991234567890"))
                              << std::optional<QString>(QStringLiteral("0101234567001"))
                              << std::optional<QString>(QStringLiteral("120170000000123456789012"))
                              << AccountNumberLines{QStringLiteral("6037 9912 3456 7890"),
                                                    QStringLiteral("0101234567001         "),
                                                    QStringLiteral("IR120170000000123456789012")};
        // Grouping applies to a partial card too: "6037 99" takes 7 places and 12 blanks follow.
        // The account number uses Arabic-Indic digits, so both foreign digit sets are covered.
        QTest::newRow("Persian digits, short card")
            << std::optional<QString>(QStringLiteral("۶۰۳۷۹۹"))
            << std::optional<QString>(QStringLiteral("٤٥٦")) << std::optional<QString>()
            << AccountNumberLines{QStringLiteral("6037 99            "),
                                  QStringLiteral("456                   "), blank26};
    }
    void numberLines() {
        QFETCH(std::optional<QString>, card);
        QFETCH(std::optional<QString>, number);
        QFETCH(std::optional<QString>, iban);
        QFETCH(AccountNumberLines, lines);
        FundAccount a = cardAccount(1);
        a.bankCardNumber = card;
        a.bankAccountNumber = number;
        a.bankSheba = iban;
        const AccountNumberLines shown = accountNumberLines(a);
        QCOMPARE(shown.card, lines.card);
        QCOMPARE(shown.account, lines.account);
        QCOMPARE(shown.iban, lines.iban);
    }

    // A longer stored number is shown whole, never cut.
    void longNumberShownWhole() {
        FundAccount a = cardAccount(1);
        a.bankAccountNumber = QString(30, QLatin1Char('7'));
        QCOMPARE(accountNumberLines(a).account, QString(30, QLatin1Char('7')));
    }

    // The twenty slots: accounts, the add card with read-write access while there is room, then numbered
    // empty slots (the first slot has no number).
    void cardSlots_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("canAdd");
        QTest::addColumn<int>("accountCards");
        // A zero-based position in the slot list, which equals the number of accounts whenever the
        // add card is present.
        QTest::addColumn<int>("addSlot"); // -1: none
        QTest::addColumn<bool>("firstNumbered");
        QTest::newRow("none, read") << 0 << false << 0 << -1 << false;
        QTest::newRow("none, write") << 0 << true << 0 << 0 << false;
        QTest::newRow("three, write") << 3 << true << 3 << 3 << false;
        QTest::newRow("three, read") << 3 << false << 3 << -1 << false;
        // Nineteen accounts leave one free slot, position 19, and the add card takes it; one more
        // account leaves no room for it.
        QTest::newRow("nineteen, write") << 19 << true << 19 << 19 << false;
        QTest::newRow("twenty, write: no add card") << 20 << true << 20 << -1 << false;
        QTest::newRow("twenty-one: the last has no card") << 21 << true << 20 << -1 << false;
    }
    void cardSlots() {
        QFETCH(int, count);
        QFETCH(bool, canAdd);
        QFETCH(int, accountCards);
        QFETCH(int, addSlot);
        const QList<AccountCardSlot> shown = accountCardSlots(count, canAdd);
        QCOMPARE(shown.size(), account_cards::slotCount);
        int cards = 0;
        for (int i = 0; i < shown.size(); ++i) {
            switch (shown[i].kind) {
            case AccountCardSlot::Kind::account:
                // Account slots must refer to accounts 0, 1, 2 and so on without gaps, so the
                // count of cards met so far is also the index expected next.
                QCOMPARE(shown[i].account, cards);
                ++cards;
                break;
            case AccountCardSlot::Kind::add:
                QCOMPARE(i, addSlot);
                break;
            case AccountCardSlot::Kind::empty:
                // The number is the position plus one, so position 5 shows 6. Position 0 is empty
                // only when there are no accounts and no add card, and then it carries no number.
                QCOMPARE(shown[i].number, i == 0 ? std::nullopt : std::optional<int>(i + 1));
                break;
            }
        }
        QCOMPARE(cards, accountCards);
        if (addSlot < 0)
            for (const AccountCardSlot& slot : shown)
                QVERIFY(slot.kind != AccountCardSlot::Kind::add);
    }

    // The dots follow the selection of the first twenty accounts; the carousel starts at the lone account,
    // else at the first selected one with a card.
    void dotsAndFirstSlot() {
        // Two accounts more than there are slots, with the first three unselected: the dots must
        // stop at 20, and the first selected account is at position 3.
        QList<FundAccount> list = accounts(22, {0, 1, 2});
        const QList<bool> dots = accountSelectionDots(list);
        QCOMPARE(dots.size(), 20);
        QCOMPARE(dots.mid(0, 4), (QList<bool>{false, false, false, true}));
        QCOMPARE(firstShownSlot(list), 3);
        for (FundAccount& a : list)
            a.selected = false;
        // Position 21 lies past the last slot, 19, so this selection lights no dot and the
        // carousel falls back to position 0.
        list[21].selected = true; // selected, but without a card
        QCOMPARE(firstShownSlot(list), 0);
        QCOMPARE(accountSelectionDots(list), QList<bool>(20, false));
        QCOMPARE(firstShownSlot(accounts(1, {0})), 0);
    }

    // One account whose stored selection excludes it: selected after loading. Two: left as stored.
    void loneAccountSelected() {
        QList<FundAccount> one = accounts(1, {0});
        selectLoneAccount(one);
        QVERIFY(one[0].selected);
        // With two accounts an empty selection is a valid stored state, so neither is switched on.
        QList<FundAccount> two = accounts(2, {0, 1});
        selectLoneAccount(two);
        QVERIFY(!two[0].selected && !two[1].selected);
        QCOMPARE(selectedAccountIds(accounts(4, {1, 2})), (QList<qint64>{1, 4}));
        QVERIFY(selectedAccountIds(two).isEmpty());
    }

    // The card menu by the number of accounts, the others' selection and the fund-accounts access.
    void cardMenu_data() {
        using C = AccountCardChoice;
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("unselected");
        // The access level is passed as an int and cast back in the test, so the enum needs no
        // meta-type declaration of its own.
        QTest::addColumn<int>("access");
        QTest::addColumn<Choices>("entries");
        // An empty optional in the list of entries stands for the separator between the selection
        // entry and the rest.
        const std::optional<C> separator;
        // A lone account gets neither a selection entry nor a delete entry, and so no separator
        // either, even with write access.
        QTest::newRow("one account, write")
            << 1 << QList<int>{} << int(AccessLevel::readWrite) << Choices{C::edit};
        QTest::newRow("one account, read")
            << 1 << QList<int>{} << int(AccessLevel::read) << Choices{C::details};
        QTest::newRow("others selected, write") << 3 << QList<int>{} << int(AccessLevel::readWrite)
                                                << Choices{C::onlyThis, separator, C::edit, C::remove};
        // The other two accounts are unselected, so this one is already the only one selected and
        // the menu offers selecting all instead.
        QTest::newRow("others not selected, write") << 3 << QList<int>{1, 2} << int(AccessLevel::readWrite)
                                                    << Choices{C::selectAll, separator, C::edit, C::remove};
        // The account's own state does not decide the entry: it is unselected here, but because
        // the other one is selected the menu still offers "only this".
        QTest::newRow("only this one unselected") << 2 << QList<int>{0} << int(AccessLevel::readWrite)
                                                  << Choices{C::onlyThis, separator, C::edit, C::remove};
        QTest::newRow("read: details, no delete")
            << 3 << QList<int>{} << int(AccessLevel::read) << Choices{C::onlyThis, separator, C::details};
    }
    void cardMenu() {
        QFETCH(int, count);
        QFETCH(QList<int>, unselected);
        QFETCH(int, access);
        QFETCH(Choices, entries);
        // The menu is always asked for the account at position 0, so the "unselected" positions 1
        // and 2 are the others.
        QCOMPARE(accountCardMenu(accounts(count, unselected), 0, AccessLevel(access)), entries);
    }

    void selectionChoices() {
        QList<FundAccount> list = accounts(3, {2});
        // The argument is a position: 1 means the account with id 2. The list starts with ids 1
        // and 2 selected, so the call has to switch id 1 off.
        applySelectionChoice(list, 1, AccountCardChoice::onlyThis);
        QCOMPARE(selectedAccountIds(list), QList<qint64>{2});
        applySelectionChoice(list, 1, AccountCardChoice::selectAll);
        QCOMPARE(selectedAccountIds(list), (QList<qint64>{1, 2, 3}));
    }

    // An edited account keeps its place, selection and statistics; an unknown id changes nothing.
    void editedAccountReplaces() {
        // The stored account and the edited copy differ on purpose: the stored one is unselected
        // with a deposit of 500, the copy is selected without statistics. The checks below can
        // therefore tell which of the two each field came from.
        QList<FundAccount> list = accounts(3, {1});
        list[1].statistics->deposit = 500;
        FundAccount edited = cardAccount(2, true);
        edited.title = QStringLiteral("تازه");
        edited.statistics.reset();
        replaceEditedAccount(list, edited);
        QCOMPARE(list[1].title, QStringLiteral("تازه"));
        QVERIFY(!list[1].selected);
        QCOMPARE(list[1].statistics->deposit, 500);
        // No account in the list has id 9, so the call must neither append it nor overwrite a
        // neighbour.
        FundAccount stranger = cardAccount(9);
        replaceEditedAccount(list, stranger);
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[2].title, cardAccount(3).title);
    }

    // The worked example, the selection and the panels' figures.
    void totalsPanels() {
        QList<FundAccount> list = accounts(2);
        // This reference points into the list's own element, so the writes below change the list
        // itself. It must not be used after anything that could reallocate the list.
        FundAccountStatistics& s = *list[0].statistics;
        s.deposit = 1000;
        s.withdrawal = 200;
        s.ordinaryLoan = 300;
        s.ordinaryLoanTo = 100;
        s.contribution = 50;
        s.expense = 20;
        s.ordinaryLoanBalance = 200;
        list[1].statistics->deposit = 7000;
        // The second account's 7000 must leave no trace in the totals, because only selected
        // accounts count.
        list[1].selected = false;
        const FundAccountTotals totals = computeTotals(list);
        QCOMPARE(totals.capital, 630);
        QCOMPARE(totals.balance, 430);
        const QList<AccountTotalsPanel> panels = accountTotalsPanels(totals, makeFundPermissions());
        // Panels are addressed by position here and in panelSections, so a change of their order
        // affects both tests.
        QCOMPARE(panels.size(), 8);
        QCOMPARE(panels[0].lines, (QList<std::pair<QString, qint64>>{{fund_account_texts::balance, 430},
                                                                     {fund_account_texts::capital, 630}}));
        QVERIFY(panels[0].title.isEmpty());
        QCOMPARE(panels[1].title, fund_account_texts::deposits);
        // The headline is a net figure, not the 1000 stored as the deposit.
        QCOMPARE(panels[1].headline, 800);
        QCOMPARE(panels[6].title, fund_account_texts::income);
        QCOMPARE(panels[6].headline, 50);
        QCOMPARE(panels[7].headline, 20);
        QVERIFY(panels[4].counts);

        // With nothing selected the panels must show zeros, not fall back to the figures of all
        // accounts.
        for (FundAccount& a : list)
            a.selected = false;
        for (const AccountTotalsPanel& panel :
             accountTotalsPanels(computeTotals(list), makeFundPermissions())) {
            QCOMPARE(panel.headline, 0);
            for (const auto& line : panel.lines)
                QCOMPARE(line.second, 0);
        }
    }

    // Each panel leads to its section only with read or read-write access to that section's own letter.
    void panelSections_data() {
        QTest::addColumn<int>("deposits");
        QTest::addColumn<int>("loans");
        QTest::addColumn<int>("incomes");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QList<int>>("sections"); // by panel, -1 for none
        const int none = -1;
        const int d = int(DrawerMenuItem::deposits);
        const int l = int(DrawerMenuItem::loans);
        const int in = int(DrawerMenuItem::installments);
        const int ie = int(DrawerMenuItem::incomeExpenses);
        const int n = int(AccessLevel::none);
        const int r = int(AccessLevel::read);
        const int w = int(AccessLevel::readWrite);
        // The panel at position 0, with the balance and the capital, leads nowhere in any row,
        // whatever the access.
        QTest::newRow("no access") << n << n << n << false
                                   << QList<int>{none, none, none, none, none, none, none, none};
        QTest::newRow("read everywhere") << r << r << r << false << QList<int>{none, d, l, l, l, in, ie, ie};
        // Access to loans also governs the installments panel: position 5 turns to -1 together
        // with the loan panels at 2, 3 and 4.
        QTest::newRow("loans none, others write")
            << w << n << w << false << QList<int>{none, d, none, none, none, none, ie, ie};
        QTest::newRow("loans only") << n << r << n << false
                                    << QList<int>{none, none, l, l, l, in, none, none};
        // All three levels are none, yet each section opens: the "all" flag outweighs the single
        // levels.
        QTest::newRow("all sections") << n << n << n << true << QList<int>{none, d, l, l, l, in, ie, ie};
    }
    void panelSections() {
        QFETCH(int, deposits);
        QFETCH(int, loans);
        QFETCH(int, incomes);
        QFETCH(bool, all);
        QFETCH(QList<int>, sections);
        FundPermissions levels;
        levels.deposits = AccessLevel(deposits);
        levels.loans = AccessLevel(loans);
        levels.incomeExpenses = AccessLevel(incomes);
        // The totals are left at their defaults, so the rows differ only in the permissions and
        // the sections can follow from nothing else.
        const QList<AccountTotalsPanel> panels =
            accountTotalsPanels(FundAccountTotals{}, makeFundPermissions(all, levels));
        QList<int> shown;
        for (const AccountTotalsPanel& panel : panels)
            shown.append(panel.section ? int(*panel.section) : -1);
        QCOMPARE(shown, sections);
    }
};

// A long title wraps beside the menu button, never under it, in either direction: no text is drawn in the
// button's column, and the title's own column holds it.
void TestFundAccountCards::titleClearOfMenu_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("right to left") << Qt::RightToLeft;
    QTest::newRow("left to right") << Qt::LeftToRight;
}

void TestFundAccountCards::titleClearOfMenu() {
    QFETCH(Qt::LayoutDirection, direction);
    FundAccount a = cardAccount(1);
    a.title = QStringLiteral(
        "سپرده قرض‌الحسنه ملی شعبه مرکزی میدان انقلاب تهران");
    FundAccountCard card(a, std::nullopt, nullptr);
    card.setLayoutDirection(direction);
    card.resize(247, 153);
    QToolButton* menu = card.findChild<QToolButton*>(QStringLiteral("accountCardMenu"));
    QVERIFY(menu);
    // The card is never shown, and Qt holds back the resize event of a hidden widget. Sending it
    // by hand runs the card's resize handling at once, before the button's geometry is read.
    QResizeEvent resized(card.size(), QSize());
    QApplication::sendEvent(&card, &resized); // places the button
    const QRect button = menu->geometry();
    // Hidden before the grab so that the button's own light pixels are not counted as title text.
    menu->hide();
    const QImage picture = card.grab().toImage();
    // Counts light pixels, grey above 200, in rows 12 to 55 and in columns from left up to but not
    // including right. The image is read with widget coordinates, which match its pixels at a
    // device pixel ratio of 1.
    const auto whiteIn = [&picture](int left, int right) {
        int count = 0;
        for (int y = 12; y < 56; ++y)
            for (int x = left; x < right; ++x)
                if (qGray(picture.pixel(x, y)) > 200)
                    ++count;
        return count;
    };
    // QRect::right() is the last column inside the rectangle, so one is added to include it in the
    // half-open range.
    QCOMPARE(whiteIn(button.left(), button.right() + 1), 0);
    const bool rtl = direction == Qt::RightToLeft;
    // This keeps the zero count above from passing on a card that drew no title. At width 247 the
    // columns searched are 123 to 230 for right to left and 16 to 122 for left to right, the half
    // where the title begins.
    QVERIFY(whiteIn(rtl ? card.width() / 2 : 16, rtl ? card.width() - 16 : card.width() / 2) > 20);
}

// The class is defined in a .cpp file, so its moc output is included after it; without that the
// members declared by Q_OBJECT would have no definition.
PELVORA_TEST(TestFundAccountCards)
#include "tst_fund_account_cards.moc"
