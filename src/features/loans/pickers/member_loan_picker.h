#pragma once

// The picker of one loan of one member (the installment, loan-turn and installment-request forms through
// LoanPickerField; the loan-turn list alone): a paged list of radio rows, newest lending first, with no
// cached fallback.
//
//   MemberLoanPickerOptions options;
//   options.title = loan_picker_texts::loan;
//   options.fundId = fundId;
//   options.memberId = memberId;
//   options.filter.notSettled = true;
//   options.initial = current;
//   auto picking = pickMemberLoan(this, options);
//   std::optional<MemberLoan> loan = co_await std::move(picking);
//
// With a confirm action the button runs it (busy: rows frozen, pills faded; an ApiException is shown by the
// button and the dialog stays); the action closes the dialog itself, with a result of the caller's type.

#include "api/loans/loan_repository.h"
#include "core/l10n/currency.h"
#include "model/loans/loan.h"
#include "model/loans/loan_filter.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/lists/paged_list_model.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QAbstractButton;

namespace pelvora {

class PagedList;

namespace loan_picker_texts {
inline const QString loan = QStringLiteral("وام");
inline const QString lendingDate = QStringLiteral("تاریخ اعطا:");
inline const QString balance = QStringLiteral("مانـده وام:");
inline const QString settled = QStringLiteral("تسویه‌شده");
inline const QString id = QStringLiteral("شناسه:");
} // namespace loan_picker_texts

// The red pill of an emergency loan, faded to 45 % (busy picker, disabled field).
RowPill emergencyLoanPill(bool faded);

// What the picker calls, as callables so that tests and the gallery can hand in their own.
struct MemberLoanPickerServices {
    std::function<QCoro::Task<MemberLoanPage>(FundId, qint64 memberId, MemberLoanFilter, MemberLoanCursor)>
        fetchMemberLoanPage;
    Currency currency = Currency::rial;
    // FetchMemberLoanPageUseCase and GetCurrencyUseCase of DiContainer, each when registered (without the
    // first the picker cannot load: a form that never opens it needs none).
    static MemberLoanPickerServices fromContainer();
};

struct MemberLoanPickerOptions {
    QString title;
    qint64 fundId = 0;
    qint64 memberId = 0;
    MemberLoanFilter filter;
    std::optional<MemberLoan> initial;
    std::function<QCoro::Task<void>(QWidget* context, MemberLoan chosen)> confirmAction;
    MemberLoanPickerServices services;
};

// One loan's radio row, keyed "L" and the id: the amount with the emergency pill, then the lending date, the
// balance ("تسویه‌شده" in green when it is 0) and the id.
ListRowContent memberLoanRow(const MemberLoan& loan, bool selected, bool busy, Currency currency);

using MemberLoanListModel = PagedListModel<MemberLoan, MemberLoanCursor>;

// The dialog's content: the paged list keyed "loanRadioList" and the selection.
class MemberLoanPicker : public QWidget {
    Q_OBJECT
public:
    explicit MemberLoanPicker(MemberLoanPickerOptions options, QWidget* parent = nullptr);

    const std::optional<MemberLoan>& selection() const { return selection_; }
    bool isBusy() const { return busy_; }
    PagedList* list() const { return list_; }
    MemberLoanListModel* model() const { return model_; }
    QAbstractButton* confirmButton() const { return confirm_; }
    QAbstractButton* cancelButton() const { return cancel_; }

    // `applySelectedLoan`: a tap on the row of the listed loan at `row` makes it the selection (not while
    // busy).
    void applySelectedLoan(int row);
    // "تاییـد" without a confirm action: closes with the selection.
    void confirm();

    QSize sizeHint() const override;

private:
    void setBusy(bool busy);
    void renderButtons();
    void refreshRows();

    MemberLoanPickerOptions options_;
    MemberLoanPickerServices services_;
    std::optional<MemberLoan> selection_;
    bool busy_ = false;
    MemberLoanListModel* model_;
    PagedList* list_;
    QAbstractButton* confirm_;
    QAbstractButton* cancel_;
};

// `MemberLoanPicker` as a dialog: an AppDialog without a type, the caller's title, 304 to 384 wide, at most
// 576 high, "انصراف" and "تاییـد".
class MemberLoanPickerDialog : public AppDialog {
    Q_OBJECT
public:
    using Result = MemberLoan;
    explicit MemberLoanPickerDialog(MemberLoanPickerOptions options);
    MemberLoanPicker* picker() const;
};
AppDialog* memberLoanPickerDialog(MemberLoanPickerOptions options);

// Opens the picker on the context's navigator and waits for the chosen loan; empty on "انصراف", when
// dismissed, or when a confirm action closed it with another result.
QCoro::Task<std::optional<MemberLoan>> pickMemberLoan(const QWidget* context,
                                                      MemberLoanPickerOptions options);

} // namespace pelvora
