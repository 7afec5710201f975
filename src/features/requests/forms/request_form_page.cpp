/*
 * Carries the fields and the save flow that the request screens have in common. A screen's
 * constructor adds the fields it wants, places the amount field and then calls applyValues; a
 * field that was not added stays null, and values and applyValues skip it. The member field is
 * handed the same shared list that values and save read. On saving, the screen's contents() goes
 * to update or create, and the page closes with the resulting row.
 */
#include "features/requests/forms/request_form_page.h"

#include "core/base/di_container.h"
#include "core/l10n/date_text.h"
#include "core/l10n/money_input.h"
#include "features/members/picker/member_select_field.h"
#include "features/requests/request_texts.h"
#include "model/requests/request_words.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/forms/record_form_page.h"
#include "ui_kit/forms/server_text.h"
#include "ui_kit/navigation/navigator.h"

#include <QLineEdit>

namespace pelvora {

namespace {

namespace rtx = request_texts;

// Works from args because it runs while the base class is being built, before args_ exists.
FormPage::Options requestFormOptions(const RequestFormArgs& args, const QString& title) {
    const bool isNew = !args.request.has_value();
    return recordFormOptions(formModeOf(!isNew, false), title);
}

} // namespace

RequestFormUseCases RequestFormUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    const std::shared_ptr<RequestRepository> requests = c.get<RequestRepository>();
    // The braces fill RequestFormUseCases by position, so this order must match its field
    // declarations.
    return {CreateRequestUseCase(requests),
            UpdateRequestContentUseCase(requests),
            GetLoanSummaryUseCase(c.tryGet<LoanRepository>()),
            MemberLoanPickerServices::fromContainer(),
            *c.get<GetCurrencyUseCase>(),
            MemberPickerUseCases::fromContainer()};
}

RequestFormPage::RequestFormPage(const RequestFormUseCases& useCases, const RequestFormArgs& args,
                                 const QString& title)
    : FormPage(requestFormOptions(args, title)), useCases_(useCases), args_(args) {
    currency_ = useCases_.getCurrency();
}

RequestFormPage::~RequestFormPage() = default;

void RequestFormPage::addMemberField(const QString& label, bool single) {
    // The QPointer turns null when the page is destroyed, so a late callback does nothing.
    QPointer<RequestFormPage> self(this);
    MemberSelectFieldOptions member;
    member.label = label;
    member.fundId = args_.claim.fundId;
    member.members = useCases_.members;
    member.filter.leaderID = args_.claim.memberId;
    member.filter.withdrawn = false;
    member.selection = members_;
    member.single = single;
    member.readOnly = !isNew();
    member.requiredMark = isNew() ? QStringLiteral(" *") : QString();
    member.onChanged = [self] {
        if (self)
            self->membersChanged();
    };
    member_ = new MemberSelectField(std::move(member), grid()->parentWidget());
    member_->setObjectName(QStringLiteral("member"));
    validator().add(member_->formField());
    grid()->addWidget(member_);
}

// Leaves the placing to the screens, which put amountField() into their own layouts, alone or in a
// row beside another widget.
void RequestFormPage::addAmountField(const QString& key, const QString& label, const QString& missing) {
    amount_ = addMoneyField(key, label, currency_, false, missing);
}

void RequestFormPage::addDateField(const QString& label) {
    // The qualified call is needed: this class's one-argument addDateField hides the base version
    // of the same name.
    date_ = FormPage::addDateField(QStringLiteral("paymentDate"), label);
}

void RequestFormPage::addTrackingCodeField() {
    trackingCode_ = makeTrackingCodeEdit(true);
    grid()->addWidget(addField(kit_texts::trackingCode, trackingCode_));
}

void RequestFormPage::addDescriptionField() {
    description_ = addDescription(254);
}

RequestFormValues RequestFormPage::values() const {
    RequestFormValues v;
    v.members = *members_;
    if (amount_)
        v.amount = amount_->lineEdit()->text();
    if (date_)
        v.paymentDate = date_->text();
    if (trackingCode_)
        v.trackingCode = trackingCode_->text();
    if (description_)
        v.description = description_->toPlainText();
    return v;
}

void RequestFormPage::setMembers(const QList<MemberBrief>& members) {
    // This makes a new list, so the member field must be given it too; otherwise the field would
    // go on holding the old one while values and save read the new.
    members_ = std::make_shared<QList<MemberBrief>>(members);
    if (member_)
        member_->setSelection(members_);
}

void RequestFormPage::applyValues(const RequestFormValues& v) {
    setMembers(v.members);
    if (amount_)
        amount_->lineEdit()->setText(v.amount);
    if (date_)
        date_->setText(v.paymentDate);
    if (trackingCode_)
        setServerText(trackingCode_, v.trackingCode);
    if (description_)
        setServerText(description_, v.description);
    // Called after the fields are set so that a screen's override sees the new members. Within a
    // screen's constructor the call reaches that screen's own override.
    membersChanged();
}

QCoro::Task<void> RequestFormPage::save() {
    // The contents and the use cases are held in the coroutine's own frame, so they stay valid
    // across the awaits even if the page goes away.
    RequestFormContents c = contents();
    const RequestFormUseCases useCases = useCases_;
    const FundId fund(args_.claim.fundId);
    if (args_.request) {
        auto updating = useCases.update(fund, args_.request->id, c.deposit, c.loan, c.installment);
        auto guardedUpdate = guarded(this, std::move(updating));
        if (!co_await std::move(guardedUpdate))
            co_return;
        closeWithResult(this, Result(changedRequestRow(*args_.request, std::move(c.deposit),
                                                       std::move(c.loan), std::move(c.installment))));
        co_return;
    }
    QList<qint64> ids;
    for (const MemberBrief& m : *members_)
        ids << m.id;
    // The content is shared with create and copied back after the await, so anything create writes
    // into it reaches the new row.
    std::shared_ptr<InstallmentRequestContent> installment;
    if (c.installment)
        installment = std::make_shared<InstallmentRequestContent>(*c.installment);
    const QString type = requestType();
    auto creating = useCases.create(fund, ids, type, c.deposit, c.loan, installment);
    auto guardedCreate = guarded(this, std::move(creating));
    const std::optional<qint64> id = co_await std::move(guardedCreate);
    if (!id)
        co_return;
    if (installment)
        c.installment = *installment;
    const NewRequestRowParts parts{*id, type, jalaliNow(), args_.userId, args_.claim.permissions};
    closeWithResult(this, Result(newRequestRow(parts, std::move(c.deposit), std::move(c.loan),
                                               std::move(c.installment))));
}

} // namespace pelvora
