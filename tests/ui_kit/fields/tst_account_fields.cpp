/*
 * Checks the account dropdown, the checkbox row, the account filter chips and the bank dropdown
 * against fakes held in memory. The fakes must be filled, or given their error, before a field is
 * built, because the tests read its selection, items and icons straight after the constructor. A
 * new account repository is made before every test, so remembered choices and errors do not pass
 * from one test to the next. Listeners write into locals of the test, which are compared with the
 * state the field itself reports. Pictures come from a client that counts its fetches, so the logo
 * tests can check both what is drawn and how often it was asked for.
 */
#include "api/funds/bank_repository.h"
#include "api/funds/fund_account_repository.h"
#include "core/client/cached_file_client.h"
#include "core/net/api_exception.h"
#include "support/fakes/fake_bank_repository.h"
#include "support/fakes/fake_fund_account_repository.h"
#include "ui_kit/elements/cached_remote_image.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/fields/account_filter_chips.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/lists/chrome/filter_chip_bar.h"
#include "ui_kit/style/theme.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <chrono>

#include <qcoro/qcorotimer.h>

using namespace pelvora;
using pelvora::test::connectionLost;
using pelvora::test::FakeBankRepository;
using pelvora::test::FakeFundAccountRepository;

namespace {

// init() gives accounts to fund 11; fund 12 gets none, which is how the "empty fund" row finds an
// empty list.
constexpr qint64 fund = 11;
constexpr qint64 emptyFund = 12;

// Keeps what a field told its listener. An empty `last` can mean either that nothing was heard or
// that "no account" was heard, so `calls` is needed to tell the two apart. The listener captures
// `this`: a Heard must stay where it is and outlive the field using it, which is why the tests
// declare it first.
struct Heard {
    int calls = 0;
    std::optional<qint64> last;
    AccountListener listener() {
        return [this](std::optional<FundAccountRef> account) {
            ++calls;
            last = account ? std::optional<qint64>(account->id) : std::nullopt;
        };
    }
};

// Builds the options shared by the account tests. Without `selected` the field acts as on a new
// record and proposes an account itself; with an id it acts as on an edit form.
AccountDropdownField::Options options(FundAccountCategory category, AccountListener listener,
                                      std::optional<qint64> selected = std::nullopt, qint64 fundId = fund) {
    AccountDropdownField::Options o;
    o.label = QStringLiteral("حساب");
    o.validationMessage = QStringLiteral("حساب را انتخاب کنید.");
    o.fundId = fundId;
    o.category = category;
    o.selectedId = selected;
    o.listener = std::move(listener);
    return o;
}

} // namespace

// Serves one PNG per address, except `missing`; counts the fetches per address.
class FakeLogoFiles : public CachedFileClient {
public:
    // The address answered with nothing, as for a logo the server no longer has. Set it before a
    // field is built, since fetching starts with the field.
    QString missing;
    QMap<QString, int> fetched;
    int delayMs = 0; // answers after this long; at once when 0

    // Nothing is ever found in the file cache, so a picture can come only from the counted fetch
    // below.
    QCoro::Task<std::optional<QByteArray>> readCachedFileBytes(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QByteArray>> fetchCachedFileBytes(QString url) override {
        // Counted before the wait and before the `missing` check, so a fetch that ends in nothing
        // counts too: bankLogos expects 1 for the missing address.
        ++fetched[url];
        // With no delay the coroutine meets no suspension and finishes inside the call, so icons
        // can be checked right after construction. With a delay it needs a running event loop to
        // go on.
        if (delayMs > 0) {
            auto waiting = QCoro::sleepFor(std::chrono::milliseconds(delayMs));
            co_await std::move(waiting);
        }
        if (url == missing)
            co_return std::nullopt;
        QImage image(4, 4, QImage::Format_ARGB32);
        // One opaque colour over the whole picture, so it stays the same when scaled from 4x4 to a
        // 16x16 icon and one pixel in the middle is enough to recognise it.
        image.fill(0xFF00FF00);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        co_return bytes;
    }
};

class AccountFieldsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setLayoutDirection(Qt::RightToLeft); }
    // Qt Test runs this before each test function and again before each data row, so the rows of
    // fieldStates do not see each other's errors or remembered ids.
    void init() {
        repo = std::make_shared<FakeFundAccountRepository>();
        // The order matters: account 3 is first and so is the one proposed when nothing is
        // remembered. Account 5 carries bank id 1, which accountLogosArrivingLater matches with a
        // bank's logo; the other two have no bank.
        repo->funds.insert(fund, {FundAccountRef(3, QStringLiteral("جاری ملی")),
                                  FundAccountRef(5, QStringLiteral("سپرده ملت"), 1),
                                  FundAccountRef(9, QStringLiteral("صندوق نقدی"))});
    }
    void rememberedChoicePerCategory();
    void fieldStates_data();
    void fieldStates();
    void checkboxRow();
    void filterChips();
    void bankField_data();
    void bankField();
    void bankLogos();
    void bankChoiceCleared_data();
    void bankChoiceCleared();
    void accountLogosArrivingLater();

private:
    // Shared with the fields under test, so a test can change its answers or read what was
    // remembered after a field has been built.
    std::shared_ptr<FakeFundAccountRepository> repo;
};

// Follows one repository through four fields in turn. The remembered account is kept per category
// and fund: 9 chosen for deposits returns in the next deposit field, while withdrawals still start
// at 3.
void AccountFieldsTest::rememberedChoicePerCategory() {
    Heard first;
    {
        // The block ends this field's life before the next deposit field is built, so the choice
        // can reach that one only through the repository.
        AccountDropdownField deposit(options(FundAccountCategory::deposit, first.listener()),
                                     AccountDropdownUseCases::over(repo));
        QCOMPARE(deposit.selectedId(), std::optional<qint64>(3)); // nothing remembered: the first
        QCOMPARE(first.last, std::optional<qint64>(3));
        QCOMPARE(repo->remember.count(), 0); // proposing is not choosing
        // A choice by hand does two things the proposal did not do together: it tells the listener
        // and it writes the account to the repository.
        deposit.choose(9);
        QCOMPARE(first.last, std::optional<qint64>(9));
        QCOMPARE(repo->lastChosenAccountId(FundAccountCategory::deposit, FundId(fund)),
                 std::optional<qint64>(9));
    }
    Heard later;
    AccountDropdownField nextDeposit(options(FundAccountCategory::deposit, later.listener()),
                                     AccountDropdownUseCases::over(repo));
    QCOMPARE(nextDeposit.selectedId(), std::optional<qint64>(9));
    QCOMPARE(later.last, std::optional<qint64>(9));
    Heard withdrawal;
    AccountDropdownField nextWithdrawal(options(FundAccountCategory::withdrawal, withdrawal.listener()),
                                        AccountDropdownUseCases::over(repo));
    QCOMPARE(nextWithdrawal.selectedId(), std::optional<qint64>(3));
    // An edit form shows its record's account and never writes the remembered one.
    const int writes = repo->remember.count();
    Heard edit;
    // The given id 5 wins over the remembered 9, and the listener hears it at once, just as it
    // hears a proposed account.
    AccountDropdownField editing(options(FundAccountCategory::deposit, edit.listener(), 5),
                                 AccountDropdownUseCases::over(repo));
    QCOMPARE(editing.selectedId(), std::optional<qint64>(5));
    QCOMPARE(edit.last, std::optional<qint64>(5));
    // The choice moves to 3 and passes validation, yet the write count taken above stays the same
    // and deposits still remember 9.
    editing.choose(3);
    QCOMPARE(editing.validate(), std::nullopt);
    QCOMPARE(repo->remember.count(), writes);
    QCOMPARE(repo->lastChosenAccountId(FundAccountCategory::deposit, FundId(fund)), std::optional<qint64>(9));
}

// `calls` is how often the listener was told during construction, `error` is what validate()
// returns and `shown` is the text of the box. The star in the label goes with having a listener,
// not with having something to choose: the empty and the failed lists keep it.
void AccountFieldsTest::fieldStates_data() {
    QTest::addColumn<int>("kind"); // 0 new record, 1 no listener (installment), 2 empty fund,
                                   // 3 remembered id gone, 4 load failure
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("choosable");
    QTest::addColumn<std::optional<qint64>>("selected");
    QTest::addColumn<int>("calls");
    QTest::addColumn<std::optional<QString>>("error");
    QTest::addColumn<QString>("shown");
    const QString star = QStringLiteral("حساب *");
    const QString plain = QStringLiteral("حساب");
    const std::optional<QString> message(QStringLiteral("حساب را انتخاب کنید."));
    QTest::newRow("new record") << 0 << star << true << std::optional<qint64>(3) << 1
                                << std::optional<QString>() << QStringLiteral("جاری ملی");
    // Without a listener the box is disabled but still shows the given account 5, and validate()
    // has nothing to complain about.
    QTest::newRow("no listener") << 1 << plain << false << std::optional<qint64>(5) << 0
                                 << std::optional<QString>() << QStringLiteral("سپرده ملت");
    // The box then holds a single line saying that nothing was found. It is text, not a choice, so
    // no id is selected and the listener is not told.
    QTest::newRow("empty fund") << 2 << star << false << std::optional<qint64>() << 0 << message
                                << QStringLiteral("موردی یافت نشد.");
    // A remembered id missing from the list is not replaced by the first account. The selection
    // stays empty, the listener is told "none" once, and the user can still choose.
    QTest::newRow("remembered id gone")
        << 3 << star << true << std::optional<qint64>() << 1 << message << QString();
    // validate() gives the usual "choose an account" message here; the reason for the failure is
    // checked separately, under the field.
    QTest::newRow("load failure") << 4 << star << false << std::optional<qint64>() << 0 << message
                                  << QString();
}

// Turns `kind` into a listener, a given id, a fund and a repository state, all settled before the
// field is built because it loads on construction.
void AccountFieldsTest::fieldStates() {
    QFETCH(int, kind);
    QFETCH(QString, label);
    QFETCH(bool, choosable);
    QFETCH(std::optional<qint64>, selected);
    QFETCH(int, calls);
    QFETCH(std::optional<QString>, error);
    QFETCH(QString, shown);
    Heard heard;
    AccountListener listener = kind == 1 ? AccountListener() : heard.listener();
    std::optional<qint64> given = kind == 1 ? std::optional<qint64>(5) : std::nullopt;
    qint64 fundId = kind == 2 ? emptyFund : fund;
    // The key is the category as a number together with the fund. 42 is none of the fund's ids 3,
    // 5 and 9, so the remembered account cannot be found.
    if (kind == 3)
        repo->remembered.insert(qMakePair(static_cast<int>(FundAccountCategory::installment), fund), 42);
    if (kind == 4)
        repo->fetchRefs.error = connectionLost();
    AccountDropdownField field(options(FundAccountCategory::installment, listener, given, fundId),
                               AccountDropdownUseCases::over(repo));
    QCOMPARE(field.labelText(), label);
    QCOMPARE(field.isChoosable(), choosable);
    QCOMPARE(field.comboBox()->isEnabled(), choosable);
    QCOMPARE(field.selectedId(), selected);
    QCOMPARE(heard.calls, calls);
    // Compared only when something was heard: in the "no listener" row the field has 5 selected
    // while `heard.last` is still empty.
    if (calls)
        QCOMPARE(heard.last, selected);
    if (kind == 4) // the failure under the field, not as the box's item
        QCOMPARE(field.formField()->errorText(),
                 std::optional<QString>(QStringLiteral("اتصال به سرور برقرار نشد.")));
    QCOMPARE(field.validate(), error);
    QCOMPARE(field.comboBox()->currentText(), shown);
    if (kind == 2) {
        field.choose(-1); // the lone item cannot be chosen
        QCOMPARE(field.selectedId(), std::nullopt);
    }
}

// The row reports the value the user wants and does not take it over itself. From false a click
// reports true and value() stays false; after setValue(true) the next click reports false. The
// clicks at 30 and 200 of a 240 wide row show that both ends react.
void AccountFieldsTest::checkboxRow() {
    QList<bool> heard;
    CheckboxRow row(QStringLiteral("اضطراری"), false, [&](bool value) { heard.append(value); });
    row.resize(240, 40);
    row.show();
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(30, 20));
    QCOMPARE(heard, QList<bool>{true});
    QVERIFY(!row.value()); // the form sets it again
    row.setValue(true);
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(200, 20));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(heard, (QList<bool>{true, false}));
    // Without a handler the row is disabled, so the click leaves its value as it was.
    CheckboxRow readOnly(QStringLiteral("مهم"), true);
    readOnly.resize(240, 40);
    readOnly.show();
    QVERIFY(!readOnly.isEnabled());
    QTest::mouseClick(&readOnly, Qt::LeftButton, {}, QPoint(30, 20));
    QVERIFY(readOnly.value());
}

// The chips edit the caller's list through a pointer, so `filter` is declared before them and
// outlives them. Ids stand in the order they were selected: 5 then 9, and taking out 5 leaves 9.
void AccountFieldsTest::filterChips() {
    QList<FundAccountRef> filter;
    AccountFilterChips chips(AccountChipsUseCases::over(repo), fund, &filter);
    QVERIFY(!chips.isLoading());
    QCOMPARE(chips.accounts().size(), 3);
    chips.setSelected(5, true);
    chips.setSelected(9, true);
    chips.setSelected(5, true); // no duplicate
    QCOMPARE(accountIdsOf(filter), (QList<qint64>{5, 9}));
    chips.setSelected(5, false);
    QCOMPARE(accountIdsOf(filter), QList<qint64>{9});
    // the accounts are a chip bar, changed in place both ways
    FilterChipBar* bar = chips.chipBar();
    QVERIFY(bar);
    QCOMPARE(bar->chipCount(), 3);
    // Titles and states are compared with chips.accounts() at the same index, so the check does
    // not depend on the order of the accounts. At this point 9 is the one selected account.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(bar->chips().at(i)->text(), chips.accounts().at(i).title);
        QCOMPARE(bar->isSelected(i), chips.accounts().at(i).id == 9);
        QCOMPARE(bar->chips().at(i)->icon().isNull(), chips.accounts().at(i).id != 9); // logo when selected
    }
    const int nine = int(std::find_if(chips.accounts().begin(), chips.accounts().end(),
                                      [](const FundAccountRef& a) { return a.id == 9; }) -
                         chips.accounts().begin());
    // Any account that is not selected will do: index 0, or 1 when account 9 itself stands first.
    const int other = nine == 0 ? 1 : 0;
    QPushButton* tapped = bar->chips().at(other);
    // A real click takes the same path as setSelected: the account joins the list after 9. The bar
    // must be the same object afterwards, otherwise the chip pointers held here would no longer be
    // valid.
    tapped->click();
    QCOMPARE(chips.chipBar(), bar);
    QVERIFY(bar->isSelected(other));
    QCOMPARE(accountIdsOf(filter), (QList<qint64>{9, chips.accounts().at(other).id}));
    bar->chips().at(nine)->click();
    QCOMPARE(accountIdsOf(filter), QList<qint64>{chips.accounts().at(other).id});
    QVERIFY(!bar->isSelected(nine));
    // The chips above have already loaded, so the error meets only the ones built next. They end
    // loading with no accounts and no bar.
    repo->fetchRefs.error = connectionLost();
    QWidget window;
    QList<FundAccountRef> none;
    auto* failed = new AccountFilterChips(AccountChipsUseCases::over(repo), fund, &none, &window);
    QVERIFY(!failed->isLoading());
    QVERIFY(failed->accounts().isEmpty());
    QVERIFY(!failed->chipBar()); // the faded blank row stays
}

// The listener is told once when the list holds the given bank 2, and not at all otherwise. Unlike
// the account field, this one puts the failure text in the box itself.
void AccountFieldsTest::bankField_data() {
    QTest::addColumn<bool>("failing");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("calls");
    QTest::newRow("loaded") << false << false << QStringLiteral("ملت") << 1;
    QTest::newRow("empty list") << false << true << QStringLiteral("موردی یافت نشد.") << 0;
    QTest::newRow("failure") << true << false << QStringLiteral("اتصال به سرور برقرار نشد.") << 0;
}

void AccountFieldsTest::bankField() {
    QFETCH(bool, failing);
    QFETCH(bool, empty);
    QFETCH(QString, shown);
    QFETCH(int, calls);
    auto banks = std::make_shared<FakeBankRepository>();
    if (failing)
        banks->fetchBanks.error = connectionLost();
    // The failure row fills the list as well, so its text comes from the error and not from an
    // empty list.
    if (!empty)
        banks->list = {Bank{1, QStringLiteral("ملی"), {}}, Bank{2, QStringLiteral("ملت"), {}}};
    QList<std::optional<qint64>> heard;
    BankDropdownField field(
        QStringLiteral("بانک"), 2, [&](std::optional<qint64> id) { heard.append(id); }, false, banks);
    QCOMPARE(field.comboBox()->currentText(), shown);
    QCOMPARE(heard.size(), calls);
    if (calls)
        QCOMPARE(heard.first(), std::optional<qint64>(2));
    QCOMPARE(field.comboBox()->isEnabled(), !failing && !empty);
}

void AccountFieldsTest::bankLogos() {
    const QString melli = QStringLiteral("https://files.example/banks/1.png");
    const QString gone = QStringLiteral("https://files.example/banks/2.png");
    auto files = std::make_shared<FakeLogoFiles>();
    files->missing = gone;
    RemoteImageCache images(files);
    auto banks = std::make_shared<FakeBankRepository>();
    banks->list = {Bank{1, QStringLiteral("ملی"), melli}, Bank{2, QStringLiteral("ملت"), gone},
                   Bank{3, QStringLiteral("سپه"), {}}};
    // The cache is passed as a plain pointer and must outlive the field, hence the order of the
    // locals. The fake answers without delay, so the icons are ready for the checks that follow.
    BankDropdownField field(QStringLiteral("بانک"), 1, {}, false, banks, &images);
    QComboBox* combo = field.comboBox();
    QCOMPARE(combo->count(), 3);
    const QImage logo = combo->itemIcon(0).pixmap(16, 16).toImage();
    QVERIFY(!logo.isNull());
    QCOMPARE(logo.pixelColor(8, 8), QColor(0xFF00FF00)); // the bank's own picture
    // A logo the server no longer has and a bank without a logo address: the same grey bank icon.
    const QImage missing = combo->itemIcon(1).pixmap(16, 16).toImage();
    QVERIFY(!missing.isNull());
    QVERIFY(missing.pixelColor(8, 8) != QColor(0xFF00FF00));
    QCOMPARE(combo->itemIcon(2).pixmap(16, 16).toImage(), missing);
    QCOMPARE(files->fetched, (QMap<QString, int>{{melli, 1}, {gone, 1}})); // none for the bank without logo
    // A rebuild reuses the loaded pictures.
    field.choose(2);
    QCOMPARE(files->fetched, (QMap<QString, int>{{melli, 1}, {gone, 1}}));
}

// A chosen bank can be taken back to none: the clear button shows only while an editable field holds a
// bank, and the listener then hears none; the box reads "بدون بانک".
void AccountFieldsTest::bankChoiceCleared_data() {
    // In both rows that cannot be cleared, bank 2 must stay selected, even where the list failed
    // and no bank was loaded.
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("failing");
    QTest::newRow("editable") << false << false;
    QTest::newRow("read-only") << true << false;
    QTest::newRow("failed list") << false << true;
}

void AccountFieldsTest::bankChoiceCleared() {
    QFETCH(bool, readOnly);
    QFETCH(bool, failing);
    auto banks = std::make_shared<FakeBankRepository>();
    if (failing)
        banks->fetchBanks.error = connectionLost();
    banks->list = {Bank{1, QStringLiteral("ملی"), {}}, Bank{2, QStringLiteral("ملت"), {}}};
    QList<std::optional<qint64>> heard;
    QWidget window;
    // The field sits in a shown window because isVisible() is true only when every parent is shown
    // too; without that the button would count as hidden in all rows.
    auto* field = new BankDropdownField(
        QStringLiteral("بانک"), 2, [&](std::optional<qint64> id) { heard.append(id); }, readOnly, banks,
        nullptr, &window);
    window.show();
    QToolButton* clear = field->clearButton();
    const bool clearable = !readOnly && !failing;
    QCOMPARE(clear->isVisible(), clearable);
    // Drops the report of bank 2 made while the field was built, so the counts below start from
    // the first clearing.
    heard.clear();
    // QAbstractButton::click() also acts on a hidden button unless it is disabled, so being hidden
    // is not by itself what keeps the choice. clearChoice() is then called directly to check the
    // same rule without the button.
    clear->click();
    if (!clearable) {
        field->clearChoice();
        QVERIFY(heard.isEmpty());
        QCOMPARE(field->selectedId(), std::optional<qint64>(2));
        return;
    }
    QCOMPARE(heard, (QList<std::optional<qint64>>{std::nullopt}));
    QCOMPARE(field->selectedId(), std::nullopt);
    // QComboBox draws its placeholder text when no item is current, so the index has to be -1 for
    // "بدون بانک" to appear.
    QCOMPARE(field->comboBox()->currentIndex(), -1);
    QCOMPARE(field->comboBox()->placeholderText(), QStringLiteral("بدون بانک"));
    QVERIFY(!clear->isVisible());
    field->clearChoice(); // already none: not heard again
    QCOMPARE(heard.size(), 1);
    field->choose(1);
    QVERIFY(clear->isVisible());
    QCOMPARE(field->comboBox()->currentText(), QStringLiteral("ملی"));
    clear->click();
    // The whole history since the reset: cleared, bank 1 chosen, cleared again. The repeated
    // clearing in between added no entry.
    QCOMPARE(heard, (QList<std::optional<qint64>>{std::nullopt, 1, std::nullopt}));
}

// The accounts' bank logos load after the items are drawn: each item then shows its bank's picture.
void AccountFieldsTest::accountLogosArrivingLater() {
    const QString mellat = QStringLiteral("https://files.example/banks/1.png");
    auto files = std::make_shared<FakeLogoFiles>();
    // The delay makes the fetch suspend. No event loop runs between building the field and the
    // first pixel check, so that check is sure to see the icon from before the picture came.
    files->delayMs = 20;
    RemoteImageCache images(files);
    auto banks = std::make_shared<FakeBankRepository>();
    banks->list = {Bank{1, QStringLiteral("ملت"), mellat}};
    Heard heard;
    AccountDropdownField::Options o = options(FundAccountCategory::deposit, heard.listener());
    AccountDropdownField field(o, AccountDropdownUseCases::over(repo, banks, &images));
    QComboBox* combo = field.comboBox();
    QCOMPARE(combo->count(), 3);
    // Item 1 is account 5, the one with a bank. The icon is read anew on each call because
    // QTRY_COMPARE repeats the expression while it lets events run.
    const auto logoPixel = [combo] { return combo->itemIcon(1).pixmap(16, 16).toImage().pixelColor(8, 8); };
    QVERIFY(logoPixel() != QColor(0xFF00FF00)); // still loading
    QTRY_COMPARE(logoPixel(), QColor(0xFF00FF00));
    QCOMPARE(combo->currentIndex(), 0); // the choice stays
    // One fetch in all: the accounts without a bank ask for nothing, and redrawing the item does
    // not ask again.
    QCOMPARE(files->fetched, (QMap<QString, int>{{mellat, 1}}));
}

PELVORA_TEST(AccountFieldsTest)
#include "tst_account_fields.moc"
