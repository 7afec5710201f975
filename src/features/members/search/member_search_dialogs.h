#pragma once

#include "api/members/member_picker_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "core/session/session_store.h"
#include "features/members/search/member_search_body.h"
#include "ui_kit/dialogs/search_dialog.h"

#include <optional>

namespace pelvora {

class FormField;
class MemberSelectField;

// The fields of both member search dialogs, laid out by ResponsiveGrid (columns of 320, gaps of 8). Enter in
// any text field asks for the search.
class MemberSearchFields : public QWidget {
    Q_OBJECT
public:
    // Without a currency the amount cells are left out (the withdrawn dialog); `withdrawn` adds the
    // withdrawal dates; `seesAll` the group cell (a MemberSelectField over the fund's group leaders, from
    // `members`).
    MemberSearchFields(bool withdrawn, bool seesAll, std::optional<Currency> currency,
                       const MemberSearchTexts& start, const MemberPickerUseCases& members, qint64 fundId,
                       QWidget* parent = nullptr);

    MemberSearchTexts texts() const;
    // Shows the errors under their fields; answers whether there were none.
    bool showErrors(const MemberSearchErrors& errors);

    QLineEdit* firstName() const { return firstName_; }
    QLineEdit* lastName() const { return lastName_; }
    QLineEdit* membershipNumber() const { return membershipNumber_; }
    JalaliDateField* membershipDateFrom() const { return membershipFrom_; }
    JalaliDateField* membershipDateTo() const { return membershipTo_; }
    JalaliDateField* withdrawalDateFrom() const { return withdrawalFrom_; }
    JalaliDateField* withdrawalDateTo() const { return withdrawalTo_; }
    MoneyField* minDeposit() const { return minDeposit_; }
    MoneyField* maxDeposit() const { return maxDeposit_; }
    MoneyField* minLoanBalance() const { return minLoan_; }
    MoneyField* maxLoanBalance() const { return maxLoan_; }
    QLineEdit* bankCardNumber() const { return bankCard_; }
    QLineEdit* bankAccountNumber() const { return bankAccount_; }
    QLineEdit* bankSheba() const { return bankSheba_; }
    // Null for a member who does not see all members.
    FormField* groupField() const { return groupField_; }
    void setGroup(std::optional<MemberBrief> group);

signals:
    void searchRequested();

private:
    QLineEdit* line(const QString& key, int maxLength);

    QLineEdit* firstName_ = nullptr;
    QLineEdit* lastName_ = nullptr;
    QLineEdit* membershipNumber_ = nullptr;
    JalaliDateField* membershipFrom_ = nullptr;
    JalaliDateField* membershipTo_ = nullptr;
    JalaliDateField* withdrawalFrom_ = nullptr;
    JalaliDateField* withdrawalTo_ = nullptr;
    MoneyField* minDeposit_ = nullptr;
    MoneyField* maxDeposit_ = nullptr;
    MoneyField* minLoan_ = nullptr;
    MoneyField* maxLoan_ = nullptr;
    QLineEdit* bankCard_ = nullptr;
    QLineEdit* bankAccount_ = nullptr;
    QLineEdit* bankSheba_ = nullptr;
    std::shared_ptr<QList<MemberBrief>> groupSelection_ = std::make_shared<QList<MemberBrief>>();
    MemberSelectField* groupSelect_ = nullptr;
    FormField* groupField_ = nullptr;
    std::optional<MemberBrief> group_;
};

// Whether the signed-in member sees all members (read or readWrite on members).
bool seesAllMembers(const TokenFundClaim& claim);

// The member and the withdrawn member searches: "جست‌وجو" (or Enter) closes with the filter of the
// fields, "پاک‌کردن" with the cleared filter, "انصراف" with nothing.
SearchDialogBase* memberSearchDialog(const GetCurrencyUseCase& currency, const MemberPickerUseCases& members,
                                     const TokenFundClaim& claim, const MemberFilter& filter,
                                     QWidget* parent = nullptr);
SearchDialogBase* withdrawnMemberSearchDialog(const MemberPickerUseCases& members,
                                              const TokenFundClaim& claim, const MemberFilter& filter,
                                              QWidget* parent = nullptr);

} // namespace pelvora
