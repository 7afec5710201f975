// The kit's search dialog under a small dialog of its own: the fields open on the start input and
// read back what is typed and chosen; Enter and "جست‌وجو" close with the built filter; a
// refusal keeps the dialog, with its message or silently (the fields show why); "پاک‌کردن"
// closes with the cleared filter and "انصراف" with nothing.
#include "support/fakes/fake_fund_account_repository.h"
#include "support/harness/kit_window.h"
#include "support/harness/spin_until.h"
#include "support/harness/user_input.h"
#include "ui_kit/dialogs/search_dialog.h"
#include "ui_kit/lists/chrome/filter_chip_bar.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

constexpr qint64 probeFund = 3;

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

// Refuses the id "13" with a message and the id "14" silently.
class ProbeSearchDialog : public SearchDialog<ProbeSearchFilter, ProbeSearchInput> {
    Q_OBJECT
public:
    ProbeSearchDialog(AccountChipsUseCases accounts, ProbeSearchInput start)
        : SearchDialog(QStringLiteral("جست‌وجوی نمونه"), {}, std::move(start), nullptr) {
        useFieldGrid(QStringLiteral("probeSearchFields"));
        chips_ = addAccountChips(QStringLiteral("fundAccounts"), std::move(accounts), probeFund,
                                 &ProbeSearchInput::accounts);
        addIdLine(QStringLiteral("شناسه"), QStringLiteral("probeId"), &ProbeSearchInput::id,
                  &ProbeSearchInput::trackingCode);
        addDatePair({QStringLiteral("تاریخ از"), QStringLiteral("dateFrom")},
                    {QStringLiteral("تاریخ تا"), QStringLiteral("dateTo")}, false,
                    &ProbeSearchInput::dateFrom, &ProbeSearchInput::dateTo);
        addAmountRange(Currency::rial, &ProbeSearchInput::minAmount, &ProbeSearchInput::maxAmount);
    }
    AccountFilterChips* chips() const { return chips_; }

private:
    std::variant<ProbeSearchFilter, QString> builtFilter(const ProbeSearchInput& input) const override {
        if (input.id == QStringLiteral("13"))
            return QStringLiteral("شناسه پذیرفته نیست.");
        if (input.id == QStringLiteral("14"))
            return QString();
        return ProbeSearchFilter{input};
    }
    ProbeSearchFilter clearedFilter() const override { return {{}, true}; }

    AccountFilterChips* chips_ = nullptr;
};

namespace {

ProbeSearchInput probeStart() {
    ProbeSearchInput in;
    in.accounts = {FundAccountRef(2, QStringLiteral("ملت"))};
    in.id = QStringLiteral("7");
    in.trackingCode = QStringLiteral("TR5");
    in.dateFrom = QStringLiteral("1403/01/01");
    in.maxAmount = QStringLiteral("۵۰۰");
    return in;
}

} // namespace

class SearchDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit_;
    std::shared_ptr<FakeFundAccountRepository> accounts_;
    std::optional<std::optional<ProbeSearchFilter>> answer_;
    std::optional<QCoro::Task<void>> waiting_;

    ProbeSearchDialog* open() {
        answer_.reset();
        const AccountChipsUseCases accounts = AccountChipsUseCases::over(accounts_);
        auto asking = showDialog<ProbeSearchDialog>(kit_->window->centralWidget(), [accounts] {
            return new ProbeSearchDialog(accounts, probeStart());
        });
        waiting_.emplace(keepAnswer(std::move(asking)));
        KitWindow::settle();
        return qobject_cast<ProbeSearchDialog*>(kit_->topContent());
    }
    QCoro::Task<void> keepAnswer(QCoro::Task<std::optional<ProbeSearchFilter>> task) {
        answer_ = co_await std::move(task);
    }
    bool answered() {
        return spinUntil([this] { return answer_.has_value(); });
    }

private slots:
    void init() {
        kit_ = std::make_unique<KitWindow>();
        accounts_ = std::make_shared<FakeFundAccountRepository>();
        accounts_->funds[probeFund] = {FundAccountRef(1, QStringLiteral("صندوق")),
                                       FundAccountRef(2, QStringLiteral("ملت"))};
    }
    void cleanup() {
        kit_.reset();
        waiting_.reset();
    }

    // Opened on the start input, the fields give it back unchanged; a chip tapped and texts typed are read.
    void readsWhatTheFieldsHold() {
        ProbeSearchDialog* dialog = open();
        QVERIFY(dialog);
        QCOMPARE(dialog->input(), probeStart());
        QCOMPARE(dialog->idEdit()->text(), QStringLiteral("7"));
        QCOMPARE(dialog->maxAmount()->lineEdit()->text(), QStringLiteral("۵۰۰"));
        QVERIFY(spinUntil([dialog] { return dialog->chips()->chipBar() != nullptr; }));
        QVERIFY(clickShown(dialog, QStringLiteral("صندوق")));
        QVERIFY(fillField(dialog, QStringLiteral("کد پیگیری"), QStringLiteral("AB9")));
        ProbeSearchInput expected = probeStart();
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
        QVERIFY(fillField(dialog, QStringLiteral("شناسه"), id));
        if (button.isEmpty())
            pressKey(Qt::Key_Return);
        else
            QVERIFY(clickShown(dialog, button));
        KitWindow::settle();
        if (!closes) {
            QVERIFY(!answer_.has_value());
            QCOMPARE(kit_->topContent(), dialog);
            const auto shown = kit_->messages()->current();
            QCOMPARE(shown ? shown->text : QString(), message);
            return;
        }
        QVERIFY(answered());
        if (button == QStringLiteral("انصراف")) {
            QVERIFY(!answer_->has_value());
            return;
        }
        QVERIFY(answer_->has_value());
        QCOMPARE((*answer_)->cleared, cleared);
        QCOMPARE((*answer_)->input.id, cleared ? QString() : id);
    }
};

PELVORA_TEST(SearchDialogTest)
#include "tst_search_dialog.moc"
