#pragma once

#include "features/funds/my_funds/my_funds_services.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

namespace pelvora {

class AppDialog;
class AsyncTextButton;
class BusyClock;
class FormField;

// Looks a fund up by its identifier and sends a join request: the dialog closes with the new
// FundRequestItem (the found fund as its `fund`), or with nothing ("انصراف"). This is the dialog's content;
// create() wraps it in its AppDialog, titled "یافتن صندوق".
class FindFundDialog : public QWidget {
    Q_OBJECT
public:
    using Result = FundRequestItem;
    static AppDialog* create(MyFundsServices services);
    explicit FindFundDialog(MyFundsServices services, QWidget* parent = nullptr);

    QLineEdit* identifierEdit() const { return edit_; }
    FormField* identifierField() const { return field_; }
    AsyncTextButton* joinButton() const { return join_; }
    bool isSearching() const { return searching_; }
    const std::shared_ptr<Fund>& foundFund() const { return found_; }
    const std::optional<QString>& errorText() const { return errorText_; }
    QLabel* resultLabel() const { return resultName_; }

    // The search of the field's action, the search icon and, without a found fund, the join button: validates
    // the field, then runs searchFundByIdentifier with the typed text.
    void search();
    QCoro::Task<void> searchFundByIdentifier(QString identifier);
    QCoro::Task<void> sendJoinRequest();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();

    MyFundsServices services_;
    FormField* field_;
    QLineEdit* edit_;
    QToolButton* searchButton_;
    QWidget* progress_;
    QFrame* resultBox_;
    QLabel* resultText_;
    QWidget* resultFund_;
    QWidget* resultLogo_ = nullptr;
    QLabel* resultName_;
    AsyncTextButton* join_ = nullptr;
    bool searching_ = false;
    std::optional<QString> errorText_;
    std::shared_ptr<Fund> found_;
};

} // namespace pelvora
