#pragma once

#include "api/funds/fund_use_cases.h"
#include "api/members/member_use_cases.h"
#include "core/net/api_exception.h"
#include "ui_kit/dialogs/app_dialog.h"

#include <QList>

#include <optional>

class QLineEdit;
class QRadioButton;

namespace pelvora {

class AsyncTextButton;

// What the leave and delete dialogs close with: done, or the server's 404 (the fund is already gone for the
// member, which counts as done; its message is still shown).
struct FundRemovalOutcome {
    std::optional<ApiException> notFound;
};

// The warning dialog "ترک صندوق": "ترک" leaves the fund (LeaveFundUseCase), "انصراف" closes it.
class LeaveFundDialog : public AppDialog {
    Q_OBJECT
public:
    using Result = FundRemovalOutcome;
    LeaveFundDialog(LeaveFundUseCase leaveFund, qint64 fundId, QWidget* parent = nullptr);
    AsyncTextButton* leaveButton() const { return leave_; }

private:
    AsyncTextButton* leave_;
};

// The danger dialog "حذف صندوق": the fund's name typed to confirm; "حذف" (red) is enabled only while the
// field is not empty and sends the typed text untrimmed (the server compares it).
class DeleteFundDialog : public AppDialog {
    Q_OBJECT
public:
    using Result = FundRemovalOutcome;
    DeleteFundDialog(DeleteFundUseCase deleteFund, qint64 fundId, QWidget* parent = nullptr);
    QLineEdit* nameField() const { return name_; }
    AsyncTextButton* deleteButton() const { return delete_; }

    QCoro::Task<void> deleteFundWithName();

private:
    QWidget* buildNameForm();

    DeleteFundUseCase deleteFund_;
    qint64 fundId_;
    QLineEdit* name_ = nullptr;
    AsyncTextButton* delete_ = nullptr;
};

// The choice of how member rows count overdue deposits: three radio options, in the order off, without the
// current month, with it; a tap stores the choice's index under deferredDeposit + fund id and closes with it.
class DeferredDepositDialog : public AppDialog {
    Q_OBJECT
public:
    using Result = DeferredDepositPreference;
    // The options' order in the dialog.
    static QList<DeferredDepositPreference> optionOrder();
    static QString optionLabel(DeferredDepositPreference choice);
    // The dialog's sentence, naming "اعضا" or "اعضای من".
    static QString explanation(bool membersAccess);

    DeferredDepositDialog(SetDeferredDepositPreferenceUseCase setPreference, qint64 fundId,
                          bool membersAccess, DeferredDepositPreference current, QWidget* parent = nullptr);
    QRadioButton* option(DeferredDepositPreference choice) const;

    // `applyDeferredDepositChoice`: none closes without a choice.
    QCoro::Task<void> applyDeferredDepositChoice(std::optional<DeferredDepositPreference> choice);

private:
    SetDeferredDepositPreferenceUseCase setPreference_;
    qint64 fundId_;
    QList<QRadioButton*> options_;
};

} // namespace pelvora
