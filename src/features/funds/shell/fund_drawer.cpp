/*
 * Draws the fund's drawer and turns taps on it into signals, leaving the navigation to whoever
 * listens. The constructor builds an empty scrolling frame and subscribes to the fund, the inbox
 * count and the update checker; the header and rows appear with the first setClaim(). From then on
 * setClaim() rebuilds the parts that a new claim or section affects, while changes of data refresh
 * the name, logo and badges in place. The rows are made from a plain list computed from the
 * permissions, so that the choice of entries stays apart from the widgets.
 */
#include "features/funds/shell/fund_drawer.h"

#include "api/requests/recipient_repository.h"
#include "core/base/clock.h"
#include "core/l10n/date_text.h"
#include "core/l10n/jalali_date.h"
#include "core/platform/update_checker.h"
#include "features/funds/shell/section_entries.h"
#include "ui_kit/elements/badges.h"
#include "ui_kit/elements/cached_remote_image.h"
#include "ui_kit/elements/ribbon.h"
#include "ui_kit/forms/press_keys.h"
#include "ui_kit/forms/server_text.h"
#include "ui_kit/lists/chrome/count_badges.h"
#include "ui_kit/style/theme.h"
#include "ui_kit/style/widget_looks.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>

namespace pelvora {

namespace {

// A tappable row: the icon, the label and a slot for a badge.
class EntryRow : public QWidget {
public:
    EntryRow(const FundDrawerEntry& entry, bool current, QColor color, std::function<void()> onTap,
             QWidget* parent)
        : QWidget(parent), current_(current), onTap_(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(entry.label);
        // The keyboard route calls the same handler as the mouse release below, so both ways of
        // opening an entry behave alike.
        openOnPressKeys(this, [this] {
            if (onTap_)
                onTap_();
        });
        setMinimumHeight(48);
        row_ = new QHBoxLayout(this);
        row_->setContentsMargins(16, 0, 16, 0);
        row_->setSpacing(16);
        if (entry.icon) {
            auto* icon = new QLabel(this);
            icon->setPixmap(iconPixmap(*entry.icon, 24, color));
            icon->setFixedSize(24, 24);
            row_->addWidget(icon);
        }
        label_ = new QLabel(entry.label, this);
        label_->setObjectName(QStringLiteral("entryLabel"));
        label_->setTextFormat(Qt::PlainText);
        label_->setFont(theme::text::body.font());
        QPalette palette = label_->palette();
        palette.setColor(QPalette::WindowText, color);
        label_->setPalette(palette);
        row_->addWidget(label_);
        row_->addStretch(1);
    }
    // The row holds the icon, the label and a stretch. With an icon the label is at index 1, so
    // the spacing goes in at 2 and the badge at 3, with the stretch still last; without an icon,
    // both land one place earlier.
    void addBadge(QWidget* badge) {
        // After the label, 4 apart.
        const int at = row_->indexOf(label_) + 1;
        row_->insertSpacing(at, 4);
        row_->insertWidget(at + 1, badge, 0, Qt::AlignVCenter);
    }
    QString label() const { return label_->text(); }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!current_)
            return;
        QPainter painter(this);
        painter.fillRect(rect(), theme::color(theme::colors::currentEntryTint));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Releasing the button outside the row cancels the tap, so a press can be taken back by
        // dragging away.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_)
            onTap_();
    }

private:
    bool current_;
    std::function<void()> onTap_;
    QHBoxLayout* row_;
    QLabel* label_;
};

QWidget* divider(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(theme::colors::divider));
    line->setPalette(palette);
    return line;
}

// Taps on the header open the fund form.
class TapArea : public QWidget {
public:
    TapArea(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
        // Without a handler the area stays out of the Tab order, as there would be nothing for the
        // keys to open.
        if (onTap_) {
            setFocusPolicy(Qt::StrongFocus);
            openOnPressKeys(this, onTap_);
        }
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && onTap_)
            onTap_();
    }

private:
    std::function<void()> onTap_;
};

// The header's vertical gradient.
class GradientBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient gradient(rect().topLeft(), rect().bottomLeft());
        gradient.setColorAt(0, QColor::fromRgba(theme::colors::primary600));
        gradient.setColorAt(1, QColor::fromRgba(theme::colors::primary200));
        painter.fillRect(rect(), gradient);
    }
};

} // namespace

QList<FundDrawerEntry> fundDrawerEntries(const FundPermissions& p) {
    using Kind = FundDrawerEntry::Kind;
    // The dashboard value is a filler here and in the settings and exit entries below; the section
    // field has meaning with Kind::section alone.
    const FundDrawerEntry divider{Kind::divider, DrawerMenuItem::dashboard, {}, std::nullopt};
    QList<FundDrawerEntry> out;
    for (const SectionEntry& entry : sectionEntries()) {
        // The access check comes before the divider, so a hidden section takes the divider above
        // it along and leaves no stray line.
        if (!shownInDrawer(entry, p))
            continue;
        if (entry.dividerAbove)
            out << divider;
        out << FundDrawerEntry{Kind::section, entry.item, drawerTitle(entry, p), entry.icon};
    }
    out << divider
        << FundDrawerEntry{Kind::settings, DrawerMenuItem::dashboard, QStringLiteral("تنظیمات صندوق"),
                           Icon::settings}
        << FundDrawerEntry{Kind::exit, DrawerMenuItem::dashboard, QStringLiteral("خروج"), Icon::exitToApp};
    return out;
}

std::optional<qint64> exitBadgeCount(qint64 unreadInbox, bool newerVersion) {
    // A negative unread count is treated as 0, so it can't cancel the update's share: -1 with a
    // newer version gives 1, 3 with a newer version gives 4, and 0 without one gives no badge.
    const qint64 count = std::max<qint64>(unreadInbox, 0) + (newerVersion ? 1 : 0);
    if (count <= 0)
        return std::nullopt;
    return count;
}

FundDrawer::FundDrawer(std::shared_ptr<MyFund> fund, std::optional<UnreadInboxCountUseCase> unreadInbox,
                       std::shared_ptr<UpdateChecker> updates, std::shared_ptr<CachedFileClient> logos,
                       QWidget* parent)
    : QWidget(parent), fund_(std::move(fund)), unreadInbox_(std::move(unreadInbox)),
      updates_(std::move(updates)), logos_(std::move(logos)) {
    setObjectName(QStringLiteral("fundDrawer"));
    // The background comes from paintEvent() rather than from a style sheet.
    setAttribute(Qt::WA_StyledBackground, false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("fundDrawerListView"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    body->setAutoFillBackground(true);
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 8);
    bodyColumn->setSpacing(0);

    header_ = new GradientBox(body);
    header_->setObjectName(QStringLiteral("drawerHeader"));
    headerLayout_ = new QVBoxLayout(header_);
    headerLayout_->setContentsMargins(16, 24, 16, 16);
    headerLayout_->setSpacing(8);
    bodyColumn->addWidget(header_);
    bodyColumn->addSpacing(8);

    list_ = new QWidget(body);
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(0);
    bodyColumn->addWidget(list_);
    bodyColumn->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll);

    if (fund_)
        connect(fund_.get(), &Fund::changed, this, [this] {
            // The name and the logo don't exist until the first setClaim() has built the header,
            // and the fund may change before that.
            if (name_)
                setServerText(name_, fund_->name);
            if (logo_)
                logo_->setSource(fund_->logoURL, fund_->logoBytes);
            updateBadges();
        });
    if (unreadInbox_)
        unreadInbox_->watch(this, [this] { updateBadges(); });
    if (updates_)
        connect(updates_.get(), &UpdateChecker::changed, this, &FundDrawer::updateBadges);
}

// Compares the new claim with the stored one to limit the rebuilding. Moving to another section
// under the same claim replaces just the entries; a change of permissions replaces the entries
// too, and the header as well if the role title differs. The first call builds both. A changed
// fund name or counter doesn't pass through here but through the fund's changed signal.
void FundDrawer::setClaim(const TokenFundClaim& claim, DrawerMenuItem current) {
    const bool roleChanged = !claim_ || roleTitle(claim_->permissions) != roleTitle(claim.permissions);
    const bool entriesChanged = !claim_ || claim_->permissions != claim.permissions || current_ != current;
    // Both comparisons above need the old values, so the members are overwritten after them and
    // before the rebuilds, which read the new ones.
    claim_ = claim;
    current_ = current;
    if (roleChanged)
        rebuildHeader();
    if (entriesChanged)
        rebuildEntries();
}

void FundDrawer::rebuildHeader() {
    // Taking an item from the layout hands over the item but not its widget, which the header
    // still owns, so the two are deleted separately. The plain pointers to the name, the logo and
    // the role badge go stale here and are set again below before anything else uses them.
    while (QLayoutItem* item = headerLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto openForm = [this] { emit headerTapped(); };
    auto* tap = new TapArea(openForm, header_);
    auto* tapColumn = new QVBoxLayout(tap);
    tapColumn->setContentsMargins(0, 0, 0, 0);
    tapColumn->setSpacing(8);

    // The image's callback holds the drawer weakly, so a call that comes after the drawer is gone
    // does nothing.
    QPointer<FundDrawer> self(this);
    logo_ = new CachedRemoteImage(
        fund_ ? fund_->logoURL : std::nullopt, fund_ ? fund_->logoBytes : std::nullopt,
        [self](std::optional<QByteArray> bytes) {
            if (!self || !self->fund_ || !bytes)
                return;
            // The loaded bytes are kept in the shared fund and the URL is dropped, so the next
            // header build starts from the bytes. An empty answer leaves the fund as it was.
            self->fund_->logoBytes = std::move(bytes);
            self->fund_->logoURL.reset();
        },
        {}, logos_);
    logo_->setObjectName(QStringLiteral("fundLogo"));
    logo_->setFixedSize(48, 48);
    // The logo enters the header through the role badge built around it: the column is given the
    // badge, not the logo. Without a claim or a role title the badge gets no text.
    roleBadge_ = makeRoleBadge(claim_ ? roleTitle(claim_->permissions) : std::nullopt, logo_);
    tapColumn->addWidget(roleBadge_, 0, Qt::AlignHCenter);

    name_ = new QLabel(tap);
    name_->setObjectName(QStringLiteral("fundName"));
    name_->setTextFormat(Qt::PlainText);
    setServerText(name_, fund_ ? fund_->name : QString());
    name_->setAlignment(Qt::AlignCenter);
    name_->setWordWrap(true);
    QFont nameFont = theme::text::body.font();
    nameFont.setPixelSize(14);
    name_->setFont(nameFont);
    theme::setTextColour(name_, theme::colors::white);
    auto* shadow = new QGraphicsDropShadowEffect(name_);
    shadow->setBlurRadius(4);
    shadow->setOffset(0, 1);
    shadow->setColor(theme::color(theme::colors::textShadow));
    name_->setGraphicsEffect(shadow);
    tapColumn->addWidget(name_);
    headerLayout_->addWidget(tap);

    const QString today =
        QStringLiteral("امروز، ") + jalaliLongText(jalaliFromLocal(Clock::instance().now().toLocalTime()));
    auto* chip = new PillLabel(today, 13, theme::color(theme::colors::white),
                               theme::color(theme::colors::onPrimaryChip), header_);
    chip->setObjectName(QStringLiteral("todayChip"));
    headerLayout_->addWidget(chip, 0, Qt::AlignHCenter);
}

// Makes a row for each computed entry and wires its tap to the matching signal. The object names
// set here are what entryWidget() looks up. Badges are created empty and filled by the
// updateBadges() call at the end.
void FundDrawer::rebuildEntries() {
    while (QLayoutItem* item = listLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    entries_ = fundDrawerEntries(claim_ ? claim_->permissions : FundPermissions{});
    // The badges belonged to the rows just deleted, so the old pairs are dropped before new ones
    // are collected.
    sectionBadges_.clear();
    const QColor text = QColor::fromRgba(theme::colors::text);
    const QColor primary = QColor::fromRgba(theme::colors::primary);
    for (const FundDrawerEntry& entry : entries_) {
        using Kind = FundDrawerEntry::Kind;
        if (entry.kind == Kind::divider) {
            listLayout_->addWidget(divider(list_));
            continue;
        }
        std::function<void()> onTap;
        QString name;
        if (entry.kind == Kind::section) {
            const DrawerMenuItem section = entry.section;
            onTap = [this, section] { emit sectionChosen(section); };
            name = QStringLiteral("drawerEntry:") + drawerMenuItemText(section);
        } else if (entry.kind == Kind::settings) {
            onTap = [this] { emit settingsChosen(); };
            name = QStringLiteral("drawerEntry:settings");
        } else {
            onTap = [this] { emit exitChosen(); };
            name = QStringLiteral("drawerEntry:exit");
        }
        // The kind has to be checked as well: settings and exit carry the dashboard as filler and
        // would otherwise be tinted along with the dashboard's own row.
        const bool current = entry.kind == Kind::section && entry.section == current_;
        auto* row = new EntryRow(entry, current, entry.kind == Kind::exit ? primary : text, onTap, list_);
        row->setObjectName(name);
        const SectionEntry* section = entry.kind == Kind::section ? findSectionEntry(entry.section) : nullptr;
        // A pointer to a member of MyFund, not a value: it names the counter to show, and
        // updateBadges() reads it from the fund afresh on each call. Null means that the section
        // has no badge.
        qint64 MyFund::*const counter = section ? section->badge : nullptr;
        if (entry.kind == Kind::exit || counter) {
            auto* badge = new NotificationCountBadge(0, true, std::nullopt, row);
            badge->setFixedSize(badge->sizeHint());
            row->addBadge(badge);
            if (entry.kind == Kind::exit)
                exitBadge_ = badge;
            else
                sectionBadges_.append({badge, counter});
        }
        listLayout_->addWidget(row);
    }
    updateBadges();
}

// Reads all the counts again and shows or hides the badges to match. It can run before the first
// rebuildEntries(), when the list is empty and the exit badge is null, and then changes nothing.
void FundDrawer::updateBadges() {
    const auto show = [](NotificationCountBadge* badge, std::optional<qint64> count) {
        if (!badge)
            return;
        badge->setVisible(count.has_value());
        if (count) {
            badge->setCount(*count);
            // The size was fixed for the previous number, so it is fixed again after the count
            // changes; going from 9 to 10 may need more room.
            badge->setFixedSize(badge->sizeHint());
        }
    };
    // Zero and negative counters give no value, which hides the badge instead of showing a 0.
    const auto positive = [](qint64 n) { return n >= 1 ? std::optional<qint64>(n) : std::nullopt; };
    for (const auto& [badge, counter] : sectionBadges_)
        show(badge, fund_ ? positive((*fund_).*counter) : std::nullopt);
    // A missing inbox counts as 0 and a missing update checker as no newer version, so without
    // both the exit badge stays hidden.
    show(exitBadge_,
         exitBadgeCount(unreadInbox_ ? unreadInbox_->read() : 0, updates_ && updates_->hasNewerVersion()));
}

// Gives null when the current permissions have no such entry. The widget lasts until the next
// rebuildEntries(), so callers shouldn't keep the pointer across setClaim().
QWidget* FundDrawer::entryWidget(const QString& objectName) const {
    return list_->findChild<QWidget*>(objectName);
}

QString FundDrawer::nameText() const {
    return name_ ? name_->text() : QString();
}

void FundDrawer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), theme::color(theme::colors::white));
}

} // namespace pelvora
