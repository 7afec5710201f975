#pragma once

#include "api/settings/settings_use_cases.h"
#include "core/l10n/currency.h"

#include <QWidget>

#include <memory>

#include <qcoro/qcorotask.h>

class QAbstractButton;

namespace pelvora {

// The title of a display currency: "ریال" or "تومان".
QString currencyTitle(Currency currency);

// The content of the dialog "واحد پول": two radio rows. A tap on the other row stores it and closes with
// it; a tap on the selected row closes without a result and stores nothing.
class CurrencyDialog : public QWidget {
    Q_OBJECT
public:
    using Result = Currency;
    CurrencyDialog(std::shared_ptr<SetCurrencyUseCase> setCurrency, Currency current);

    static QWidget* build(std::shared_ptr<SetCurrencyUseCase> setCurrency, Currency current);

    Currency selected() const { return selected_; }
    QAbstractButton* row(Currency currency) const;
    QCoro::Task<void> selectCurrency(Currency tapped);

private:
    void mark();

    std::shared_ptr<SetCurrencyUseCase> setCurrency_;
    Currency selected_;
    QAbstractButton* rows_[2];
    bool writing_ = false;
};

} // namespace pelvora
