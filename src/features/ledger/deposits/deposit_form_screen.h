#pragma once

#include "api/ledger/deposit_use_cases.h"
#include "api/members/member_picker_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "features/ledger/deposits/deposit_form_body.h"
#include "ui_kit/forms/record_form_page.h"

#include <QList>

#include <memory>
#include <optional>

namespace pelvora {

class MemberSelectField;
class MonthRangeField;

struct DepositFormUseCases {
    GetDepositUseCase getDeposit;
    SaveDepositUseCase save;
    GetCurrencyUseCase getCurrency;
    AccountDropdownUseCases accounts;
    MemberPickerUseCases members{};
    static DepositFormUseCases fromContainer();
};

// How the form is opened: a new deposit or withdrawal (from the list, for a member of the members list, or
// to approve a member's request), or on a deposit (edit, or read-only).
struct DepositFormArgs {
    qint64 fundId = 0;
    bool withdrawal = false;
    std::optional<qint64> depositId;
    bool readOnly = false;
    std::optional<MemberBrief> presetMember;
    std::optional<qint64> requestId;
    std::optional<DepositRequestContent> request;
};

// `DepositFormScreen`: records, edits or shows a deposit or withdrawal on the form skeleton. A new entry may
// be for several members at once ("مبلغ کل" then shows the total). Closes with the saved row.
class DepositFormScreen
    : public RecordFormPage<DepositFormUseCases, DepositFormArgs, DepositDetails, DepositListItem> {
    Q_OBJECT
public:
    DepositFormScreen(DepositFormUseCases useCases, DepositFormArgs args, QWidget* parent = nullptr);

    DepositFormValues values() const;
    const QList<MemberBrief>& members() const { return *members_; }
    const std::optional<FundAccountRef>& account() const { return account_; }

    MemberSelectField* memberField() const { return member_; }
    AccountDropdownField* accountField() const { return account_field_; }
    MoneyField* amountField() const { return amount_; }
    FormField* totalField() const { return totalField_; }
    QLineEdit* totalEdit() const { return total_; }
    JalaliDateField* paymentDateField() const { return paymentDate_; }
    // Null in a withdrawal form.
    MonthRangeField* monthsField() const { return months_; }

    // The members changed (a pick, a clear) or the amount: the total follows.
    void updateTotal();

protected:
    QCoro::Task<DepositDetails> fetchRecord() override;
    void fillRecord(const DepositDetails& details) override;
    QCoro::Task<void> save() override;

private:
    void buildFields();
    void applyValues(const DepositFormValues& values);

    std::shared_ptr<QList<MemberBrief>> members_ = std::make_shared<QList<MemberBrief>>();
    std::optional<FundAccountRef> account_;

    MemberSelectField* member_ = nullptr;
    AccountDropdownField* account_field_ = nullptr;
    MoneyField* amount_ = nullptr;
    QLineEdit* total_ = nullptr;
    FormField* totalField_ = nullptr;
    JalaliDateField* paymentDate_ = nullptr;
    MonthRangeField* months_ = nullptr;
};

} // namespace pelvora
