/*
 * Lists one member's loans page by page as radio rows and returns the one confirmed. The selection
 * and the busy flag live in MemberLoanPicker; the row builder reads them whenever a row is built,
 * so a change to either is followed by refreshRows and renderButtons. Confirming takes one of two
 * paths: without a confirm action the dialog closes with the selection, with one the async button
 * runs the action and its busy state freezes the rows. pickMemberLoan wraps all this in a dialog
 * and awaits its result.
 */
#include "features/loans/pickers/member_loan_picker.h"

#include "api/loans/loan_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "core/base/di_container.h"
#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "core/l10n/persian_text.h"
#include "model/loans/loan_words.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/lists/paged_list.h"
#include "ui_kit/lists/paged_rows_view.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/theme.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <any>

namespace pelvora {

namespace {

constexpr int loanPickerMaxWidth = 384;
constexpr int loanPickerMaxHeight = 576;
constexpr int loanFadedAlpha = 115; // 45 % of 255

// Fading replaces the colour's alpha instead of scaling it, so a colour that was already
// translucent also ends at 115.
QRgb loanFaded(QRgb color, bool on) {
    return on ? qRgba(qRed(color), qGreen(color), qBlue(color), loanFadedAlpha) : color;
}

} // namespace

RowPill emergencyLoanPill(bool fade) {
    return {loanwords::emergency, loanFaded(theme::colors::white, fade),
            loanFaded(theme::colors::error, fade), 12};
}

MemberLoanPickerServices MemberLoanPickerServices::fromContainer() {
    DiContainer& container = DiContainer::instance();
    MemberLoanPickerServices services;
    // The use case is captured by value, so the callable stays usable after this function returns.
    // When it is not registered, the callable stays empty and must not be called.
    if (const auto fetch = container.tryGet<FetchMemberLoanPageUseCase>())
        services.fetchMemberLoanPage = [fetch](FundId fundId, qint64 memberId, MemberLoanFilter filter,
                                               MemberLoanCursor cursor) {
            return (*fetch)(fundId, memberId, std::move(filter), std::move(cursor));
        };
    // The currency is read once here; services built earlier keep their value if the setting
    // changes later.
    if (const auto currency = container.tryGet<GetCurrencyUseCase>())
        services.currency = (*currency)();
    return services;
}

// Builds the whole row from its arguments and keeps no state. Busy only fades the pill and the
// settled colour; blocking clicks is left to applySelectedLoan.
ListRowContent memberLoanRow(const MemberLoan& loan, bool selected, bool busy, Currency currency) {
    ListRowContent row;
    row.key = QStringLiteral("L%1").arg(loan.id);
    row.mark = selected ? RowMark::radioChecked : RowMark::radio;
    RowCell amount(formatMoney(currency, loan.amount));
    if (withoutZwnj(loan.type) == withoutZwnj(loanwords::emergency))
        amount.pills = {emergencyLoanPill(busy)};
    RowCell date(jalaliDateText(loan.lendingDate, false), theme::text::subtitle);
    date.label = loan_picker_texts::lendingDate;
    RowCell balance(formatMoney(currency, loan.balance), theme::text::subtitle);
    // Only a balance of exactly 0 counts as settled; the word then replaces the formatted amount,
    // while the label set below stays.
    if (loan.balance == 0) {
        balance.text = loan_picker_texts::settled;
        balance.style.color = loanFaded(theme::colors::success, busy);
    }
    balance.label = loan_picker_texts::balance;
    RowCell id(QString::number(loan.id), theme::text::subtitle);
    id.label = loan_picker_texts::id;
    row.cells = {amount, date, balance, id};
    return row;
}

MemberLoanPicker::MemberLoanPicker(MemberLoanPickerOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), services_(options_.services),
      selection_(options_.initial) {
    setObjectName(QStringLiteral("memberLoanPicker"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    const auto fetch = services_.fetchMemberLoanPage;
    const FundId fundId(options_.fundId);
    const qint64 memberId = options_.memberId;
    const MemberLoanFilter filter = options_.filter;
    // The loader captures copies of what it needs and not the picker, so the fund, member and
    // filter are fixed for the picker's lifetime.
    MemberLoanListModel::PageLoader loader = [fetch, fundId, memberId, filter](MemberLoanCursor cursor) {
        return fetch(fundId, memberId, filter, std::move(cursor));
    };
    // Captures the picker itself, because selection_ and busy_ must be read at the moment a row is
    // built. The initial loan is therefore marked as soon as the page holding it arrives.
    MemberLoanListModel::RowBuilder rows = [this](const MemberLoan& loan, bool) {
        return memberLoanRow(loan, selection_ == loan, busy_, services_.currency);
    };
    // No cached fallback: a failed page is an error, never an old page.
    const MemberLoanListModel::CachedPageReader noCache = [](const ApiException&) {
        return std::optional<MemberLoanListModel::Page>();
    };
    model_ = new MemberLoanListModel(firstMemberLoanCursor(), loader, rows, noCache);
    model_->setRowId([](const MemberLoan& loan) { return loan.id; });

    PagedListOptions listOptions;
    listOptions.onReload = [](bool) {};
    listOptions.hideButtons = true;
    ListRowContent placeholder;
    placeholder.mark = RowMark::radio;
    // Four empty cells, matching the amount, date, balance and id of memberLoanRow.
    placeholder.cells = {RowCell(QString()), RowCell(QString()), RowCell(QString()), RowCell(QString())};
    listOptions.placeholderRow = placeholder;
    list_ = new PagedList(model_, listOptions, this);
    list_->setObjectName(QStringLiteral("loanRadioList"));
    list_->setWide(false);
    connect(list_->listView(), &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { applySelectedLoan(index.row()); });
    connect(model_, &PagedListModelBase::stateChanged, this, [this] { renderButtons(); });
    column->addWidget(list_);

    // The type of button created here decides the path: renderButtons recognises the async one by
    // a cast, and only the plain one is connected to confirm().
    if (options_.confirmAction) {
        auto* button = new AsyncTextButton(kit_texts::confirm, {}, this);
        connect(button, &AsyncActionButton::busyChanged, this, [this](bool busy) { setBusy(busy); });
        confirm_ = button;
    } else {
        auto* button = new QPushButton(kit_texts::confirm, this);
        setButtonKind(button, ButtonKind::text);
        connect(button, &QPushButton::clicked, this, [this] { confirm(); });
        confirm_ = button;
    }
    confirm_->setObjectName(QStringLiteral("pickerConfirm"));
    // Both buttons start hidden; MemberLoanPickerDialog shows them when it takes them as its
    // actions.
    confirm_->hide();
    cancel_ = new QPushButton(kit_texts::cancel, this);
    cancel_->setObjectName(QStringLiteral("pickerCancel"));
    setButtonKind(cancel_, ButtonKind::text);
    connect(cancel_, &QAbstractButton::clicked, this, [this] { closeCurrentRoute(this); });
    cancel_->hide();
    renderButtons();
}

QSize MemberLoanPicker::sizeHint() const {
    return {loanPickerMaxWidth, loanPickerMaxHeight};
}

// Ignores clicks while an action runs and rows outside the loaded items. The loan is copied, so
// the selection does not depend on the model keeping that row.
void MemberLoanPicker::applySelectedLoan(int row) {
    if (busy_ || row < 0 || row >= model_->itemCount())
        return;
    selection_ = model_->items().at(row);
    refreshRows();
    renderButtons();
}

// Does nothing when a confirm action exists, since that action closes the dialog with its own
// result.
void MemberLoanPicker::confirm() {
    if (!selection_ || options_.confirmAction)
        return;
    closeWithResultOf<MemberLoanPickerDialog>(this, *selection_);
}

// The flag must change before the two calls, as the rows are rebuilt from it.
void MemberLoanPicker::setBusy(bool busy) {
    busy_ = busy;
    refreshRows();
    renderButtons();
}

// Announces all loaded rows as changed, for example 0 to 2 when there are three, because the old
// and the new choice can be anywhere. An empty list has no valid index to report, so nothing is
// emitted.
void MemberLoanPicker::refreshRows() {
    if (model_->itemCount() > 0)
        emit model_->dataChanged(model_->index(0), model_->index(model_->itemCount() - 1));
}

void MemberLoanPicker::renderButtons() {
    auto* async = qobject_cast<AsyncActionButton*>(confirm_);
    if (!async) {
        confirm_->setEnabled(selection_.has_value());
        return;
    }
    if (!selection_) {
        // An empty action stands for nothing to confirm while no loan is selected.
        async->setAction({});
    } else if (!async->isBusy()) {
        // The button keeps a copy of this action while it runs, so its captures outlive the picker.
        QPointer<MemberLoanPicker> self(this);
        auto action = options_.confirmAction;
        async->setAction([self, action]() -> QCoro::Task<void> {
            if (!self || !self->selection_)
                co_return;
            // The selection is read when the button is pressed, not when the action was set, and
            // copied so that the action owns its loan even if the picker goes away. Nothing after
            // the await uses the picker.
            MemberLoan chosen = *self->selection_;
            auto running = action(self.data(), std::move(chosen));
            co_await std::move(running);
        });
    }
}

// The title is read for the base class before the body moves options into the picker.
MemberLoanPickerDialog::MemberLoanPickerDialog(MemberLoanPickerOptions options)
    : AppDialog(DialogType::none, options.title) {
    setObjectName(QStringLiteral("memberLoanPickerDialog"));
    auto* picker = new MemberLoanPicker(std::move(options));
    setScrollable(false);
    setContentInsets(QMargins());
    setContent(picker);
    setWidthRange(theme::metrics::dialogMinWidth, loanPickerMaxWidth);
    setMaxHeight(loanPickerMaxHeight);
    picker->confirmButton()->show();
    picker->cancelButton()->show();
    setActions(picker->confirmButton(), picker->cancelButton());
}

MemberLoanPicker* MemberLoanPickerDialog::picker() const {
    return findChild<MemberLoanPicker*>();
}

AppDialog* memberLoanPickerDialog(MemberLoanPickerOptions options) {
    return new MemberLoanPickerDialog(std::move(options));
}

QCoro::Task<std::optional<MemberLoan>> pickMemberLoan(const QWidget* context,
                                                      MemberLoanPickerOptions options) {
    // The builder owns the options and lives in the coroutine's frame, so they last until the
    // dialog has closed. It passes them on as a copy, which leaves it able to build the dialog
    // again.
    auto builder = [options = std::move(options)]() -> QWidget* { return memberLoanPickerDialog(options); };
    auto opened = showDialog<MemberLoanPickerDialog>(context, builder);
    co_return co_await std::move(opened);
}

} // namespace pelvora
