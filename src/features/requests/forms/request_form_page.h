#pragma once

#include "api/loans/loan_use_cases.h"
#include "api/members/member_picker_use_cases.h"
#include "api/requests/request_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "core/session/session_store.h"
#include "features/loans/pickers/member_loan_picker.h"
#include "features/requests/forms/request_form_body.h"
#include "ui_kit/forms/form_page.h"

#include <QList>

#include <memory>
#include <optional>

class QLineEdit;

namespace pelvora {

class JalaliDateField;
class MemberSelectField;
class MoneyField;

struct RequestFormUseCases {
    CreateRequestUseCase create;
    UpdateRequestContentUseCase update;
    GetLoanSummaryUseCase getLoanSummary; // the installment form's loan summary
    MemberLoanPickerServices loanPicker;  // the installment form's loan picker
    GetCurrencyUseCase getCurrency;
    MemberPickerUseCases members{}; // the member field's picker
    static RequestFormUseCases fromContainer();
};

// How a request form is opened: new (no request) or on the user's pending request.
struct RequestFormArgs {
    TokenFundClaim claim;
    std::optional<qint64> userId;
    std::optional<FundRequestItem> request;
};

// The contents one save sends, one of them set.
struct RequestFormContents {
    std::optional<DepositRequestContent> deposit;
    std::optional<LoanRequestContent> loan;
    std::optional<InstallmentRequestContent> installment;
};

// What the three request forms share on the form skeleton: the member field among the user's group, the
// amount, the tracking code and description fields, and the save: a new request is created (the members'
// ids, the type, the content) and its row built here; a changed one sends its content and keeps its row.
// Each form supplies its type and its content.
class RequestFormPage : public FormPage {
    Q_OBJECT
public:
    using Result = FundRequestItem;
    ~RequestFormPage() override;

    const RequestFormArgs& args() const { return args_; }
    const QList<MemberBrief>& members() const { return *members_; }
    MemberSelectField* memberField() const { return member_; }
    MoneyField* amountField() const { return amount_; }
    QLineEdit* trackingCodeEdit() const { return trackingCode_; }
    MultiLineEdit* descriptionEdit() const { return description_; }
    JalaliDateField* dateField() const { return date_; }
    // What the fields hold now.
    virtual RequestFormValues values() const;
    virtual QString requestType() const = 0;
    virtual RequestFormContents contents() const = 0;

protected:
    RequestFormPage(const RequestFormUseCases& useCases, const RequestFormArgs& args, const QString& title);

    Currency currency() const { return currency_; }
    const RequestFormUseCases& useCases() const { return useCases_; }
    // The member field (required, fixed in edit mode) among the members the user leads.
    void addMemberField(const QString& label, bool single);
    void addAmountField(const QString& key, const QString& label, const QString& missing);
    void addDateField(const QString& label);
    void addTrackingCodeField();
    void addDescriptionField();
    // Puts values into the fields that exist.
    virtual void applyValues(const RequestFormValues& values);
    virtual void membersChanged() {}
    void setMembers(const QList<MemberBrief>& members);

    QCoro::Task<void> save() override;

private:
    RequestFormUseCases useCases_;
    RequestFormArgs args_;
    Currency currency_ = Currency::rial;
    std::shared_ptr<QList<MemberBrief>> members_ = std::make_shared<QList<MemberBrief>>();
    MemberSelectField* member_ = nullptr;
    MoneyField* amount_ = nullptr;
    JalaliDateField* date_ = nullptr;
    QLineEdit* trackingCode_ = nullptr;
    MultiLineEdit* description_ = nullptr;
};

} // namespace pelvora
