/*
 * Builds the transfer search dialog on the shared search skeleton. The current filter is turned
 * into the dialog's input, each field is tied to a member of that input by a member pointer, and
 * buildTransferFilter makes the new filter from it. The fields are added from the source accounts
 * down to the amounts.
 */
#include "features/ledger/transfers/transfer_search_dialog.h"

#include "features/ledger/ledger_texts.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"

#include <QHBoxLayout>
#include <QLabel>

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
    // This stretch and its twin after the loop share the spare width, which keeps the arrows
    // centred.
    line->addStretch(1);
    for (const float opacity : {0.25F, 0.5F, 1.0F, 0.5F, 0.25F}) {
        QColor color = theme::color(theme::colors::secondaryText);
        // The alpha alone makes the fade; the colour stays that of secondary text.
        color.setAlphaF(opacity);
        auto* arrow = new QLabel(row);
        // The upward icon is turned by 180 degrees to point down.
        arrow->setPixmap(iconPixmap(Icon::arrowUpward, 24, color, IconTransform{180, {}}));
        line->addWidget(arrow);
    }
    line->addStretch(1);
    return row;
}

} // namespace

SearchDialogBase* transferSearchDialog(const SearchUseCases& useCases, qint64 fundId,
                                       const TransferFilter& filter, QWidget* parent) {
    // Read once, so the amounts filled in from the filter and the amount fields use the same
    // currency.
    const Currency currency = useCases.currency();
    // The pair in braces holds the function that reads the fields and the default filter that
    // clearing returns.
    auto* dialog = new SearchDialog<TransferFilter, TransferSearchInput>(
        QStringLiteral("transferSearchDialog"), ltx::transferSearch, transferSearchInput(filter, currency),
        {buildTransferFilter, TransferFilter{}}, parent);
    dialog->useFieldGrid(QStringLiteral("transferSearchFields"));
    dialog->addAccountChips(QStringLiteral("fundAccountsFrom"), useCases.accounts, fundId,
                            &TransferSearchInput::fromAccounts);
    // Added between the two chip fields so that it stands between source and destination.
    dialog->addField(makeSearchArrowRow(dialog->fieldsWidget()), 2);
    dialog->addAccountChips(QStringLiteral("fundAccountsTo"), useCases.accounts, fundId,
                            &TransferSearchInput::toAccounts);

    dialog->addIdLine(ltx::id, QStringLiteral("transferId"), &TransferSearchInput::id,
                      &TransferSearchInput::trackingCode);
    dialog->addDateRange(&TransferSearchInput::dateFrom, &TransferSearchInput::dateTo);
    dialog->addAmountRange(currency, &TransferSearchInput::minAmount, &TransferSearchInput::maxAmount);
    return dialog;
}

} // namespace pelvora
