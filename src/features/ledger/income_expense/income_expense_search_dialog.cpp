#include "features/ledger/income_expense/income_expense_search_dialog.h"

#include "core/l10n/money_input.h"
#include "features/ledger/ledger_texts.h"
#include "ui_kit/dialogs/search_dialog_parts.h"
#include "ui_kit/elements/responsive_grid.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/fields/account_filter_chips.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/forms/input_formatting.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/forms/typed_length_limit.h"
#include "ui_kit/navigation/navigator.h"

#include <QLineEdit>
#include <QPushButton>

namespace pelvora {

namespace ltx = ledger_texts;

struct IncomeExpenseSearchDialog::Parts : SearchDialogParts {
    Currency currency = Currency::rial;
    std::shared_ptr<FundAccountRepository> accounts;

    AppDialogSetup setup() const { return SearchDialogParts::setup(ltx::incomeExpenseSearch); }
};

IncomeExpenseSearchDialog::IncomeExpenseSearchDialog(GetCurrencyUseCase currency, qint64 fundId,
                                                     IncomeExpenseFilter filter,
                                                     std::shared_ptr<FundAccountRepository> accounts,
                                                     QWidget* parent)
    : IncomeExpenseSearchDialog(
          fundId, std::move(filter),
          [&] {
              auto parts = std::make_unique<Parts>();
              parts->currency = currency();
              parts->accounts = std::move(accounts);
              return parts;
          }(),
          parent) {}

IncomeExpenseSearchDialog::IncomeExpenseSearchDialog(qint64 fundId, IncomeExpenseFilter filter,
                                                     std::unique_ptr<Parts> parts, QWidget* parent)
    : AppDialog(parts->setup(), parent), incoming_(std::move(filter)), search_(parts->search),
      clear_(parts->clear), cancel_(parts->cancel) {
    setObjectName(QStringLiteral("incomeExpenseSearchDialog"));
    const IncomeExpenseSearchInput start = incomeExpenseSearchInput(incoming_, parts->currency);
    accounts_ = std::make_shared<QList<FundAccountRef>>(start.accounts);
    QWidget* content = parts->content;
    content->setObjectName(QStringLiteral("incomeExpenseSearchFields"));
    auto* grid = new ResponsiveGrid(searchGridGap, std::nullopt, content);
    chips_ = new AccountFilterChips(fundId, accounts_.get(), parts->accounts, content);
    chips_->setObjectName(QStringLiteral("fundAccounts"));
    grid->addWidget(chips_, 2);

    title_ = new QLineEdit(content);
    title_->setObjectName(QStringLiteral("title"));
    setTypedLengthLimit(title_, 55);
    attachInputFormatter(title_, std::make_shared<LatinDigitsInputFormatter>());
    title_->setText(start.title);
    searchOnEnter(title_, search_);
    grid->addWidget(new FormField(ltx::title, title_, content));

    const SearchIdLine ids = searchIdLine(ltx::id, QStringLiteral("incomeExpenseId"), start.id,
                                          start.trackingCode, search_, content);
    id_ = ids.id;
    trackingCode_ = ids.trackingCode;
    grid->addWidget(ids.line);

    dateFrom_ = searchDateField(QStringLiteral("تاریخ از"), QStringLiteral("dateFrom"), false, start.dateFrom,
                                content);
    dateTo_ =
        searchDateField(QStringLiteral("تاریخ تا"), QStringLiteral("dateTo"), false, start.dateTo, content);
    grid->addWidget(searchFieldPair(dateFrom_, dateTo_, content));

    const SearchAmountLine amounts =
        searchAmountLine(parts->currency, start.minAmount, start.maxAmount, search_, content);
    minAmount_ = amounts.min;
    maxAmount_ = amounts.max;
    grid->addWidget(amounts.line);

    connect(search_, &QPushButton::clicked, this, &IncomeExpenseSearchDialog::search);
    connect(clear_, &QPushButton::clicked, this,
            [this] { closeWithResult(this, Result(clearedIncomeExpenseFilter(incoming_))); });
    connect(cancel_, &QPushButton::clicked, this, [this] { closeCurrentRoute(this); });
}

IncomeExpenseSearchInput IncomeExpenseSearchDialog::input() const {
    IncomeExpenseSearchInput in;
    in.accounts = *accounts_;
    in.title = title_->text();
    in.id = id_->text();
    in.trackingCode = trackingCode_->text();
    in.dateFrom = dateFrom_->text();
    in.dateTo = dateTo_->text();
    in.minAmount = minAmount_->lineEdit()->text();
    in.maxAmount = maxAmount_->lineEdit()->text();
    return in;
}

void IncomeExpenseSearchDialog::search() {
    std::variant<IncomeExpenseFilter, QString> built = buildIncomeExpenseFilter(input(), incoming_);
    if (const QString* message = std::get_if<QString>(&built)) {
        showErrorSnackBar(this, *message);
        return;
    }
    closeWithResult(this, Result(std::get<IncomeExpenseFilter>(std::move(built))));
}

} // namespace pelvora
