/*
 * Builds the deposit or withdrawal, installment and loan forms on top of RequestFormPage. Each
 * constructor creates its fields, fills them through applyValues from the request being edited or
 * from new-form defaults, and ends with finishForm; an installment being edited ends with
 * finishLoadingForm, which fetches the loan's summary. The values overrides add what the base does
 * not hold (months, loan, emergency flag), and contents turns them into the one content that save
 * sends. The loan picker is rebuilt from chosenLoan_ and borrowerId_, so the two must be kept in
 * step.
 */
#include "features/requests/forms/request_form_screens.h"

#include "core/l10n/date_text.h"
#include "features/loans/pickers/loan_picker_field.h"
#include "features/members/picker/member_select_field.h"
#include "features/requests/request_texts.h"
#include "model/loans/loan_words.h"
#include "model/requests/request_words.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/fields/month_range_picker.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/forms/number_fields.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace pelvora {

namespace {

namespace rtx = request_texts;

const QString loanAmountMissing = QStringLiteral("مبلغ وام را وارد کنید.");

QString amountLabel() {
    return kit_texts::amount;
}

} // namespace

// ---- deposit and withdrawal

DepositRequestFormScreen::DepositRequestFormScreen(RequestFormUseCases useCases, RequestFormArgs args,
                                                   bool withdrawal, QWidget* parent)
    : RequestFormPage(useCases, args, depositRequestFormTitle(!args.request.has_value(), withdrawal)),
      withdrawal_(withdrawal) {
    (void)parent;
    setObjectName(QStringLiteral("depositRequestFormScreen"));
    // Several members may be chosen here, which is why this form has a total: the typed amount
    // counts once for each of them.
    addMemberField(depositRequestMemberLabel(withdrawal_), false);
    addAmountField(QStringLiteral("amount"), amountLabel(), kit_texts::enterAmount);
    QWidget* cells = grid()->parentWidget();
    total_ = new QLineEdit(cells);
    total_->setObjectName(QStringLiteral("totalAmount"));
    total_->setReadOnly(true);
    totalField_ = new FormField(rtx::totalAmount, total_, cells);
    totalField_->setEditable(false);
    auto* amountCell = new QWidget(cells);
    auto* amountRow = new QHBoxLayout(amountCell);
    amountRow->setContentsMargins(0, 0, 0, 0);
    amountRow->setSpacing(12);
    amountRow->addWidget(amountField(), 1);
    amountRow->addWidget(totalField_, 1);
    grid()->addWidget(amountCell);
    // Connected after total_ exists and before applyValues, so filling the amount refreshes the
    // total just as typing does.
    connect(amountField()->lineEdit(), &QLineEdit::textChanged, this, [this] { updateTotal(); });
    if (!withdrawal_) {
        addDateField(rtx::depositDate);
        months_ = new MonthRangeField({}, false, cells);
        months_->setObjectName(QStringLiteral("forDate"));
        grid()->addWidget(months_);
        addTrackingCodeField();
    }
    addDescriptionField();
    const std::optional<FundRequestItem>& request = this->args().request;
    if (request && request->depositContent)
        applyValues(depositRequestFormValues(*request->depositContent, currency()));
    else
        applyValues(newRequestFormValues(jalaliToday()));
    finishForm();
}

RequestFormValues DepositRequestFormScreen::values() const {
    RequestFormValues v = RequestFormPage::values();
    if (months_)
        v.months = months_->range();
    return v;
}

void DepositRequestFormScreen::applyValues(const RequestFormValues& v) {
    // The base call comes first because updateTotal reads the members and the amount that it puts
    // in place.
    RequestFormPage::applyValues(v);
    if (months_)
        months_->setRange(v.months);
    updateTotal();
}

QString DepositRequestFormScreen::requestType() const {
    return withdrawal_ ? requesttype::withdrawal : requesttype::deposit;
}

RequestFormContents DepositRequestFormScreen::contents() const {
    // The slots are positional: deposit, loan, installment. withdrawal_ decides both the sign of
    // the amount here and the word from requestType, so the two agree.
    return {buildDepositRequestContent(values(), withdrawal_), std::nullopt, std::nullopt};
}

void DepositRequestFormScreen::updateTotal() {
    if (!total_)
        return;
    const int count = static_cast<int>(members().size());
    // With one member the total equals the amount and is hidden; three members and an amount of
    // 200 show 600.
    totalField_->setVisible(count > 1);
    total_->setText(requestTotalText(currency(), amountField()->lineEdit()->text(), count));
}

// ---- installment

InstallmentRequestFormScreen::InstallmentRequestFormScreen(RequestFormUseCases useCases, RequestFormArgs args,
                                                           QWidget* parent)
    : RequestFormPage(useCases, args, installmentRequestFormTitle(!args.request)) {
    (void)parent;
    setObjectName(QStringLiteral("installmentRequestFormScreen"));
    addMemberField(rtx::borrower, true);
    // An empty holder keeps the loan's place between borrower and amount, because placeLoanField
    // creates and replaces the picker later.
    auto* loanCell = new QWidget(grid()->parentWidget());
    // placeLoanField finds the holder by this name; under another name no picker would appear.
    loanCell->setObjectName(QStringLiteral("loanCell"));
    auto* loanColumn = new QVBoxLayout(loanCell);
    loanColumn->setContentsMargins(0, 0, 0, 0);
    grid()->addWidget(loanCell);
    addAmountField(QStringLiteral("amount"), amountLabel(), kit_texts::enterAmount);
    grid()->addWidget(amountField());
    addDateField(rtx::paymentDate);
    addTrackingCodeField();
    addDescriptionField();
    const std::optional<FundRequestItem>& request = this->args().request;
    if (!request || !request->installmentContent) {
        // With no member yet, borrowerId_ remains empty and no loan picker is built until a
        // borrower is chosen.
        applyValues(newRequestFormValues(jalaliToday()));
        finishForm();
        return;
    }
    const InstallmentRequestContent content = *request->installmentContent;
    applyValues(installmentRequestFormValues(content, currency()));
    // applyValues has already placed a picker through membersChanged, but before this loan was
    // set. The id alone is enough for buildInstallmentRequestContent, and placeLoanField below
    // rebuilds the picker with it until the summary brings the rest.
    chosenLoan_ = MemberLoan{content.loanID, 0, QString(), 0, 0, JalaliDate()};
    borrowerId_ = content.member.id;
    placeLoanField();
    // The loader may run after the constructor has returned, so it captures copies and no
    // reference to the local content.
    const GetLoanSummaryUseCase getLoanSummary = this->useCases().getLoanSummary;
    const FundId fund(this->args().claim.fundId);
    const qint64 loanId = content.loanID;
    finishLoadingForm<LoanSummary>([getLoanSummary, fund, loanId] { return getLoanSummary(fund, loanId); },
                                   [this](const LoanSummary& summary) { fillLoanSummary(summary); });
}

void InstallmentRequestFormScreen::fillLoanSummary(const LoanSummary& summary) {
    const std::optional<FundRequestItem>& request = args().request;
    if (!request || !request->installmentContent)
        return;
    const InstallmentRequestContent& content = *request->installmentContent;
    MemberBrief borrower = memberBriefFromRequestRef(content.member);
    borrower.profile = summary.member;
    setMembers({borrower});
    chosenLoan_ = MemberLoan{
        content.loanID, summary.installmentsFundAccountID.value_or(0), summary.type, summary.amount, 0,
        JalaliDate()};
    // The borrower's id has not changed, so membersChanged would return early; the picker must be
    // rebuilt directly to receive the fetched type and amount.
    placeLoanField();
}

void InstallmentRequestFormScreen::membersChanged() {
    const std::optional<qint64> borrower =
        members().isEmpty() ? std::nullopt : std::optional<qint64>(members().first().id);
    // Setting the same borrower again keeps the chosen loan. Going from member 7 to member 9 drops
    // it in a new form and rebuilds the picker for 9; clearing the member removes the picker.
    if (borrower == borrowerId_)
        return;
    borrowerId_ = borrower;
    if (isNew())
        chosenLoan_.reset();
    placeLoanField();
}

void InstallmentRequestFormScreen::placeLoanField() {
    auto* cell = findChild<QWidget*>(QStringLiteral("loanCell"));
    if (!cell)
        return;
    if (loan_) {
        // deleteLater waits for the event loop, so the old picker is hidden at once to keep two
        // from showing together. Clearing loan_ matters because the method may return below
        // without making a new one.
        loan_->hide();
        loan_->deleteLater();
        loan_ = nullptr;
    }
    if (!borrowerId_)
        return;
    LoanPickerFieldOptions options;
    options.services = useCases().loanPicker;
    options.fundId = args().claim.fundId;
    options.memberId = *borrowerId_;
    options.filter.notSettled = true;
    options.filter.noTurn = false;
    options.filter.includedID = 0;
    options.chosen = chosenLoan_;
    // Only a new form listens to the picker, so in edit mode chosenLoan_ stays the request's own
    // loan and save sends that id.
    if (isNew()) {
        QPointer<InstallmentRequestFormScreen> self(this);
        options.onChanged = [self](const MemberLoan& loan) {
            if (self)
                self->chosenLoan_ = loan;
        };
    }
    loan_ = new LoanPickerField(std::move(options), cell);
    loan_->setObjectName(QStringLiteral("loan"));
    cell->layout()->addWidget(loan_);
    validator().add(loan_->formField());
}

RequestFormValues InstallmentRequestFormScreen::values() const {
    RequestFormValues v = RequestFormPage::values();
    v.loan = chosenLoan_;
    return v;
}

QString InstallmentRequestFormScreen::requestType() const {
    return requesttype::installment;
}

RequestFormContents InstallmentRequestFormScreen::contents() const {
    // No field shows the installment id, so it is carried over from the request; otherwise an edit
    // would send none in its place.
    std::optional<qint64> installmentId;
    if (args().request && args().request->installmentContent)
        installmentId = args().request->installmentContent->installmentID;
    return {std::nullopt, std::nullopt, buildInstallmentRequestContent(values(), installmentId)};
}

// ---- loan

LoanRequestFormScreen::LoanRequestFormScreen(RequestFormUseCases useCases, RequestFormArgs args,
                                             QWidget* parent)
    : RequestFormPage(useCases, args, loanRequestFormTitle(!args.request)) {
    (void)parent;
    setObjectName(QStringLiteral("loanRequestFormScreen"));
    addMemberField(rtx::borrower, true);
    addAmountField(QStringLiteral("loanAmount"), amountLabel(), loanAmountMissing);
    QWidget* cells = grid()->parentWidget();
    QPointer<LoanRequestFormScreen> self(this);
    emergency_ = new CheckboxRow(loanwords::emergency, false, [self](bool on) {
        if (self)
            self->setEmergency(on);
    });
    emergency_->setObjectName(QStringLiteral("emergency"));
    auto* amountCell = new QWidget(cells);
    auto* amountRow = new QHBoxLayout(amountCell);
    amountRow->setContentsMargins(0, 0, 0, 0);
    amountRow->setSpacing(8);
    amountRow->addWidget(amountField(), 1);
    amountRow->addWidget(emergency_, 0, Qt::AlignBottom);
    grid()->addWidget(amountCell);
    addDescriptionField();
    const std::optional<FundRequestItem>& request = this->args().request;
    // The defaults for a new form include a payment date, which the base applyValues skips because
    // this form has no date field.
    if (request && request->loanContent)
        applyValues(loanRequestFormValues(*request->loanContent, currency()));
    else
        applyValues(newRequestFormValues(jalaliToday()));
    finishForm();
}

// Both a click and applyValues come through here, which keeps emergencyValue_, the flag that
// values reads, in step with the checkbox.
void LoanRequestFormScreen::setEmergency(bool on) {
    emergencyValue_ = on;
    emergency_->setValue(on);
}

void LoanRequestFormScreen::applyValues(const RequestFormValues& v) {
    RequestFormPage::applyValues(v);
    setEmergency(v.emergency);
}

RequestFormValues LoanRequestFormScreen::values() const {
    RequestFormValues v = RequestFormPage::values();
    v.emergency = emergencyValue_;
    return v;
}

QString LoanRequestFormScreen::requestType() const {
    return requesttype::loan;
}

RequestFormContents LoanRequestFormScreen::contents() const {
    return {std::nullopt, buildLoanRequestContent(values()), std::nullopt};
}

} // namespace pelvora
