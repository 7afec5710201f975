/*
 * Shows a fund's accounts as filter chips and the stored banks as a drop-down, each filled by one
 * load started in the constructor. Both widgets draw a waiting state first and redraw from their
 * members once the load ends. The chips hold no selection of their own: they edit the caller's
 * filter list in place. The bank field keeps its choice itself and passes changes to a listener.
 * Each load holds a QPointer to its widget and tests it after the await, because the widget can be
 * destroyed while the answer is on its way.
 */
#include "ui_kit/fields/account_filter_chips.h"

#include "api/funds/bank_repository.h"
#include "api/funds/fund_account_repository.h"
#include "core/base/di_container.h"
#include "core/net/api_exception.h"
#include "ui_kit/elements/animated_values.h"
#include "ui_kit/elements/badges.h"
#include "ui_kit/elements/cached_remote_image.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/report_api_error.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/lists/chrome/filter_chip_bar.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"

#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QToolButton>

namespace pelvora {

namespace {
// Ten chips of 88 with nine gaps of 8 and side margins of 4 need 880 + 72 + 8 = 960 pixels; a
// narrower view cuts the row off at its edge instead of squeezing the chips.
constexpr int blankChips = 10;
constexpr QRgb dotsColor = 0xFF666666;
constexpr int dotsSize = 16;
constexpr int logoSide = 16;
constexpr QRgb missingLogoColor = 0xFF9E9E9E;
constexpr int clearSide = 32;
} // namespace

AccountChipsUseCases AccountChipsUseCases::over(std::shared_ptr<FundAccountRepository> accounts,
                                                std::shared_ptr<BankRepository> banks,
                                                RemoteImageCache* images) {
    return {FetchFundAccountRefsUseCase(std::move(accounts)), std::move(banks), images};
}

AccountChipsUseCases AccountChipsUseCases::fromContainer() {
    PictureSources pictures = PictureSources::fromContainer();
    // The arguments read different members of pictures, so moving the banks out leaves the images
    // pointer intact whichever argument is evaluated first.
    return over(DiContainer::instance().get<FundAccountRepository>(), std::move(pictures.banks),
                pictures.images);
}

AccountFilterChips::AccountFilterChips(AccountChipsUseCases useCases, qint64 fundId,
                                       QList<FundAccountRef>* filter, QWidget* parent)
    : QWidget(parent), filter_(filter), useCases_(std::move(useCases)), scroll_(new QScrollArea(this)),
      dots_(new LoadingDotsIndicator(QColor::fromRgba(dotsColor), dotsSize, 1000, this)) {
    auto* column = new QHBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFixedHeight(44);
    column->addWidget(scroll_);
    rebuild();
    runGuarded(this, load(fundId), QStringLiteral("account chips"));
}

QCoro::Task<void> AccountFilterChips::load(qint64 fundId) {
    QPointer<AccountFilterChips> self(this);
    // A copy in the coroutine's frame, so the use case outlives the await even when the widget
    // does not.
    const FetchFundAccountRefsUseCase getAccounts = useCases_.getAccounts;
    try {
        auto fetching = getAccounts(FundId(fundId));
        QList<FundAccountRef> accounts = co_await std::move(fetching);
        if (!self)
            co_return;
        self->accounts_.append(accounts);
    } catch (const ApiException& error) {
        if (self)
            reportApiError(error, self);
    }
    // Success and a reported error both arrive here. After an error accounts_ is still empty, so
    // rebuild() draws the blank row again, this time without the dots.
    if (!self)
        co_return;
    self->loading_ = false;
    self->rebuild();
}

bool AccountFilterChips::isSelected(qint64 accountId) const {
    return std::any_of(filter_->begin(), filter_->end(),
                       [accountId](const FundAccountRef& a) { return a.id == accountId; });
}

// Changes the filter from code and brings the chip along. The chips are built in the order of
// accounts_, so index i names the same account in both. Until the accounts arrive there is no bar,
// and an id can be taken out of the filter but not added.
void AccountFilterChips::setSelected(qint64 accountId, bool selected) {
    changeFilter(accountId, selected);
    if (bar_)
        for (int i = 0; i < accounts_.size(); ++i)
            if (accounts_[i].id == accountId)
                bar_->setSelected(i, isSelected(accountId));
}

// Does nothing when the filter already has the wanted state, so an account is not added twice.
// With accounts 3 and 5 and a filter of [3], selecting 5 gives [3, 5] and selecting it again
// changes nothing. An id that is not among the loaded accounts cannot be added, since the whole
// account is copied from accounts_.
void AccountFilterChips::changeFilter(qint64 accountId, bool selected) {
    const bool now = isSelected(accountId);
    if (selected && !now) {
        for (const FundAccountRef& account : accounts_)
            if (account.id == accountId) {
                filter_->append(account);
                break;
            }
    } else if (!selected && now) {
        filter_->erase(std::remove_if(filter_->begin(), filter_->end(),
                                      [accountId](const FundAccountRef& a) { return a.id == accountId; }),
                       filter_->end());
    }
}

void AccountFilterChips::rebuild() {
    if (!accounts_.isEmpty()) {
        QList<FilterChipSetup> setups;
        for (const FundAccountRef& account : accounts_) {
            AccountBankIcon icon(account, useCases_.banks, useCases_.images);
            QPixmap logo(AccountBankIcon::side, AccountBankIcon::side);
            // A new pixmap has undefined contents, so it is cleared first. The render flags then
            // leave out the window background, which would otherwise fill the space around the
            // icon.
            logo.fill(Qt::transparent);
            icon.render(&logo, QPoint(), QRegion(), QWidget::DrawChildren);
            // The callback runs long after this loop, so it captures the id by value and not the
            // loop's reference.
            const qint64 id = account.id;
            FilterChipSetup setup{account.title, isSelected(id),
                                  [this, id](bool on) { changeFilter(id, on); }};
            setup.picture = QIcon(logo);
            setup.pictureWhenSelected = true;
            setups << std::move(setup);
        }
        delete bar_;
        bar_ = new FilterChipBar(std::move(setups), false, {}, this);
        for (QPushButton* chip : bar_->chips())
            chip->setIconSize(QSize(AccountBankIcon::side, AccountBankIcon::side));
        layout()->addWidget(bar_);
        scroll_->hide();
        dots_->hide();
        return;
    }
    row_ = new QWidget;
    // The layout and its chips go in before setWidget(): Qt does not show a scroll area's widget
    // whose layout is added later.
    auto* chips = new QHBoxLayout(row_);
    chips->setContentsMargins(4, 4, 4, 4);
    chips->setSpacing(8);
    for (int i = 0; i < blankChips; ++i) {
        auto* blank = new QToolButton(row_);
        blank->setFixedSize(88, 32);
        blank->setEnabled(false);
        chips->addWidget(blank);
    }
    auto* faded = new QGraphicsOpacityEffect(row_);
    faded->setOpacity(0.4);
    row_->setGraphicsEffect(faded);
    row_->setAttribute(Qt::WA_TransparentForMouseEvents);
    chips->addStretch(1);
    scroll_->setWidget(row_); // the old row goes with it
    dots_->setVisible(loading_);
    // Centres the dots over the row: at a width of 300, dots 40 wide start at (300 - 40) / 2 =
    // 130.
    dots_->move((width() - dots_->width()) / 2, (height() - dots_->height()) / 2);
    dots_->raise();
}

BankDropdownField::BankDropdownField(const QString& label, std::optional<qint64> selectedId,
                                     std::function<void(std::optional<qint64>)> listener, bool readOnly,
                                     std::shared_ptr<BankRepository> banks, RemoteImageCache* images,
                                     QWidget* parent)
    : QWidget(parent), repository_(std::move(banks)), images_(images), listener_(std::move(listener)),
      readOnly_(readOnly), selected_(selectedId), status_(kit_texts::fetching), combo_(new QComboBox),
      clear_(new QToolButton) {
    combo_->setPlaceholderText(account_texts::noBank);
    clear_->setObjectName(QStringLiteral("clearBank"));
    clear_->setIcon(makeIcon(Icon::clear, 18, theme::color(theme::colors::secondaryText)));
    clear_->setToolTip(account_texts::noBank);
    clear_->setAccessibleName(account_texts::noBank);
    clear_->setAutoRaise(true);
    clear_->setFixedSize(clearSide, clearSide);
    clear_->setFocusPolicy(Qt::TabFocus);
    connect(clear_, &QToolButton::clicked, this, &BankDropdownField::clearChoice);
    combo_->setMinimumHeight(theme::metrics::fieldBoxHeight); // as the field gives a bare drop-down
    auto* editor = new QWidget;
    // Focus given to the wrapper goes on to the drop-down, so the form field can treat the pair as
    // one editor.
    editor->setFocusProxy(combo_);
    auto* row = new QHBoxLayout(editor);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(combo_, 1);
    row->addWidget(clear_);
    field_ = new FormField(label, editor);
    auto* column = new QHBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(field_);
    // Qt emits activated for a user's pick, not for index changes made in code, so refilling the
    // list never counts as a choice. The status and empty rows carry -1 and are dropped here.
    connect(combo_, &QComboBox::activated, this, [this](int index) {
        const qint64 id = combo_->itemData(index).toLongLong();
        if (id >= 0)
            choose(id);
    });
    // Swaps the icon in the existing items when a logo arrives. A full rebuild would clear the
    // list, possibly while the user has it open.
    if (images_)
        connect(images_, &RemoteImageCache::ready, this, [this](const QString& url) {
            for (int i = 0; i < combo_->count(); ++i) {
                const qint64 id = combo_->itemData(i).toLongLong();
                for (const Bank& bank : banks_)
                    if (bank.id == id && bank.logoURL == url)
                        combo_->setItemIcon(i, logoIcon(bank));
            }
        });
    rebuildItems();
    runGuarded(this, load(), QStringLiteral("bank field"));
}

QCoro::Task<void> BankDropdownField::load() {
    QPointer<BankDropdownField> self(this);
    std::shared_ptr<BankRepository> repository = repository_;
    // Without a repository the status stays at its first text, which keeps the field disabled.
    if (!repository)
        co_return;
    try {
        auto fetching = repository->getBanks();
        QList<Bank> banks = co_await std::move(fetching);
        if (!self)
            co_return;
        self->banks_ = std::move(banks);
        // The status must go before the rebuild, because rebuildItems() shows it in place of the
        // banks for as long as it is set.
        self->status_.reset();
        self->rebuildItems();
        // Reports the starting choice, even when it is none, and with it an id that
        // setSelectedId() stored during the load. An empty bank list reports nothing.
        if (!self->banks_.isEmpty() && self->listener_)
            self->listener_(self->selected_);
    } catch (const ApiException& error) {
        if (self) {
            self->status_ = error.message;
            self->rebuildItems();
        }
    }
}

// The selection is stored before the listener runs, so a form that answers by calling
// setSelectedId() with the same bank returns at its first test instead of looping.
void BankDropdownField::choose(qint64 bankId) {
    if (status_ || readOnly_)
        return;
    selected_ = bankId;
    rebuildItems();
    if (listener_)
        listener_(bankId);
}

// Ignored when no bank is chosen, so the listener does not hear none twice in a row.
void BankDropdownField::clearChoice() {
    if (status_ || readOnly_ || !selected_)
        return;
    selected_.reset();
    rebuildItems();
    if (listener_)
        listener_(std::nullopt);
}

// Unlike choose(), this also works on a read-only field, since the change comes from the form and
// not from the user.
void BankDropdownField::setSelectedId(std::optional<qint64> id) {
    if (id == selected_)
        return;
    selected_ = id;
    if (status_)
        return; // still loading (the load selects it), or failed: the form keeps its bank
    rebuildItems();
    if (listener_)
        listener_(id);
}

// Redraws the box from status_, banks_ and selected_, in that order of precedence. Whoever changes
// one of them has to call this for it to show. The combo's signals are blocked meanwhile, as
// clearing and filling move its current index.
void BankDropdownField::rebuildItems() {
    const QSignalBlocker quiet(combo_);
    combo_->clear();
    if (status_) {
        combo_->addItem(*status_, QVariant::fromValue<qint64>(-1));
    } else if (banks_.isEmpty()) {
        combo_->addItem(list_texts::nothingFound, QVariant::fromValue<qint64>(-1));
        if (auto* model = qobject_cast<QStandardItemModel*>(combo_->model()))
            model->item(0)->setEnabled(false);
    } else {
        combo_->setIconSize(QSize(logoSide, logoSide));
        for (const Bank& bank : banks_)
            combo_->addItem(logoIcon(bank), bank.name, QVariant::fromValue<qint64>(bank.id));
    }
    // Banks 4 and 9 with 9 selected give index 1. No selection, or an id the list lacks, gives -1,
    // which makes the box show its placeholder. The single status or empty row is shown through
    // index 0 instead.
    const int index = selected_ ? combo_->findData(QVariant::fromValue<qint64>(*selected_)) : -1;
    combo_->setCurrentIndex(status_ || banks_.isEmpty() ? 0 : index);
    const bool choosable = !status_ && !readOnly_ && !banks_.isEmpty();
    combo_->setEnabled(choosable);
    clear_->setVisible(choosable && selected_.has_value());
}

// Called while the items are built and again when a logo arrives, so it must give an answer at
// each stage of loading.
QIcon BankDropdownField::logoIcon(const Bank& bank) const {
    QIcon missing = makeIcon(Icon::accountBalance, logoSide, theme::color(missingLogoColor));
    if (bank.logoURL.isEmpty() || !images_)
        return missing; // nothing to load
    const std::optional<QByteArray> bytes = images_->bytes(bank.logoURL);
    if (bytes) {
        // Bytes that are no readable image give a null QImage and fall through to the last line. A
        // readable one is stretched to the 16 by 16 square whatever its shape.
        const QImage logo = QImage::fromData(*bytes);
        if (!logo.isNull())
            return QIcon(QPixmap::fromImage(
                logo.scaled(logoSide, logoSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    }
    return images_->isLoaded(bank.logoURL) ? missing : QIcon();
}

} // namespace pelvora
