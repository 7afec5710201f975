// The kit's search dialog under a small dialog of its own: the fields open on the start input and
// read back what is typed and chosen; Enter and "جست‌وجو" close with the built filter; a
// refusal keeps the dialog, with its message or silently (the fields show why); "پاک‌کردن"
// closes with the cleared filter and "انصراف" with nothing.
#include "support/fakes/fake_fund_account_repository.h"
#include "support/harness/kit_window.h"
#include "support/harness/search_dialog_probe.h"
#include "support/harness/spin_until.h"
#include "support/harness/user_input.h"
#include "ui_kit/dialogs/search_dialog.h"
#include "ui_kit/lists/chrome/filter_chip_bar.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

// Keys the fake repository's accounts and is handed to the chips; the two must agree or no chips
// would be offered.
constexpr qint64 probeFund = 3;

// The defaulted comparison covers every member, so one QCOMPARE on the whole input also notices a
// field that changed by mistake.
struct ProbeSearchInput {
    QList<FundAccountRef> accounts;
    QString id, trackingCode, dateFrom, dateTo, minAmount, maxAmount;
    friend bool operator==(const ProbeSearchInput&, const ProbeSearchInput&) = default;
};

// The filter is the input it was built from; the cleared one is marked.
struct ProbeSearchFilter {
    ProbeSearchInput input;
    bool cleared = false;
};

using ProbeSearchDialog = SearchDialog<ProbeSearchFilter, ProbeSearchInput>;

// Refuses the id "13" with a message and the id "14" silently.
std::variant<ProbeSearchFilter, QString> builtProbeFilter(const ProbeSearchInput& input) {
    // Returning a text selects the variant's QString side, which means refusal; the text is the
    // message to show.
    if (input.id == QStringLiteral("13"))
        return QStringLiteral("شناسه پذیرفته نیست.");
    // Still a refusal, since the QString side is held; being empty, it gives the dialog nothing to
    // say.
    if (input.id == QStringLiteral("14"))
        return QString();
    // `cleared` keeps its default of false, which tells a built filter from the cleared one.
    return ProbeSearchFilter{input};
}

// Assembles the dialog from the kit's building blocks. Each field is bound by a member pointer,
// through which the start input reaches the field and the field's content returns to `input()`.
ProbeSearchDialog* probeSearchDialog(AccountChipsUseCases accounts, ProbeSearchInput start) {
    // The braces at the end pair the builder function with the cleared filter: an empty input
    // marked `cleared = true`.
    auto* dialog = new ProbeSearchDialog(QStringLiteral("probeSearchDialog"),
                                         QStringLiteral("جست‌وجوی نمونه"), std::move(start),
                                         {builtProbeFilter, {{}, true}});
    dialog->useFieldGrid(QStringLiteral("probeSearchFields"));
    dialog->addAccountChips(QStringLiteral("fundAccounts"), std::move(accounts), probeFund,
                            &ProbeSearchInput::accounts);
    // One call binds two members: the id and the tracking code share a line.
    dialog->addIdLine(QStringLiteral("شناسه"), QStringLiteral("probeId"), &ProbeSearchInput::id,
                      &ProbeSearchInput::trackingCode);
    dialog->addDateRange(&ProbeSearchInput::dateFrom, &ProbeSearchInput::dateTo);
    dialog->addAmountRange(Currency::rial, &ProbeSearchInput::minAmount, &ProbeSearchInput::maxAmount);
    return dialog;
}

namespace {

// Fills one side of each range and leaves the other empty, so a mix-up of from and to would show.
// The amount is in Persian digits and must come back in the same digits.
ProbeSearchInput probeStart() {
    return {.accounts = {FundAccountRef(2, QStringLiteral("ملت"))},
            .id = QStringLiteral("7"),
            .trackingCode = QStringLiteral("TR5"),
            .dateFrom = QStringLiteral("1403/01/01"),
            .dateTo = {},
            .minAmount = {},
            .maxAmount = QStringLiteral("۵۰۰")};
}

} // namespace

// Each test opens a fresh dialog through the probe, acts on it as a user would, and then reads
// either the dialog's input or the probe's answer.
class SearchDialogTest : public QObject {
    Q_OBJECT

    std::shared_ptr<FakeFundAccountRepository> accounts_;
    SearchDialogProbe<ProbeSearchFilter> search_;

    // Gives null if the probe's dialog is of another type, so a caller can check the result before
    // using it. The lambda holds its own copy of the use cases.
    ProbeSearchDialog* open() {
        const AccountChipsUseCases accounts = AccountChipsUseCases::over(accounts_);
        return dynamic_cast<ProbeSearchDialog*>(
            search_.open([accounts] { return probeSearchDialog(accounts, probeStart()); }));
    }

private slots:
    // Runs before every test function and every data row, so no row sees accounts left by another.
    // Account 2 is also in the start input and hence already chosen; account 1 is free to be
    // tapped.
    void init() {
        accounts_ = std::make_shared<FakeFundAccountRepository>();
        accounts_->funds[probeFund] = {FundAccountRef(1, QStringLiteral("صندوق")),
                                       FundAccountRef(2, QStringLiteral("ملت"))};
    }
    void cleanup() { search_.forget(); }

    // Opened on the start input, the fields give it back unchanged; a chip tapped and texts typed are read.
    void readsWhatTheFieldsHold() {
        ProbeSearchDialog* dialog = open();
        QVERIFY(dialog);
        QCOMPARE(dialog->input(), probeStart());
        QCOMPARE(dialog->idEdit()->text(), QStringLiteral("7"));
        QCOMPARE(dialog->maxAmount()->lineEdit()->text(), QStringLiteral("۵۰۰"));
        auto* chips = dialog->findChild<AccountFilterChips*>(QStringLiteral("fundAccounts"));
        QVERIFY(chips);
        // The chip bar does not exist until the accounts have been loaded, so a tap before this
        // point would find no chip.
        QVERIFY(spinUntil([chips] { return chips->chipBar() != nullptr; }));
        QVERIFY(clickShown(dialog, QStringLiteral("صندوق")));
        QVERIFY(fillField(dialog, QStringLiteral("کد پیگیری"), QStringLiteral("AB9")));
        ProbeSearchInput expected = probeStart();
        // The tapped account goes after the one already chosen, giving the order 2, 1; list
        // comparison depends on it.
        expected.accounts << FundAccountRef(1, QStringLiteral("صندوق"));
        expected.trackingCode = QStringLiteral("AB9");
        QCOMPARE(dialog->input(), expected);
    }

    void closing_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("button"); // empty: Enter in the id field
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<QString>("message");
        QTest::newRow("Enter") << QStringLiteral("42") << QString() << true << false << QString();
        QTest::newRow("search") << QStringLiteral("42") << QStringLiteral("جست‌وجو") << true << false
                                << QString();
        QTest::newRow("refused") << QStringLiteral("13") << QString() << false << false
                                 << QStringLiteral("شناسه پذیرفته نیست.");
        QTest::newRow("refused, the fields show why")
            << QStringLiteral("14") << QStringLiteral("جست‌وجو") << false << false << QString();
        QTest::newRow("clear") << QStringLiteral("42") << QStringLiteral("پاک‌کردن") << true << true
                               << QString();
        // Closes like the others but without an answer, so `cleared` is not looked at for this
        // row.
        QTest::newRow("cancel") << QStringLiteral("42") << QStringLiteral("انصراف") << true << false
                                << QString();
    }
    void closing() {
        QFETCH(QString, id);
        QFETCH(QString, button);
        QFETCH(bool, closes);
        QFETCH(bool, cleared);
        QFETCH(QString, message);
        ProbeSearchDialog* dialog = open();
        // Replaces the "7" of the start input, so the id found in the answer must come from
        // typing.
        QVERIFY(fillField(dialog, QStringLiteral("شناسه"), id));
        // The key is pressed without naming a widget; the row relies on the id field having the
        // focus after being filled.
        if (button.isEmpty())
            pressKey(Qt::Key_Return);
        else
            QVERIFY(clickShown(dialog, button));
        // Lets the closing or the message take effect before either outcome is judged.
        KitWindow::settle();
        if (!closes) {
            QVERIFY(!search_.closedNow());
            // The very same dialog must still be on top, not a reopened one.
            QCOMPARE(search_.kit().topContent(), dialog);
            const auto shown = search_.kit().messages()->current();
            // No message at all and a message with empty text compare alike here, which suits the
            // silent refusal.
            QCOMPARE(shown ? shown->text : QString(), message);
            return;
        }
        QVERIFY(search_.closed());
        // Cancelling must yield no answer at all, which differs from the cleared filter, itself an
        // answer.
        if (button == QStringLiteral("انصراف")) {
            QVERIFY(!search_.answer());
            return;
        }
        QVERIFY(search_.answer());
        QCOMPARE(search_.answer()->cleared, cleared);
        // The cleared filter carries an empty input, so even the typed "42" must not appear in it.
        QCOMPARE(search_.answer()->input.id, cleared ? QString() : id);
    }
};

PELVORA_TEST(SearchDialogTest)
#include "tst_search_dialog.moc"
