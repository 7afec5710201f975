/*
 * Builds the widgets of the funds grid: each constructor lays out its tile from the data it is
 * given, and button presses leave as signals for the owner to act on. FundTile alone stays tied to
 * its model: the fund's changed signal runs follow(), which rewrites the name and the badge. The
 * badge lies outside the layouts, so it is placed again whenever its count, the tile or the logo
 * box changes. The other tiles show the state they were built with. Logo bytes that arrive later
 * are written back into the shared fund object.
 */
#include "features/funds/my_funds/fund_tiles.h"

#include "core/session/fund_permissions.h"
#include "ui_kit/elements/cached_remote_image.h"
#include "ui_kit/elements/ribbon.h"
#include "ui_kit/feedback/error_retry_view.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/forms/server_text.h"
#include "ui_kit/lists/chrome/count_badges.h"
#include "ui_kit/lists/chrome/popup_menu_entries.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/busy_painting.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/outline_painting.h"
#include "ui_kit/style/theme.h"
#include "ui_kit/style/widget_looks.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace pelvora {

namespace {

constexpr int entryHeight = 48;
constexpr int entryInset = 16;
constexpr int fundNameLines = 4;

// Flips the entry's check box, then triggers the action and closes the menu.
class AutoEntryClicks : public QObject {
public:
    AutoEntryClicks(AutoEntryMenuItem* item, QMenu* menu) : QObject(item), item_(item), menu_(menu) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // The box is set by hand because it takes no mouse events itself. The menu closes
            // before the trigger, so handlers run with it already hidden. Where the menu deletes
            // itself on close, Qt defers that to the event loop, so item_ is still valid on the
            // next line.
            item_->box()->setChecked(!item_->box()->isChecked());
            menu_->close();
            item_->trigger();
            // The release is consumed here, so the entry widget and the menu do not handle the
            // same click a second time.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    AutoEntryMenuItem* item_;
    QMenu* menu_;
};

QLabel* makeNameLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("tileName"));
    label->setTextFormat(Qt::PlainText);
    // The plain text format set above keeps any markup in a fund's name from being rendered.
    setServerText(label, text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(theme::text::body.font());
    // The font must be set before this, since the limit is measured from it: with a line spacing
    // of 20 the label may grow to 4 * 20 + 2 = 82 pixels.
    label->setMaximumHeight(fundNameLines * label->fontMetrics().lineSpacing() + 2);
    // With both directions ignored, a long name cannot widen or stretch the tile; the column's
    // stretch factors decide the label's size.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    return label;
}

QFrame* thinLine(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    theme::setBoxLook(line, {theme::colors::divider});
    return line;
}

QPushButton* tileButton(const QString& label, bool bold, QWidget* parent) {
    auto* button = new QPushButton(label, parent);
    setButtonKind(button, ButtonKind::text);
    QFont font = (bold ? theme::text::actionButton : theme::text::button).font();
    button->setFont(font);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

// The logo box of fund and request tiles alike: the picture centred, as large as the box's shorter side
// allows. It follows the box's own size: a tile laid out before it is shown is resized before its box is.
class LogoBox : public QWidget {
public:
    LogoBox(QWidget* picture, QWidget* parent) : QWidget(parent), picture_(picture) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(picture, 0, Qt::AlignCenter);
        picture->setFixedSize(minSide, minSide);
    }
    std::function<void()> onResized;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // A box of 100 by 60 gives a picture of 60 - 4 = 56; a box of 20 by 20 would give 16 and
        // is held at 24.
        const int side = std::max(minSide, std::min(width(), height()) - 4);
        picture_->setFixedSize(side, side);
        // Called after the picture has its new size. The callback is optional: request tiles leave
        // it unset because they have no badge to move.
        if (onResized)
            onResized();
    }

private:
    static constexpr int minSide = 24;
    QWidget* picture_;
};

QWidget* logoBox(QWidget* picture, QWidget* parent) {
    return new LogoBox(picture, parent);
}

// A card with the tile's column: a free band, the logo, the name (1 : 4 : 6), a thin line and the buttons.
QVBoxLayout* tileColumn(TileCard* card) {
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

} // namespace

ProgressTextButton::ProgressTextButton(const QString& label, QWidget* parent)
    : QPushButton(label, parent), clock_(new BusyClock(this)) {
    setButtonKind(this, ButtonKind::text);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProgressTextButton::setBusy(bool busy) {
    busy_ = busy;
    // Blocks the mouse without disabling the button, so a busy button keeps its enabled look and
    // the enabled state stays free for callers, as RequestTile uses it.
    setAttribute(Qt::WA_TransparentForMouseEvents, busy);
    clock_->setRunning(busy);
    // Needed for both changes: the line appears at once, and it is wiped when the button stops
    // being busy and the clock no longer runs.
    update();
}

void ProgressTextButton::paintEvent(QPaintEvent* event) {
    // The normal button face goes first, so that the progress line lies on top of it.
    QPushButton::paintEvent(event);
    if (!busy_)
        return;
    QPainter painter(this);
    const int h = theme::metrics::progressLineHeight;
    paintProgressLine(painter, QRectF(0, height() - h, width(), h), theme::color(theme::colors::primary),
                      clock_->phase());
}

AutoEntryMenuItem::AutoEntryMenuItem(FundMenuChoice value, bool ticked, const QString& label, QMenu* menu)
    : QWidgetAction(menu), value_(value), entry_(new QWidget(menu)) {
    setText(label);
    entry_->setMinimumHeight(entryHeight);
    auto* row = new QHBoxLayout(entry_);
    row->setContentsMargins(entryInset, 0, entryInset, 0);
    box_ = new QCheckBox(entry_);
    box_->setChecked(ticked);
    // The box and the label let the mouse through, so a click anywhere in the row reaches entry_,
    // the widget the filter watches. Otherwise the box would take the click and toggle without the
    // action being triggered.
    box_->setAttribute(Qt::WA_TransparentForMouseEvents);
    box_->setFocusPolicy(Qt::NoFocus);
    row->addWidget(box_);
    auto* text = new PopupMenuLabel(label, entry_);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    text->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    row->addWidget(text, 1);
    entry_->installEventFilter(new AutoEntryClicks(this, menu));
    // The action takes ownership of the widget, and the menu owns the action, so the entry goes
    // away with its menu.
    setDefaultWidget(entry_);
}

TileCard::TileCard(QWidget* parent) : QFrame(parent) {
    theme::setBoxLook(this,
                      {theme::colors::white, theme::colors::divider, theme::metrics::dialogCornerRadius});
}

FundTile::FundTile(std::shared_ptr<MyFund> fund, std::function<bool()> isDefault,
                   std::shared_ptr<CachedFileClient> logos, QWidget* parent)
    : QWidget(parent), fund_(std::move(fund)), isDefault_(std::move(isDefault)) {
    // Created without a parent: at the end of the constructor it goes either into the ribbon or
    // straight into the outer layout.
    auto* card = new TileCard;
    auto* column = tileColumn(card);

    auto* band = new QHBoxLayout;
    band->setContentsMargins(4, 2, 4, 0);
    band->addStretch(1);
    menuButton_ = new QToolButton(card);
    menuButton_->setObjectName(QStringLiteral("fundMenuButton"));
    menuButton_->setAutoRaise(true);
    menuButton_->setToolTip(kit_texts::options); // an icon alone: its name for a pointer or a reader
    menuButton_->setAccessibleName(menuButton_->toolTip());
    menuButton_->setIcon(makeIcon(Icon::moreVert, 20, theme::color(theme::colors::secondaryText)));
    menuButton_->setIconSize({20, 20});
    band->addWidget(menuButton_);
    column->addLayout(band, 1);

    // The logo callback holds the fund weakly, so a picture that arrives late neither keeps a
    // dropped fund alive nor writes to a freed one. On success the bytes replace the URL, so a
    // tile built later for the same fund starts from the bytes; without bytes both stay as they
    // were.
    std::weak_ptr<MyFund> weak = fund_;
    logo_ = new CachedRemoteImage(
        fund_->logoURL, fund_->logoBytes,
        [weak](const std::optional<QByteArray>& bytes) {
            if (auto f = weak.lock(); f && bytes) {
                f->logoBytes = bytes;
                f->logoURL.reset();
            }
        },
        {}, std::move(logos));
    auto* box = new LogoBox(logo_, card);
    box->onResized = [this] { placeBadge(); }; // over the logo's corner
    logoBox_ = box;
    // A child of the logo box but not in its layout, so placeBadge() can use the logo's geometry
    // directly as the badge's coordinates.
    badge_ = new NotificationCountBadge(0, true, theme::colors::white, logoBox_);
    column->addWidget(logoBox_, 4);

    name_ = makeNameLabel(fund_->name, card);
    column->addWidget(name_, 6);
    column->addWidget(thinLine(card));

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    // Read once, at construction: full permissions or write access to the fund's accounts give the
    // edit label, anything else the "درباره" one. Both send editClicked, so the receiver has to
    // tell the two cases apart.
    const bool editor =
        fund_->member.permissions.all || fund_->member.permissions.fundAccounts == AccessLevel::readWrite;
    edit_ = tileButton(editor ? kit_texts::edit : QStringLiteral("درباره"), false, card);
    enter_ = tileButton(QStringLiteral("ورود"), true, card);
    buttons->addWidget(edit_);
    buttons->addWidget(enter_);
    column->addLayout(buttons);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Without a role title the bare card is used and ribbon() stays null, so callers must check
    // it.
    if (const std::optional<QString> role = roleTitle(fund_->member.permissions)) {
        ribbon_ = new Ribbon(card, *role, roleColor(*role));
        outer->addWidget(ribbon_);
    } else {
        outer->addWidget(card);
    }

    connect(enter_, &QPushButton::clicked, this, &FundTile::enterClicked);
    connect(edit_, &QPushButton::clicked, this, &FundTile::editClicked);
    connect(menuButton_, &QToolButton::clicked, this, [this] {
        QMenu* menu = buildMenu();
        // Each press builds a new menu as a child of the tile; without this they would pile up
        // until the tile is destroyed. popup() returns at once, so the menu outlives this handler.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(menuButton_->mapToGlobal(QPoint(0, menuButton_->height())));
    });
    connect(fund_.get(), &Fund::changed, this, &FundTile::follow);
    // Fills in the first name and badge; it needs name_, badge_ and logo_ to exist already. The
    // badge's position is corrected once the layout gives the logo box its size.
    follow();
}

QMenu* FundTile::buildMenu() {
    auto* menu = new QMenu(this);
    const bool ticked = isDefault_ && isDefault_();
    // The value names the state after the click, not the present one: for the default fund the box
    // opens ticked, and choosing the entry sends uncheckedAutoEntry. An empty isDefault_ counts as
    // not ticked.
    auto* autoEntry =
        new AutoEntryMenuItem(ticked ? FundMenuChoice::uncheckedAutoEntry : FundMenuChoice::checkedAutoEntry,
                              ticked, QStringLiteral("ورود خودکار"), menu);
    menu->addAction(autoEntry);
    auto* more = new MenuEntryAction(QStringLiteral("تنظیمات بیشتر…"), false, menu);
    menu->addAction(more);
    connect(autoEntry, &QAction::triggered, this,
            [this, value = autoEntry->value()] { emit menuChosen(value); });
    connect(more, &QAction::triggered, this, [this] { emit menuChosen(FundMenuChoice::moreSettings); });
    return menu;
}

void FundTile::follow() {
    setServerText(name_, fund_->name);
    // No value means no badge at all. The 0 set below is then only a filler on a hidden badge.
    const std::optional<qint64> count =
        drawerBadgeCount(fund_->pendingRequestCount, fund_->unreadNotificationCount);
    badge_->setCount(count.value_or(0));
    badge_->setVisible(count.has_value());
    // Placed after the new count is set, because the badge's width can change with its digits.
    placeBadge();
}

void FundTile::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeBadge();
}

void FundTile::placeBadge() {
    badge_->adjustSize();
    const QRect picture = logo_->geometry();
    // Over the picture's top corner on the trailing side.
    const QPoint corner = layoutDirection() == Qt::RightToLeft ? picture.topLeft() : picture.topRight();
    // In left-to-right layout, a picture 56 wide at (20, 2) has its top right corner at x 75; a
    // badge 18 by 12 goes to x 75 - 9 = 66 and y 2 - 3 = -1, raised to 0. The limit keeps its top
    // from being clipped by the logo box.
    badge_->move(corner.x() - badge_->width() / 2, std::max(0, corner.y() - badge_->height() / 4));
    badge_->raise();
}

RequestTile::RequestTile(const JoinRequestEntry& entry, std::shared_ptr<CachedFileClient> logos,
                         QWidget* parent)
    : QWidget(parent) {
    const bool invitation = isJoinInvitation(entry.item);
    auto* card = new TileCard;
    auto* column = tileColumn(card);
    column->addStretch(1);
    // May be null: the tile then has an empty name and no logo source, and the weak pointer below
    // never locks.
    const std::shared_ptr<Fund> fund = entry.item.fund;
    std::weak_ptr<Fund> weak = fund;
    auto* logo = new CachedRemoteImage(
        fund ? fund->logoURL : std::nullopt, fund ? fund->logoBytes : std::nullopt,
        [weak](const std::optional<QByteArray>& bytes) {
            if (auto f = weak.lock(); f && bytes) {
                f->logoBytes = bytes;
                f->logoURL.reset();
            }
        },
        {}, std::move(logos));
    column->addWidget(logoBox(logo, card), 4);
    column->addWidget(makeNameLabel(fund ? fund->name : QString(), card), 6);
    column->addWidget(thinLine(card));
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    reject_ = new ProgressTextButton(invitation ? QStringLiteral("رد") : QStringLiteral("لغو"), card);
    reject_->setObjectName(QStringLiteral("rejectButton"));
    // One answer at a time: while an invitation is being accepted, reject is disabled and accept
    // shows the progress line, and the other way round. The flags are read only here, so later
    // changes need a new tile or direct calls on the buttons.
    reject_->setEnabled(!entry.accepting);
    reject_->setBusy(entry.rejecting);
    accept_ =
        new ProgressTextButton(invitation ? kit_texts::confirm : QStringLiteral("در انتظار پاسخ"), card);
    accept_->setObjectName(QStringLiteral("acceptButton"));
    if (invitation) {
        accept_->setFont(theme::text::actionButton.font());
        accept_->setEnabled(!entry.rejecting);
        accept_->setBusy(entry.accepting);
    } else {
        // For the user's own request this button is only a status text, but it still exists, so
        // acceptButton() is not null. Its click is left unconnected below, so acceptClicked comes
        // only from invitations.
        accept_->setEnabled(false);
    }
    buttons->addWidget(reject_);
    buttons->addWidget(accept_);
    column->addLayout(buttons);

    ribbon_ = new Ribbon(card, invitation ? QStringLiteral("دعوت") : QStringLiteral("درخواست"),
                         theme::color(theme::colors::ribbonGrey));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(ribbon_);
    connect(reject_, &QPushButton::clicked, this, &RequestTile::rejectClicked);
    if (invitation)
        connect(accept_, &QPushButton::clicked, this, &RequestTile::acceptClicked);
}

RequestErrorTile::RequestErrorTile(const ApiException& error, bool unauthorized, bool loading,
                                   QWidget* parent)
    : TileCard(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 0);
    column->addStretch(1);
    column->addWidget(new IconView(Icon::error, 40, theme::colors::blueGrey, this), 0, Qt::AlignHCenter);
    auto* message = new QLabel(this);
    message->setObjectName(QStringLiteral("requestErrorMessage"));
    message->setTextFormat(Qt::PlainText);
    setServerText(message, error.message);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    QFont font = theme::text::errorMessage.font();
    // Changes a local copy of the theme's font; other error messages keep their size.
    font.setPixelSize(13);
    message->setFont(font);
    theme::setTextColour(message, theme::colors::blueGrey);
    message->setMaximumHeight(4 * message->fontMetrics().lineSpacing() + 2);
    column->addWidget(message, 1);
    button_ = new ProgressTextButton(unauthorized ? kit_texts::signInAgain : kit_texts::retry, this);
    // The progress line belongs to a retry only: when signing in again is asked for, the button
    // stays pressable even if loading is set. Both labels send the same retryClicked.
    button_->setBusy(!unauthorized && loading);
    column->addWidget(button_);
    connect(button_, &QPushButton::clicked, this, &RequestErrorTile::retryClicked);
}

ActionTile::ActionTile(QWidget* parent) : TileCard(parent) {
    auto* column = new QVBoxLayout(this);
    // Inside the card's border, the labels kept clear of its sides.
    column->setContentsMargins(8, 1, 8, 1);
    column->setSpacing(0);
    auto button = [this](const QString& label, Icon icon) {
        auto* b = new QPushButton(label, this);
        setButtonKind(b, ButtonKind::text);
        b->setIcon(makeIcon(icon, 24, theme::color(theme::colors::primary)));
        b->setIconSize({24, 24});
        // Expanding in height too, so that with equal stretch below each button fills its half of
        // the card and the whole half can be pressed.
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        return b;
    };
    create_ = button(QStringLiteral("ایجـاد صندوق"), Icon::add);
    find_ = button(QStringLiteral("یافتن صندوق"), Icon::search);
    column->addWidget(create_, 1);
    column->addWidget(thinLine(this));
    column->addWidget(find_, 1);
    connect(create_, &QPushButton::clicked, this, &ActionTile::createClicked);
    connect(find_, &QPushButton::clicked, this, &ActionTile::findClicked);
}

EmptySlotTile::EmptySlotTile(std::optional<int> number, int outlineAlpha, QWidget* parent)
    : QWidget(parent), number_(number), outlineAlpha_(outlineAlpha) {}

void EmptySlotTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The outline colour is made in place: the alpha is set on a local copy of the theme's black.
    // The default alpha 0x1F is 31 of 255, about 12 percent opaque.
    drawThinRoundedOutline(painter, rect(), 4, [this] {
        QColor outline = theme::color(theme::colors::black);
        outline.setAlpha(outlineAlpha_);
        return outline;
    }());
    // A loading placeholder has no number and ends with its outline.
    if (!number_)
        return;
    QFont font = theme::text::body.font();
    font.setPixelSize(64);
    painter.setFont(font);
    painter.setPen(theme::color(theme::colors::emptySlotText));
    painter.drawText(rect(), Qt::AlignCenter, QString::number(*number_));
}

} // namespace pelvora
