/*
 * Offers the two display currencies as radio rows, stores a newly tapped one and returns it as the
 * dialog's result. A click runs selectCurrency() through the guarded runner; selected_ changes
 * after the write has succeeded, and mark() then redraws both icons from it. The writing_ flag
 * keeps a second tap out while a write is pending.
 */
#include "features/account/settings/currency_dialog.h"

#include "core/l10n/money.h"
#include "features/account/account_dialog.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"

#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelvora {

QString currencyTitle(Currency currency) {
    return currency == Currency::toman ? kTomanWord : kRialWord;
}

CurrencyDialog::CurrencyDialog(std::shared_ptr<SetCurrencyUseCase> setCurrency, Currency current)
    : setCurrency_(std::move(setCurrency)), selected_(current) {
    setObjectName(QStringLiteral("currencyDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(0);
    for (Currency currency : {Currency::rial, Currency::toman}) {
        auto* row = new QToolButton;
        row->setObjectName(currency == Currency::toman ? QStringLiteral("toman") : QStringLiteral("rial"));
        row->setText(currencyTitle(currency));
        row->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        row->setAutoRaise(true);
        row->setIconSize(QSize(24, 24));
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->setMinimumHeight(48);
        row->setCursor(Qt::PointingHandCursor);
        connect(row, &QToolButton::clicked, this, [this, currency] {
            runGuarded(this, selectCurrency(currency), QStringLiteral("selectCurrency"));
        });
        layout->addWidget(row);
        // The enum value is the array index, so rial and toman must be 0 and 1 to fit rows_;
        // mark() needs both rows set.
        rows_[static_cast<int>(currency)] = row;
    }
    mark();
}

QWidget* CurrencyDialog::build(std::shared_ptr<SetCurrencyUseCase> setCurrency, Currency current) {
    auto* content = new CurrencyDialog(std::move(setCurrency), current);
    return accountDialog(DialogType::none, QStringLiteral("واحد پول"), content, nullptr, nullptr);
}

QAbstractButton* CurrencyDialog::row(Currency currency) const {
    return rows_[static_cast<int>(currency)];
}

void CurrencyDialog::mark() {
    for (Currency currency : {Currency::rial, Currency::toman}) {
        const bool on = currency == selected_;
        row(currency)->setIcon(
            makeIcon(on ? Icon::radioButtonChecked : Icon::radioButtonUnchecked, 24,
                     theme::color(on ? theme::colors::primary : theme::colors::secondaryText)));
    }
}

QCoro::Task<void> CurrencyDialog::selectCurrency(Currency tapped) {
    if (writing_)
        co_return;
    if (tapped == selected_) {
        closeCurrentRoute(this);
        co_return;
    }
    // Set before the first suspension, so a tap on either row during the write returns at once.
    writing_ = true;
    // A local owner keeps the use case alive until the write ends, even if the dialog goes first.
    auto setCurrency = setCurrency_;
    auto writing = (*setCurrency)(tapped);
    try {
        auto guardedWriting = guarded(this, std::move(writing));
        if (!co_await std::move(guardedWriting))
            co_return;
    } catch (...) {
        // After a failed write the rows accept taps again, and selected_ keeps the old currency.
        writing_ = false;
        throw;
    }
    writing_ = false;
    selected_ = tapped;
    mark();
    // With rial selected, a tap on toman arrives here and returns toman; a tap on rial has already
    // closed without a result.
    closeWithResult(this, tapped);
}

} // namespace pelvora
