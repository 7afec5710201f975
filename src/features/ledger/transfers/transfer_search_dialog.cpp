#include "features/ledger/transfers/transfer_search_dialog.h"

#include "features/ledger/ledger_texts.h"
#include "ui_kit/dialogs/search_dialog_parts.h"
#include "ui_kit/elements/responsive_grid.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/fields/account_filter_chips.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pelvora {

namespace ltx = ledger_texts;

namespace {

// A decorative row of five downward arrows, faint at both ends and darkest in the middle: from the source
// accounts above it to the destination accounts below.
QWidget* makeSearchArrowRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("transferArrows"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    line->addStretch(1);
    for (const double opacity : {0.25, 0.5, 1.0, 0.5, 0.25}) {
        QColor color = theme::color(theme::colors::secondaryText);
        color.setAlphaF(opacity);
        auto* arrow = new QLabel(row);
        arrow->setPixmap(iconPixmap(Icon::arrowUpward, 24, color, IconTransform{180, {}}));
        line->addWidget(arrow);
    }
    line->addStretch(1);
    return row;
}

} // namespace

struct TransferSearchDialog::Parts : SearchDialogParts {
    Currency currency = Currency::rial;
    std::shared_ptr<FundAccountRepository> accounts;

    AppDialogSetup setup() const { return SearchDialogParts::setup(ltx::transferSearch); }
};

TransferSearchDialog::TransferSearchDialog(GetCurrencyUseCase currency, qint64 fundId, TransferFilter filter,
                                           std::shared_ptr<FundAccountRepository> accounts, QWidget* parent)
    : TransferSearchDialog(
          fundId, std::move(filter),
          [&] {
              auto parts = std::make_unique<Parts>();
              parts->currency = currency();
              parts->accounts = std::move(accounts);
              return parts;
          }(),
          parent) {}

TransferSearchDialog::TransferSearchDialog(qint64 fundId, TransferFilter filter, std::unique_ptr<Parts> parts,
                                           QWidget* parent)
    : AppDialog(parts->setup(), parent), search_(parts->search), clear_(parts->clear),
      cancel_(parts->cancel) {
    setObjectName(QStringLiteral("transferSearchDialog"));
    const TransferSearchInput start = transferSearchInput(filter, parts->currency);
    from_ = std::make_shared<QList<FundAccountRef>>(start.fromAccounts);
    to_ = std::make_shared<QList<FundAccountRef>>(start.toAccounts);
    QWidget* content = parts->content;
    content->setObjectName(QStringLiteral("transferSearchFields"));
    auto* grid = new ResponsiveGrid(searchGridGap, std::nullopt, content);
    fromChips_ = new AccountFilterChips(fundId, from_.get(), parts->accounts, content);
    fromChips_->setObjectName(QStringLiteral("fundAccountsFrom"));
    grid->addWidget(fromChips_, 2);
    grid->addWidget(makeSearchArrowRow(content), 2);
    toChips_ = new AccountFilterChips(fundId, to_.get(), parts->accounts, content);
    toChips_->setObjectName(QStringLiteral("fundAccountsTo"));
    grid->addWidget(toChips_, 2);

    const SearchIdLine ids =
        searchIdLine(ltx::id, QStringLiteral("transferId"), start.id, start.trackingCode, search_, content);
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

    connect(search_, &QPushButton::clicked, this, &TransferSearchDialog::search);
    connect(clear_, &QPushButton::clicked, this, [this] { closeWithResult(this, Result(TransferFilter{})); });
    connect(cancel_, &QPushButton::clicked, this, [this] { closeCurrentRoute(this); });
}

TransferSearchInput TransferSearchDialog::input() const {
    TransferSearchInput in;
    in.fromAccounts = *from_;
    in.toAccounts = *to_;
    in.id = id_->text();
    in.trackingCode = trackingCode_->text();
    in.dateFrom = dateFrom_->text();
    in.dateTo = dateTo_->text();
    in.minAmount = minAmount_->lineEdit()->text();
    in.maxAmount = maxAmount_->lineEdit()->text();
    return in;
}

void TransferSearchDialog::search() {
    std::variant<TransferFilter, QString> built = buildTransferFilter(input());
    if (const QString* message = std::get_if<QString>(&built)) {
        showErrorSnackBar(this, *message);
        return;
    }
    closeWithResult(this, Result(std::get<TransferFilter>(std::move(built))));
}

} // namespace pelvora
