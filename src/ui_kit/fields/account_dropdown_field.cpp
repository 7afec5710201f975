/*
 * A form field for picking one of a fund's accounts, and a painted check box row. The field's
 * constructor starts load(), which fills accounts_ or, on failure, sets status_; rebuildItems()
 * then draws the combo box afresh from those two and selected_. A pick by the user goes through
 * choose() and select() to the listener, and the owner's own choice comes in by setSelectedId().
 * The row does not flip itself: it offers the opposite value to its listener and changes only when
 * setValue() is called.
 */
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/accessibility/accessible_texts.h"
#include "ui_kit/forms/press_keys.h"

#include "api/funds/bank_repository.h"
#include "api/funds/fund_account_repository.h"
#include "core/base/di_container.h"
#include "core/net/api_exception.h"
#include "ui_kit/elements/badges.h"
#include "ui_kit/elements/cached_remote_image.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

namespace pelvora {

// The three account use cases share one repository. A null image cache is accepted: the field then
// just does not redraw logos later.
AccountDropdownUseCases AccountDropdownUseCases::over(const std::shared_ptr<FundAccountRepository>& accounts,
                                                      std::shared_ptr<BankRepository> banks,
                                                      RemoteImageCache* images) {
    return {FetchFundAccountRefsUseCase(accounts), GetLastChosenAccountUseCase(accounts),
            SaveLastChosenAccountUseCase(accounts), std::move(banks), images};
}

AccountDropdownUseCases AccountDropdownUseCases::fromContainer() {
    PictureSources pictures = PictureSources::fromContainer();
    return over(DiContainer::instance().get<FundAccountRepository>(), std::move(pictures.banks),
                pictures.images);
}

AccountDropdownField::AccountDropdownField(Options options, AccountDropdownUseCases useCases, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), useCases_(std::move(useCases)), combo_(new QComboBox) {
    field_ = new FormField(options_.label, combo_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(field_);
    if (!options_.note.isEmpty()) {
        note_ = new QLabel(options_.note, this);
        note_->setObjectName(QStringLiteral("accountNote"));
        note_->setTextFormat(Qt::PlainText);
        note_->setWordWrap(true);
        note_->setFont(theme::text::subtitle.font());
        column->addWidget(note_);
    }
    field_->setRequired(!options_.readOnly && options_.listener);
    field_->setValidator([this] { return validate(); });
    // Without a listener the whole field, label included, is greyed.
    field_->setEnabled(static_cast<bool>(options_.listener));
    selected_ = options_.selectedId;
    // Settled once, from the id the form opens with: a form that already has an account is not
    // new, so validate() leaves the remembered choice alone. A later setSelectedId() does not
    // change this.
    newRecord_ = !options_.selectedId;
    connect(combo_, &QComboBox::activated, this, [this](int index) {
        const qint64 id = combo_->itemData(index).toLongLong();
        if (id >= 1)
            choose(id);
    });
    // A bank logo that arrives after the items were drawn: they are drawn again with it.
    if (useCases_.images)
        connect(useCases_.images, &RemoteImageCache::ready, this, [this] {
            // The handler does not look at which image arrived, so it redraws the icon of each
            // account that has a bank. Setting only the icon leaves the selection and an open list
            // as they are.
            for (int i = 0; i < combo_->count(); ++i)
                if (const std::optional<FundAccountRef> account = accountOf(combo_->itemData(i).toLongLong());
                    account && account->bankID)
                    combo_->setItemIcon(i, logoOf(*account));
        });
    rebuildItems();
    runGuarded(this, load(), QStringLiteral("account field"));
}

QString AccountDropdownField::labelText() const {
    return field_->labelText();
}

bool AccountDropdownField::isChoosable() const {
    // status_ is tested as an optional, not by its text, so the empty text that load() sets after
    // a failure blocks choosing too.
    return options_.listener && !options_.readOnly && !status_ && !accounts_.isEmpty();
}

// No id and an id that is not in the list give the same empty result. The account is returned as a
// copy, so it stays valid when accounts_ is replaced.
std::optional<FundAccountRef> AccountDropdownField::accountOf(std::optional<qint64> id) const {
    if (!id)
        return std::nullopt;
    for (const FundAccountRef& account : accounts_)
        if (account.id == *id)
            return account;
    return std::nullopt;
}

QCoro::Task<void> AccountDropdownField::load() {
    // The field can be destroyed while the request is pending. The use cases are therefore copied
    // into the coroutine, and after the wait members are reached only through self, once it is
    // found non-null.
    QPointer<AccountDropdownField> self(this);
    const AccountDropdownUseCases useCases = useCases_;
    try {
        auto fetching = useCases.getAccounts(FundId(options_.fundId));
        QList<FundAccountRef> accounts = co_await std::move(fetching);
        if (!self)
            co_return;
        self->accounts_ = std::move(accounts);
        self->status_.reset();
        if (!self->accounts_.isEmpty()) {
            // Read after the wait, so an id given by setSelectedId() in the meantime counts. The
            // owner's id comes first, then the remembered one, then the first account. With
            // accounts 5 and 8, a remembered 8 selects 8 and no memory selects 5, but a remembered
            // 3 selects nothing: an unknown id does not fall back to the first account.
            std::optional<qint64> id = self->options_.selectedId;
            if (!id)
                id = useCases.getLastChosen(self->options_.category, FundId(self->options_.fundId));
            if (!id)
                self->select(self->accounts_.first().id, true);
            else
                self->select(id, true);
        }
        // An empty list skips select(), so the box has to be rebuilt here to show that nothing was
        // found.
        self->rebuildItems();
    } catch (const ApiException& error) {
        if (self) {
            // The failure is the field's error text; the box itself stays empty.
            self->status_ = QString();
            self->rebuildItems();
            self->field_->setError(error.message);
        }
    }
}

void AccountDropdownField::select(std::optional<qint64> id, bool tell) {
    const std::optional<FundAccountRef> account = accountOf(id);
    selected_ = account ? std::optional<qint64>(account->id) : std::nullopt; // a missing id clears
    // The box is rebuilt before the listener runs, so a listener that looks at the field finds the
    // new selection. When the selection was cleared, the listener gets an empty account.
    rebuildItems();
    if (tell && options_.listener)
        options_.listener(account);
}

void AccountDropdownField::choose(qint64 accountId) {
    if (!isChoosable())
        return;
    select(accountId, true);
    // Validated after select(), because the validator reads selected_.
    field_->validate();
}

void AccountDropdownField::setSelectedId(std::optional<qint64> id) {
    // Compared with the id the owner gave last, not with the one shown: if the owner gave 5 and
    // the user then picked 8, giving 5 again changes nothing and 8 stays.
    if (id == options_.selectedId)
        return;
    // Stored before select() calls the listener, which ends an echo. If the owner answers a pick
    // of 8 by setting 8, the listener is called once more, and the next setSelectedId(8) returns
    // at the comparison above.
    options_.selectedId = id;
    if (status_)
        return; // not loaded yet: the load takes the new id
    selected_ = id;
    // Clearing with no id is silent, whereas an id missing from the list goes through select() and
    // reaches the listener as an empty account.
    if (!id) {
        rebuildItems();
        return;
    }
    select(id, true);
}

// An empty result means valid. A passing check can also have an effect: in a new record it saves
// the choice, on each pass and not just on submit.
std::optional<QString> AccountDropdownField::validate() {
    if (!options_.listener)
        return std::nullopt;
    if (!selected_ || *selected_ < 1)
        return options_.validationMessage;
    if (newRecord_) {
        // A new record: remember the choice for the next form of this kind in this fund.
        runGuarded(this, useCases_.saveLastChosen(options_.category, FundId(options_.fundId), *selected_),
                   QStringLiteral("remember account"));
    }
    return std::nullopt;
}

QIcon AccountDropdownField::logoOf(const FundAccountRef& account) const {
    // The bank logo as the item's icon: the account's own icon, drawn into a pixmap.
    AccountBankIcon icon(account, useCases_.banks, useCases_.images);
    QPixmap logo(AccountBankIcon::side, AccountBankIcon::side);
    // A new pixmap starts with undefined contents, so it is cleared before drawing.
    logo.fill(Qt::transparent);
    // The icon widget is never shown, just rendered. DrawChildren alone leaves out its window
    // background, so the pixmap stays transparent around the logo.
    icon.render(&logo, QPoint(), QRegion(), QWidget::DrawChildren);
    return QIcon(logo);
}

void AccountDropdownField::rebuildItems() {
    // Clearing and filling move the current index; the blocker keeps those steps from being
    // signalled as changes.
    const QSignalBlocker quiet(combo_);
    combo_->clear();
    if (status_) {
        combo_->addItem(*status_, QVariant::fromValue<qint64>(-1));
    } else if (accounts_.isEmpty()) {
        combo_->addItem(list_texts::nothingFound, QVariant::fromValue<qint64>(-1));
        // The row saying that nothing was found is disabled in the model, so it can be read but
        // not picked.
        if (auto* model = qobject_cast<QStandardItemModel*>(combo_->model()))
            model->item(0)->setEnabled(false);
    } else {
        for (const FundAccountRef& account : accounts_) {
            combo_->addItem(logoOf(account), account.title, QVariant::fromValue<qint64>(account.id));
        }
    }
    // Looked up with the same qint64 type the items were stored with. Without a match the index is
    // -1, which leaves the box blank, while a lone status or nothing-found row is always shown at
    // index 0.
    const int index = selected_ ? combo_->findData(QVariant::fromValue<qint64>(*selected_)) : -1;
    combo_->setCurrentIndex(status_ || accounts_.isEmpty() ? 0 : index);
    combo_->setEnabled(isChoosable());
}

CheckboxRow::CheckboxRow(QString label, bool value, std::function<void(bool)> listener, QWidget* parent)
    : QWidget(parent), label_(std::move(label)), value_(value), listener_(std::move(listener)) {
    // No listener means a read-only row: disabled, with a plain cursor and out of reach of the
    // keyboard.
    setEnabled(static_cast<bool>(listener_));
    setCursor(listener_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setMinimumHeight(40);
    setAccessibleName(label_); // painted: the label is its name for screen readers
    setAccessibleRole(this, QAccessible::CheckBox);
    setProperty("accessibleChecked", value_);
    if (listener_) {
        setFocusPolicy(Qt::StrongFocus);
        openOnPressKeys(this, [this] { listener_(!value_); });
    }
}

void CheckboxRow::setValue(bool value) {
    value_ = value;
    // The property mirrors value_ for accessibility and has to change along with it.
    setProperty("accessibleChecked", value_);
    update();
}

void CheckboxRow::mouseReleaseEvent(QMouseEvent* event) {
    // The release has to land inside the row, so dragging out before letting go cancels the click.
    if (listener_ && isEnabled() && event->button() == Qt::LeftButton && rect().contains(event->pos()))
        listener_(!value_);
}

void CheckboxRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // From the start: a thin divider, the check box, the label.
    const int divider = rtl ? width() - 1 : 0;
    painter.fillRect(QRect(divider, 8, 1, height() - 16), theme::color(theme::colors::divider));
    QStyleOptionButton box;
    box.initFrom(this);
    const int side = 18;
    // In a row 200 wide and 40 high the box sits at y 11, with x 8 left to right and x 174 right
    // to left. The label begins 8 beyond it, 34 from the starting edge in both directions.
    box.rect = QRect(rtl ? width() - 8 - side : 8, (height() - side) / 2, side, side);
    box.state |= value_ ? QStyle::State_On : QStyle::State_Off;
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, this);
    QFont font = theme::text::body.font();
    font.setPixelSize(16);
    painter.setFont(font);
    painter.setPen(isEnabled() ? theme::color(theme::colors::text) : theme::color(theme::colors::disabled));
    const QRect text =
        rtl ? QRect(0, 0, width() - 16 - side, height()) : QRect(16 + side, 0, width(), height());
    // The side is already chosen for the direction; AlignAbsolute stops Qt from mirroring it a
    // second time.
    const Qt::Alignment alignment =
        Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
    painter.drawText(text, static_cast<int>(alignment.toInt()), label_);
}

void AccountDropdownField::setNoteShown(bool shown) {
    // The label exists only if the options carried a note; otherwise the call does nothing.
    if (note_)
        note_->setVisible(shown);
}

} // namespace pelvora
