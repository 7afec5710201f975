#pragma once

#include "api/funds/fund_account_use_cases.h"
#include "model/funds/fund_account_category.h"
#include "model/funds/fund_account_ref.h"
#include "ui_kit/feedback/kit_texts.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;

namespace pelvora {

class BankRepository;
class FormField;
class RemoteImageCache;

namespace account_texts {
inline const QString noBank = QStringLiteral("بدون بانک");
} // namespace account_texts

using AccountListener = std::function<void(std::optional<FundAccountRef>)>;

// What the account drop-down reads and remembers, and where the items' bank logos come from.
struct AccountDropdownUseCases {
    FetchFundAccountRefsUseCase getAccounts;
    GetLastChosenAccountUseCase getLastChosen;
    SaveLastChosenAccountUseCase saveLastChosen;
    // The items' bank logos (AccountBankIcon); null: none is known or loaded.
    std::shared_ptr<BankRepository> banks;
    RemoteImageCache* images = nullptr;

    // The calls of `accounts`, with those banks and pictures.
    static AccountDropdownUseCases over(const std::shared_ptr<FundAccountRepository>& accounts,
                                        std::shared_ptr<BankRepository> banks = nullptr,
                                        RemoteImageCache* images = nullptr);
    // Over the registered FundAccountRepository (a DiError when it is not) and the registered pictures
    // (PictureSources).
    static AccountDropdownUseCases fromContainer();
};

// The required drop-down of a fund's accounts. It proposes the account last chosen in a new record of the
// same category in the same fund (else the first) and tells the form the account it starts with. Without a
// listener it only shows the account, greyed. A new-record form remembers every valid choice.
class AccountDropdownField : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString label;
        QString validationMessage;
        QString note;
        qint64 fundId = 0;
        FundAccountCategory category = FundAccountCategory::deposit;
        std::optional<qint64> selectedId; // given by edit forms and forms that fix the account
        AccountListener listener;
        bool readOnly = false;
    };
    AccountDropdownField(Options options, AccountDropdownUseCases useCases, QWidget* parent = nullptr);

    const QList<FundAccountRef>& accounts() const { return accounts_; }
    std::optional<qint64> selectedId() const { return selected_; }
    std::optional<QString> statusText() const { return status_; }
    bool isChoosable() const; // a listener, loaded, and something to choose
    QString labelText() const;
    FormField* formField() const { return field_; }
    QComboBox* comboBox() const { return combo_; }

    // The form's check (also run on each choice): the validation message without a valid selection.
    std::optional<QString> validate();
    // A choice of the user.
    void choose(qint64 accountId);
    // The form rebuilt the field with another selected account.
    void setSelectedId(std::optional<qint64> id);
    // Shows or hides the note under the field (a field without a note has nothing to show).
    void setNoteShown(bool shown);
    QLabel* noteLabel() const { return note_; }

private:
    QCoro::Task<void> load();
    void select(std::optional<qint64> id, bool tell);
    std::optional<FundAccountRef> accountOf(std::optional<qint64> id) const;
    void rebuildItems();
    QIcon logoOf(const FundAccountRef& account) const;

    Options options_;
    AccountDropdownUseCases useCases_;
    QList<FundAccountRef> accounts_;
    std::optional<qint64> selected_;
    bool newRecord_ = true; // created without a selected account
    std::optional<QString> status_ = kit_texts::fetching;
    FormField* field_;
    QComboBox* combo_;
    QLabel* note_ = nullptr;
};

// A check box with its label; a tap anywhere on the row calls the listener with the opposite value. The row
// keeps no value: the form sets it again. Without a listener it is disabled.
class CheckboxRow : public QWidget {
    Q_OBJECT
public:
    CheckboxRow(QString label, bool value, std::function<void(bool)> listener = {},
                QWidget* parent = nullptr);
    void setValue(bool value);
    bool value() const { return value_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QSize sizeHint() const override { return {240, 40}; }

private:
    QString label_;
    bool value_;
    std::function<void(bool)> listener_;
};

} // namespace pelvora
