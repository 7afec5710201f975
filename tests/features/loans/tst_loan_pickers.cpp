// The member-loan picker, the loan picker field and the loan amount check: the loan rows, the paged radio
// list without a cached fallback, the selection, the async confirm, and the field's text, pill, marks and
// validation.
#include "core/l10n/money.h"
#include "core/net/api_exception.h"
#include "features/loans/loans/loan_amount_validation.h"
#include "features/loans/pickers/loan_picker_field.h"
#include "features/loans/pickers/member_loan_picker.h"
#include "support/harness/kit_window.h"
#include "support/harness/pending.h"
#include "support/harness/run_task.h"
#include "support/harness/spin_until.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/lists/paged_list.h"
#include "ui_kit/lists/paged_rows_view.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// The lending day is id % 28 + 1, which stays between 1 and 28 for ids from 0 up and so is a valid
// day. Id 12 gives 1403/02/13, the date that loanRows() expects.
MemberLoan loanOf(qint64 id, qint64 amount, qint64 balance, const QString& type = QStringLiteral("عادی")) {
    MemberLoan loan;
    loan.id = id;
    loan.installmentsFundAccountID = 5;
    loan.type = type;
    loan.amount = amount;
    loan.balance = balance;
    loan.lendingDate = JalaliDate(1403, 2, int(id % 28) + 1);
    return loan;
}

// The page calls of the picker, each settled by the test.
struct LoanPages {
    // Keeps the arguments of one request together with its own reply, so several requests can be
    // open at once and be settled separately.
    struct Call {
        FundId fundId;
        qint64 memberId;
        MemberLoanFilter filter;
        MemberLoanCursor cursor;
        std::shared_ptr<Pending<MemberLoanPage>> reply;
    };
    QList<std::shared_ptr<Call>> calls;

    // The function captures this object, so a LoanPages must outlive every picker or field that
    // was given its services.
    MemberLoanPickerServices services() {
        MemberLoanPickerServices s;
        s.fetchMemberLoanPage = [this](FundId fundId, qint64 memberId, MemberLoanFilter filter,
                                       MemberLoanCursor cursor) -> QCoro::Task<MemberLoanPage> {
            // Shared between the list and the waiting coroutine, so the reply stays alive for as
            // long as either needs it.
            auto call = std::make_shared<Call>(Call{fundId, memberId, filter, std::move(cursor),
                                                    std::make_shared<Pending<MemberLoanPage>>()});
            // Recorded before the wait begins; that is how a test can look at the arguments while
            // the page is still loading.
            calls.append(call);
            auto waiting = call->reply->wait();
            co_return co_await std::move(waiting);
        };
        s.currency = Currency::rial;
        return s;
    }
    // Settles the newest request, so there must be one, and it must not have been answered yet.
    void answer(QList<MemberLoan> loans) {
        MemberLoanPage page;
        page.items = std::move(loans);
        calls.last()->reply->resolve(page);
        KitWindow::settle();
    }
    // Ends the requests that are still waiting with an empty page, so no coroutine stays
    // suspended. Replies that nobody awaits are passed over.
    void drain() {
        for (const auto& call : calls)
            if (call->reply->isAwaited())
                call->reply->resolve({});
        KitWindow::settle();
    }
};

// Holds a window and the page calls for one picker. Members are destroyed in reverse order, so
// `pages` goes before `kit`; the destructor therefore has to remove the picker first.
struct LoanFixture {
    KitWindow kit;
    LoanPages pages;

    // Sets the fund, the member, the title and the services itself, overwriting what the caller
    // put there; the filter, the initial loan and the confirm action are kept. The task comes back
    // still waiting, with the picker open, and yields the choice once the picker closes.
    QCoro::Task<std::optional<MemberLoan>> open(MemberLoanPickerOptions options) {
        options.fundId = 7;
        options.memberId = 31;
        options.title = QStringLiteral("وام");
        options.services = pages.services();
        auto asking = pickMemberLoan(kit.navigator, options);
        KitWindow::settle();
        return asking;
    }
    MemberLoanPicker* picker() const { return kit.window->findChild<MemberLoanPicker*>(); }
    // The order matters: the route is replaced while the calls still exist, and only then are the
    // open requests ended, so their replies find no picker left to update.
    ~LoanFixture() {
        kit.navigator->replaceAll(new QWidget);
        KitWindow::settle();
        pages.drain();
    }
};

// Joins label and text as they are read in the row, so the expectations don't depend on how a cell
// divides them.
QString cellText(const RowCell& cell) {
    return cell.label.isEmpty() ? cell.text : cell.label + QLatin1Char(' ') + cell.text;
}

} // namespace

class LoanPickersTest : public QObject {
    Q_OBJECT
private slots:
    void loanRows_data();
    void loanRows();
    void pickerLoadsAndChooses();
    void memberWithoutLoans();
    void failedPageHasNoCachedFallback();
    void asyncConfirm();
    void field_data();
    void field();
    void fieldPicksAndFollowsTheForm();
    void loanAmount_data();
    void loanAmount();
};

// The full opacity of 255 drops to 115 while the picker is busy. The last row is both an emergency
// loan and settled, so it checks the fading of the pill and of the settled mark together.
void LoanPickersTest::loanRows_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<qint64>("balance");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("pill");
    QTest::addColumn<QString>("balanceText");
    QTest::addColumn<int>("alpha"); // of the pill and the settled mark
    const QString owing = QStringLiteral("مانـده وام: ") + formatMoney(Currency::rial, 40000000);
    const QString settled = QStringLiteral("مانـده وام: تسویه‌شده");
    QTest::newRow("ordinary, owing") << QStringLiteral("عادی") << qint64(40000000) << false << false << false
                                     << owing << 255;
    QTest::newRow("emergency, selected")
        << QStringLiteral("اضطراری") << qint64(40000000) << true << false << true << owing << 255;
    QTest::newRow("settled (listed through includedID)")
        << QStringLiteral("عادی") << qint64(0) << false << false << false << settled << 255;
    QTest::newRow("busy: pill and settled mark faded")
        << QStringLiteral("اضطراری") << qint64(0) << true << true << true << settled << 115;
}

void LoanPickersTest::loanRows() {
    QFETCH(QString, type);
    QFETCH(qint64, balance);
    QFETCH(bool, selected);
    QFETCH(bool, busy);
    QFETCH(bool, pill);
    QFETCH(QString, balanceText);
    QFETCH(int, alpha);
    // Id 12 shows up three times below: in the key, in the id cell and, through loanOf(), as day
    // 13 of the lending date.
    const ListRowContent row =
        memberLoanRow(loanOf(12, 120000000, balance, type), selected, busy, Currency::rial);
    QCOMPARE(row.key, QStringLiteral("L12"));
    QCOMPARE(row.mark, selected ? RowMark::radioChecked : RowMark::radio);
    QCOMPARE(row.cells.size(), 4);
    QCOMPARE(row.cells[0].text, formatMoney(Currency::rial, 120000000));
    QCOMPARE(row.cells[0].pills.size(), pill ? 1 : 0);
    // The opacity is looked at only where there is something to fade: here for the pill, further
    // down for a balance of 0. For the ordinary owing row it is not compared.
    if (pill) {
        QCOMPARE(row.cells[0].pills[0].text, QStringLiteral("اضطراری"));
        QCOMPARE(qAlpha(row.cells[0].pills[0].background), alpha);
    }
    QCOMPARE(cellText(row.cells[1]), QStringLiteral("تاریخ اعطا: 1403/02/13"));
    QCOMPARE(cellText(row.cells[2]), balanceText);
    if (balance == 0) {
        // The mask drops the alpha byte, so the colour must stay the same when faded; the opacity
        // is compared on its own in the next line.
        QCOMPARE(row.cells[2].style.color & 0x00FFFFFF, QRgb(0x4CAF50));
        QCOMPARE(qAlpha(row.cells[2].style.color), alpha);
    }
    QCOMPARE(cellText(row.cells[3]), QStringLiteral("شناسه: 12"));
}

void LoanPickersTest::pickerLoadsAndChooses() {
    LoanFixture f;
    MemberLoanPickerOptions options;
    options.filter.noTurn = true;
    // The initial loan is settled; its id goes along in the filter so that it can be asked for all
    // the same.
    options.filter.includedID = 4;
    options.initial = loanOf(4, 9000000, 0);
    auto asking = f.open(options);
    MemberLoanPicker* picker = f.picker();
    QVERIFY(picker);
    QCOMPARE(picker->list()->objectName(), QStringLiteral("loanRadioList"));
    // The first page: newest lending first, the caller's fund, member and filter.
    QCOMPARE(f.pages.calls.size(), 1);
    QCOMPARE(f.pages.calls[0]->fundId.value(), qint64(7));
    QCOMPARE(f.pages.calls[0]->memberId, qint64(31));
    QCOMPARE(f.pages.calls[0]->filter.noTurn, true);
    QCOMPARE(f.pages.calls[0]->filter.includedID, qint64(4));
    // The first cursor holds no position, only an empty lending date and the descending order.
    QCOMPARE(QString::fromStdString(toJson(f.pages.calls[0]->cursor).dump()),
             QStringLiteral(R"({"lendingDate":{},"desc":true})"));
    // The request is still unanswered at this point, which makes the first-load state visible.
    QCOMPARE(picker->list()->shown(), PagedListView::firstLoad);
    // The initial choice is the selection: "تاییـد" is on at once.
    QVERIFY(picker->confirmButton()->isEnabled());
    // Loan 4 comes second in the page, and its row is marked because its id matches the initial
    // choice.
    f.pages.answer({loanOf(9, 50000000, 20000000), loanOf(4, 9000000, 0)});
    QCOMPARE(picker->list()->shown(), PagedListView::rows);
    QCOMPARE(picker->model()->rowContent(1).mark, RowMark::radioChecked);
    // A click on the first row makes it the selection.
    PagedRowsView* rows = picker->list()->listView();
    // The rectangle is in viewport coordinates, so the click goes to the viewport and not to the
    // list widget itself.
    const QRect first = rows->visualRect(rows->model()->index(0, 0));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(picker->selection()->id, qint64(9));
    QCOMPARE(picker->model()->rowContent(0).mark, RowMark::radioChecked);
    // Choosing the first row must also clear the mark of the second, since only one loan can be
    // selected.
    QCOMPARE(picker->model()->rowContent(1).mark, RowMark::radio);
    picker->confirmButton()->click();
    // The task ends with the loan from the page, as the balance of 20,000,000 shows, and not with
    // the initial one.
    const std::optional<MemberLoan> chosen = runTask(std::move(asking));
    QVERIFY(chosen);
    QCOMPARE(chosen->id, qint64(9));
    QCOMPARE(chosen->balance, qint64(20000000));
}

void LoanPickersTest::memberWithoutLoans() {
    LoanFixture f;
    auto asking = f.open({});
    MemberLoanPicker* picker = f.picker();
    // With no initial loan there is nothing to confirm, neither while the page loads nor after it
    // arrives empty.
    QVERIFY(!picker->confirmButton()->isEnabled());
    f.pages.answer({});
    QCOMPARE(picker->list()->shown(), PagedListView::empty);
    QVERIFY(!picker->confirmButton()->isEnabled());
    picker->applySelectedLoan(0); // nothing there
    QVERIFY(!picker->selection());
    picker->cancelButton()->click();
    // Cancelling ends the task with no value, which callers can tell from a chosen loan.
    QCOMPARE(runTask(std::move(asking)), std::nullopt);
}

void LoanPickersTest::failedPageHasNoCachedFallback() {
    // Even a failure that carries an earlier page shows the error, never the old page.
    LoanFixture f;
    auto asking = f.open({});
    MemberLoanPicker* picker = f.picker();
    MemberLoanPage old;
    old.items = {loanOf(3, 1000, 1000)};
    // The earlier page travels inside the exception. If the list took it up, it would show loan 3
    // instead of the error.
    f.pages.calls.last()->reply->reject(
        ApiException(0, QStringLiteral("اتصال برقرار نشد."), std::nullopt, std::any(old)));
    KitWindow::settle();
    QCOMPARE(picker->list()->shown(), PagedListView::firstLoadError);
    QCOMPARE(picker->model()->itemCount(), 0);
    // The retry asks again, from the first cursor.
    picker->list()->retry();
    KitWindow::settle();
    // The failed request stays in the list, so the retry is the second one, and answer() settles
    // that.
    QCOMPARE(f.pages.calls.size(), 2);
    f.pages.answer({loanOf(3, 1000, 1000)});
    QCOMPARE(picker->list()->shown(), PagedListView::rows);
}

void LoanPickersTest::asyncConfirm() {
    LoanFixture f;
    auto reply = std::make_shared<Pending<bool>>();
    QList<qint64> confirmed;
    MemberLoanPickerOptions options;
    // With this action set, confirming doesn't close the picker by itself; the action closes the
    // route and hands over the result. The widget may be destroyed during the wait, so a QPointer
    // is checked afterwards. After the wait only `guard` and `loan` are used, and both live in the
    // coroutine's own frame.
    options.confirmAction = [reply, &confirmed](QWidget* context, MemberLoan loan) -> QCoro::Task<void> {
        confirmed.append(loan.id);
        QPointer<QWidget> guard(context);
        auto waiting = reply->wait();
        co_await std::move(waiting);
        if (guard)
            closeCurrentRouteWith(guard, std::any(MemberLoan(loan)));
    };
    auto asking = f.open(options);
    MemberLoanPicker* picker = f.picker();
    f.pages.answer({loanOf(1, 5000, 5000, QStringLiteral("اضطراری")), loanOf(2, 7000, 0)});
    // The cast checks that the confirm button is the asynchronous kind when a confirm action is
    // given.
    auto* confirm = qobject_cast<AsyncTextButton*>(picker->confirmButton());
    QVERIFY(confirm);
    QVERIFY(!confirm->isEnabled());
    picker->applySelectedLoan(0);
    QVERIFY(confirm->isEnabled());
    confirm->click();
    KitWindow::settle();
    // The reply is still held back, so the picker must stay busy, with the action called exactly
    // once.
    QVERIFY(picker->isBusy());
    QCOMPARE(confirmed, QList<qint64>{1});
    // While busy a tap does not move the selection; the pill is faded.
    picker->applySelectedLoan(1);
    QCOMPARE(picker->selection()->id, qint64(1));
    // Loan 1 is the emergency loan, so the first row has a pill whose opacity can be read.
    QCOMPARE(qAlpha(picker->model()->rowContent(0).cells[0].pills[0].background), 115);
    reply->resolve(true);
    const std::optional<MemberLoan> chosen = runTask(std::move(asking));
    QVERIFY(chosen);
    QCOMPARE(chosen->id, qint64(1));
}

// The field takes input only when it is not read-only and has a change handler. The star in the
// label and the demand for a loan belong to that state alone.
void LoanPickersTest::field_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("changeable");
    QTest::addColumn<int>("loan"); // 0 none, 1 ordinary, 2 emergency
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("pill"); // 0 none, 1 shown, 2 faded
    QTest::addColumn<QString>("error");
    const QString amount = formatMoney(Currency::rial, 30000000);
    const QString refused = QStringLiteral("وام را انتخاب کنید.");
    QTest::newRow("editable, empty: asks for a loan")
        << false << true << 0 << QStringLiteral("وام *") << QString() << true << 0 << refused;
    // A dash stands for the missing loan, and validation passes because the user could not supply
    // one here.
    QTest::newRow("read-only, empty: a dash")
        << true << false << 0 << QStringLiteral("وام") << QStringLiteral("—") << false << 0 << QString();
    QTest::newRow("editable, ordinary loan")
        << false << true << 1 << QStringLiteral("وام *") << amount << true << 0 << QString();
    QTest::newRow("editable, emergency loan: the pill")
        << false << true << 2 << QStringLiteral("وام *") << amount << true << 1 << QString();
    // Without a change handler the field is disabled and its pill faded, although it was not
    // marked read-only.
    QTest::newRow("not changeable: greyed, the pill faded")
        << false << false << 2 << QStringLiteral("وام") << amount << false << 2 << QString();
}

void LoanPickersTest::field() {
    QFETCH(bool, readOnly);
    QFETCH(bool, changeable);
    QFETCH(int, loan);
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QFETCH(int, pill);
    QFETCH(QString, error);
    KitWindow kit;
    LoanPages pages;
    LoanPickerFieldOptions options;
    options.readOnly = readOnly;
    options.services = pages.services();
    if (loan)
        options.chosen =
            loanOf(6, 30000000, 100, loan == 2 ? QStringLiteral("اضطراری") : QStringLiteral("عادی"));
    // The presence of a handler is what makes the loan changeable, so an empty function is enough.
    if (changeable)
        options.onChanged = [](const MemberLoan&) {};
    auto* field = new LoanPickerField(options);
    kit.navigator->pushRoute(field);
    KitWindow::settle();
    QCOMPARE(field->labelText(), label);
    QCOMPARE(field->text(), text);
    QCOMPARE(field->lineEdit()->isEnabled(), enabled);
    // The pill widget exists only for an emergency loan; otherwise the pointer is null.
    QCOMPARE(field->emergencyPill() != nullptr, pill != 0);
    if (pill) {
        QCOMPARE(field->isPillFaded(), pill == 2);
        QVERIFY(field->emergencyPill()->isVisible());
        // After the amount: beside its text, inside the box.
        const int textWidth = field->lineEdit()->fontMetrics().horizontalAdvance(field->text());
        // The amount is written from the right edge, so the pill's right side must end before the
        // box's width less the width of the text.
        QVERIFY(field->emergencyPill()->geometry().right() < field->lineEdit()->width() - textWidth);
        QVERIFY(field->emergencyPill()->geometry().left() >= 0);
    }
    // validate() has to run first, as the error text is read from its outcome.
    QCOMPARE(field->formField()->validate(), error.isEmpty());
    QCOMPARE(field->formField()->errorText().value_or(QString()), error);
    // A tap opens the picker only when the loan can be changed.
    QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
    KitWindow::settle();
    // An opened picker asks for its first page at once, so the number of requests tells whether
    // the tap opened one.
    QCOMPARE(pages.calls.size(), enabled && !readOnly ? 1 : 0);
    // No LoanFixture is used here, so its closing order is repeated by hand: first the route, then
    // the open requests.
    kit.navigator->replaceAll(new QWidget);
    KitWindow::settle();
    pages.drain();
}

void LoanPickersTest::fieldPicksAndFollowsTheForm() {
    KitWindow kit;
    LoanPages pages;
    QList<qint64> changes;
    LoanPickerFieldOptions options;
    // The fund, the member and the filter are given to the field, which has to pass them on to the
    // picker; the recorded request below proves it for the member and the filter.
    options.fundId = 7;
    options.memberId = 31;
    options.filter.notSettled = true;
    options.services = pages.services();
    options.onChanged = [&changes](const MemberLoan& loan) { changes.append(loan.id); };
    auto* field = new LoanPickerField(options);
    kit.navigator->pushRoute(field);
    KitWindow::settle();
    QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
    KitWindow::settle();
    auto* dialog = kit.window->findChild<MemberLoanPickerDialog*>();
    QVERIFY(dialog);
    QCOMPARE(pages.calls.last()->filter.notSettled, true);
    QCOMPARE(pages.calls.last()->memberId, qint64(31));
    pages.answer({loanOf(8, 64000000, 32000000, QStringLiteral("اضطراری"))});
    dialog->picker()->applySelectedLoan(0);
    dialog->picker()->confirmButton()->click();
    KitWindow::settle();
    // Confirming in the dialog reports the new loan once; picking the row alone does not add a
    // second entry.
    QCOMPARE(changes, QList<qint64>{8});
    QCOMPARE(field->text(), formatMoney(Currency::rial, 64000000));
    QVERIFY(field->emergencyPill());
    QVERIFY(field->formField()->validate());
    // The form hands in the same loan (by id): nothing is made again; another one: its amount.
    QWidget* pill = field->emergencyPill();
    // The loan has the same id 8 but an amount of 1. The text stays at 64,000,000 and the pill is
    // the same widget, so the comparison goes by id and not by content.
    field->setChosenLoan(loanOf(8, 1, 1, QStringLiteral("اضطراری")));
    QCOMPARE(field->emergencyPill(), pill);
    QCOMPARE(field->text(), formatMoney(Currency::rial, 64000000));
    // A different id replaces the text, and as this loan is ordinary, the pill goes away.
    field->setChosenLoan(loanOf(2, 5000000, 5000000));
    QCOMPARE(field->text(), formatMoney(Currency::rial, 5000000));
    QVERIFY(!field->emergencyPill());
    QCOMPARE(changes, QList<qint64>{8}); // the form's own hand-over is not a change
    kit.navigator->replaceAll(new QWidget);
    KitWindow::settle();
    pages.drain();
}

void LoanPickersTest::loanAmount_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    const QString ask = QStringLiteral("مبلغ وام را وارد کنید.");
    QTest::newRow("empty") << QString() << ask;
    // U+200C is invisible and counts as no input, just like the spaces around it.
    QTest::newRow("blanks and a non-joiner only") << QStringLiteral(" \u200c ") << ask;
    // Persian digits, their separators and the currency word pass, because the check asks only
    // whether something was entered.
    QTest::newRow("an amount") << QStringLiteral("۱۲۰٬۰۰۰٬۰۰۰ ریال") << QString();
    QTest::newRow("zero is the money field's to refuse") << QStringLiteral("0") << QString();
}

void LoanPickersTest::loanAmount() {
    QFETCH(QString, text);
    QFETCH(QString, error);
    // No error comes back as an empty optional, which is turned into an empty string to match the
    // column.
    QCOMPARE(validateLoanAmount(text).value_or(QString()), error);
}

PELVORA_TEST(LoanPickersTest)
#include "tst_loan_pickers.moc"
