/*
 * Builds the loan-turn form, fills it from a loaded turn and saves it. The constructor prepares
 * currency and applicant, builds the fields, and then either finishes at once for a new turn or
 * loads the existing one and hands it to fillLoanTurnForm. The applicant list is shared with its
 * picker field, while status and loan live in members that values() gathers with the field texts.
 * save() turns those values into a body, sends it, and on a duplicate asks before sending again.
 * Both ways end in finish(), which closes the screen with the row.
 */
#include "features/loans/turns/loan_turn_form_screen.h"
#include "ui_kit/feedback/kit_texts.h"

#include "api/loans/turns/loan_turn_repository.h"
#include "core/base/di_container.h"
#include "core/l10n/format_error.h"
#include "core/l10n/money.h"
#include "features/lists/list_action_dialog.h"
#include "features/loans/pickers/loan_picker_field.h"
#include "features/loans/turns/loan_turn_texts.h"
#include "features/loans/turns/turn_date_field.h"
#include "features/members/picker/member_select_field.h"
#include "model/loans/loan_words.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/forms/server_text.h"
#include "ui_kit/navigation/navigator.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <stdexcept>

namespace pelvora {

namespace {

namespace ttx = loan_turn_texts;

FormPage::Options loanTurnFormOptions(const LoanTurnFormRequest& args) {
    const FormMode mode = formModeOf(args.turnId.has_value(), args.readOnly);
    // A request id counts as an approval on a new turn alone; it then changes the save label, not
    // the title.
    const bool approving = mode == FormMode::create && args.requestId.has_value();
    const QString title = mode == FormMode::create ? ttx::newTitle
                          : mode == FormMode::edit ? ttx::editTitle
                                                   : ttx::detailsTitle;
    const QString saveLabel = mode == FormMode::edit ? kit_texts::edit
                              : approving            ? QStringLiteral("تاییـد")
                                                     : kit_texts::record;
    // The request goes with the turn's POST: the skeleton's own approval is not used.
    return {mode, title, saveLabel, std::nullopt};
}

// The duplicate question's "ثبت": the same turn again without the check. The arguments are the frame's own.
QCoro::Task<void> resendWithoutCheck(SaveLoanTurnUseCase save, FundId fund, std::optional<qint64> requestId,
                                     LoanTurnListItem turn, std::shared_ptr<std::optional<qint64>> savedId) {
    // The leading false switches the duplicate check off. savedId is written after the save
    // succeeds, so a save that throws leaves it empty and the caller can tell.
    auto saving = save(false, fund, requestId, std::move(turn));
    const LoanTurnListItem saved = co_await std::move(saving);
    *savedId = saved.id;
}

} // namespace

LoanTurnFormUseCases LoanTurnFormUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    const std::shared_ptr<LoanTurnRepository> turns = c.get<LoanTurnRepository>();
    // The use cases are copied out of the container. The lambda holds the repository by shared
    // pointer, so it stays alive as long as the lambda does.
    return {*c.get<GetLoanTurnUseCase>(),
            *c.get<SaveLoanTurnUseCase>(),
            *c.get<GetCurrencyUseCase>(),
            [turns] { return turns->readTurnHasDay(); },
            MemberLoanPickerServices::fromContainer(),
            MemberPickerUseCases::fromContainer()};
}

LoanTurnFormScreen::LoanTurnFormScreen(LoanTurnFormUseCases useCases, LoanTurnFormRequest args,
                                       QWidget* parent)
    : FormPage(loanTurnFormOptions(args), parent), useCases_(std::move(useCases)), args_(std::move(args)) {
    setObjectName(QStringLiteral("loanTurnFormScreen"));
    // Needed before buildFields(), which passes the currency to the amount field, and for
    // formatting a request's amount below.
    currency_ = useCases_.getCurrency();
    // Also set before buildFields(), which gives this list to the applicant field. A preset member
    // wins over the request's member.
    if (args_.presetMember)
        *applicants_ = {*args_.presetMember};
    else if (args_.request)
        *applicants_ = {memberBriefFromRequestRef(args_.request->member)};
    buildFields();
    if (isNew()) {
        if (args_.request)
            amount_->lineEdit()->setText(formatMoney(currency_, args_.request->amount));
        finishForm();
        return;
    }
    // The fetch works on copies and does not capture the screen; the fill callback does, as it
    // writes to the fields.
    const GetLoanTurnUseCase getTurn = useCases_.getTurn;
    const FundId fundId = args_.fundId;
    const qint64 turnId = *args_.turnId;
    finishLoadingForm<LoanTurnDetails>([getTurn, fundId, turnId] { return getTurn(fundId, turnId); },
                                       [this](const LoanTurnDetails& details) { fillLoanTurnForm(details); });
}

LoanTurnFormScreen::~LoanTurnFormScreen() = default;

void LoanTurnFormScreen::buildFields() {
    const bool readOnly = isReadOnly();
    ResponsiveGrid* grid = this->grid();
    QWidget* cells = grid->parentWidget();

    MemberSelectFieldOptions applicant;
    applicant.label = ttx::applicant;
    applicant.fundId = args_.fundId.value();
    applicant.members = useCases_.members;
    applicant.filter.withdrawn = false;
    applicant.selection = applicants_;
    applicant.single = true;
    // The applicant is fixed for an existing turn and for a preset member. One taken from a
    // request can still be changed.
    applicant.readOnly = !isNew() || args_.presetMember.has_value();
    applicant.requiredMark = applicant.readOnly ? QString() : QStringLiteral(" *");
    applicant_ = new MemberSelectField(std::move(applicant), cells);
    applicant_->setObjectName(QStringLiteral("member"));
    validator().add(applicant_->formField());
    grid->addWidget(applicant_);

    if (!isNew()) {
        status_ = new QComboBox(cells);
        status_->setObjectName(QStringLiteral("status"));
        status_->setEnabled(!readOnly);
        // Qt emits activated for a user's choice, not for setCurrentIndex, so filling the form
        // does not pass through setStatus and has to update the loan cell itself.
        connect(status_, &QComboBox::activated, this,
                [this](int index) { setStatus(status_->itemText(index)); });
        grid->addWidget(addField(ttx::status, status_));
        loanCell_ = new QWidget(cells);
        loanCell_->setObjectName(QStringLiteral("loanCell"));
        auto* loanColumn = new QVBoxLayout(loanCell_);
        loanColumn->setContentsMargins(0, 0, 0, 0);
        // The empty cell takes its place in the grid now, next to the status; the loan field is
        // put into it after loading, once the applicant is known.
        loanCell_->hide();
        grid->addWidget(loanCell_);
    }

    // The stored day setting is read for a new turn alone. An existing turn passes false here and
    // gets its date text when it is filled in.
    date_ = new TurnDateField(readOnly, isNew() && !useCases_.readTurnHasDay(), cells);
    date_->setObjectName(QStringLiteral("date"));
    validator().add(date_->formField());
    grid->addWidget(date_);

    amount_ = new MoneyField(kit_texts::amount, currency_, true, cells);
    amount_->setObjectName(QStringLiteral("amount"));
    addField(amount_, false);
    amount_->lineEdit()->setReadOnly(readOnly);
    grid->addWidget(amount_);
    grid->addSpacer();

    MultiLineField* description =
        addMultiLineField(kit_texts::description, QStringLiteral("description"), 254);
    description_ = description->textEdit();
    grid->addWidget(description, 2);
}

// Does nothing for a new turn, which has no loan cell, when the field already exists, or while
// there is no applicant, whose id the picker needs.
void LoanTurnFormScreen::buildLoanField() {
    if (!loanCell_ || loan_ || !applicants_->size())
        return;
    LoanPickerFieldOptions options;
    options.label = ttx::loan;
    options.fundId = args_.fundId.value();
    options.memberId = applicants_->first().id;
    options.filter.notSettled = false;
    options.filter.noTurn = true;
    // noTurn asks for loans without a turn, so the loan this turn was loaded with is named
    // separately; 0 stands for none.
    options.filter.includedID = loadedLoanId_.value_or(0);
    options.readOnly = isReadOnly();
    options.chosen = chosenLoan_;
    options.services = useCases_.loanPicker;
    // Without this callback chosenLoan_ stays as loaded, which is what a read-only form or a user
    // without loans needs.
    if (args_.loansShown && !isReadOnly()) {
        QPointer<LoanTurnFormScreen> self(this);
        options.onChanged = [self](const MemberLoan& loan) {
            if (self)
                self->chosenLoan_ = loan;
        };
    }
    loan_ = new LoanPickerField(std::move(options), loanCell_);
    loan_->setObjectName(QStringLiteral("loan"));
    loanCell_->layout()->addWidget(loan_);
    // Asked only while it is shown (the status "پرداخت شده").
    loan_->formField()->setValidator([this]() -> std::optional<QString> {
        // isHidden() reports the cell's own flag, so the answer does not depend on whether the
        // parent page is on screen.
        if (loanCell_->isHidden())
            return std::nullopt;
        return loan_->validate();
    });
    validator().add(loan_->formField());
}

void LoanTurnFormScreen::showLoanField() {
    if (!loanCell_)
        return;
    const bool paid = statusValue_ && QString(*statusValue_).remove(QChar(0x200C)) == loanwords::turnPaid;
    // Requires the field as well, so a paid turn whose loan field was not built shows no empty
    // cell.
    loanCell_->setVisible(paid && loan_);
}

void LoanTurnFormScreen::setStatus(const QString& status) {
    // chosenLoan_ is left alone: switching from paid to waiting and back brings the same loan up
    // again, while a save in between drops it through turnLoanOf.
    statusValue_ = status;
    showLoanField();
}

void LoanTurnFormScreen::fillLoanTurnForm(const LoanTurnDetails& details) {
    const LoanTurnFormValues v = loanTurnFormFill(details, currency_, isReadOnly());
    if (v.applicant) {
        // This replaces the shared list instead of changing it, so the field must be given the new
        // one; otherwise values() and the field would look at different lists.
        applicants_ = std::make_shared<QList<MemberBrief>>(QList<MemberBrief>{*v.applicant});
        applicant_->setSelection(applicants_);
    }
    statusValue_ = v.status;
    loadedLoanId_ = v.loadedLoanId;
    chosenLoan_ = v.chosenLoan;
    if (status_) {
        status_->clear();
        QStringList choices = turnStatusChoices(args_.loansShown, chosenLoan_.has_value());
        // A status the choices do not name stays shown as it came.
        if (statusValue_ && status_->findText(*statusValue_) < 0 && !choices.contains(*statusValue_))
            choices << *statusValue_;
        status_->addItems(choices);
        // Adding items to an empty combo box selects the first one, so a turn without a status
        // needs the explicit -1 to show no choice.
        status_->setCurrentIndex(statusValue_ ? static_cast<int>(choices.indexOf(*statusValue_)) : -1);
    }
    // Must come after the applicant, the loaded loan and the chosen loan are set, because the
    // field's options are taken from them.
    buildLoanField();
    // Covers a field that already existed, for which buildLoanField() returns early and leaves the
    // options untouched.
    if (loan_)
        loan_->setChosenLoan(chosenLoan_);
    showLoanField();
    date_->setText(v.date);
    amount_->lineEdit()->setText(v.amount);
    setServerText(description_, v.description);
    setAuditStamps(details.audit);
}

LoanTurnFormValues LoanTurnFormScreen::values() const {
    LoanTurnFormValues v;
    if (!applicants_->isEmpty())
        v.applicant = applicants_->first();
    v.status = statusValue_;
    v.loadedLoanId = loadedLoanId_;
    v.chosenLoan = chosenLoan_;
    v.date = date_->text();
    v.amount = typedValue(amount_->lineEdit()->text());
    v.description = typedValue(description_->toPlainText());
    return v;
}

void LoanTurnFormScreen::finish(LoanTurnListItem saved, std::optional<qint64> keptLoan) {
    // The sent loanID may be 0 for "unchanged". A paid turn that keeps loan 7 is sent with 0 but
    // must reach the list with 7.
    saved.loanID = keptLoan;
    closeWithResult(this, Result(std::move(saved)));
}

QCoro::Task<void> LoanTurnFormScreen::save() {
    std::optional<LoanTurnSaveBody> body;
    // A parse failure leaves body empty, just like a missing applicant or date, so one message
    // covers them all.
    try {
        body = loanTurnSaveBody(values(), args_.turnId.value_or(0));
    } catch (const FormatError&) {
    } catch (const std::out_of_range&) {
    }
    if (!body) {
        showErrorSnackBar(this, kit_texts::unreadableAmountOrDate);
        co_return;
    }
    const SaveLoanTurnUseCase saveTurn = useCases_.save;
    const FundId fund = args_.fundId;
    // The request id goes out with a new turn alone; an edit sends none.
    const std::optional<qint64> requestId = isNew() ? args_.requestId : std::nullopt;
    std::optional<QString> duplicate;
    try {
        // The first argument asks for the duplicate check, so an edit is sent without it. The turn
        // is copied, since body is used again below.
        auto saving = saveTurn(isNew(), fund, requestId, body->turn);
        auto guardedSaving = guarded(this, std::move(saving));
        const std::optional<LoanTurnListItem> saved = co_await std::move(guardedSaving);
        if (!saved)
            co_return;
        // The row is built from what was sent; the reply contributes the id, which for a new turn
        // was 0 until now.
        LoanTurnListItem row = body->turn;
        row.id = saved->id;
        finish(std::move(row), body->keptLoan);
        co_return;
    } catch (const ApiException& e) {
        // Status 412 means a duplicate for a new turn alone; any other failure goes on to the
        // caller.
        if (e.statusCode != 412 || !isNew())
            throw;
        // C++ does not allow co_await inside a catch handler, so the message is kept and the
        // question is asked after the block.
        duplicate = e.message;
    }
    // A duplicate is a question, not an error.
    auto savedId = std::make_shared<std::optional<qint64>>();
    ListActionDialogSetup question;
    question.type = DialogType::warning;
    question.title = QStringLiteral("نوبت تکراری");
    question.message =
        *duplicate + QLatin1Char(' ') + QStringLiteral("آیا برای ثبت نوبت جدید اطمینان دارید؟");
    question.confirmLabel = kit_texts::record;
    // The lambda is no coroutine itself: it passes its captures by value to one, whose frame then
    // owns them even if the lambda is destroyed first. The new id comes back through savedId
    // because the action returns nothing.
    question.action = [saveTurn, fund, requestId, turn = body->turn, savedId] {
        return resendWithoutCheck(saveTurn, fund, requestId, turn, savedId);
    };
    auto asking = confirmListAction(this, std::move(question));
    auto guardedAsking = guarded(this, std::move(asking));
    const std::optional<bool> resent = co_await std::move(guardedAsking);
    // Stops when there is no answer, when the answer is no, or when no id was stored; the form
    // then stays open with its values.
    if (!resent || !*resent || !*savedId)
        co_return;
    LoanTurnListItem row = body->turn;
    row.id = **savedId;
    finish(std::move(row), body->keptLoan);
}

} // namespace pelvora
