/*
 * Shows a list of entries in a dialog and closes it with the index of the chosen one. A row's
 * click reaches activate, which closes at once for an item without an action and otherwise starts
 * runItem through runGuarded. While the action runs, running_ holds a copy of its item:
 * refreshRows disables the rows by it and activate ignores further choices. An action that gives
 * true closes the dialog; after false the rows are enabled again. rows_ and entries_ share their
 * indices, which the constructor keeps in step.
 */
#include "ui_kit/dialogs/menu_dialog.h"

#include "core/net/api_exception.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/report_api_error.h"
#include "ui_kit/style/busy_painting.h"

#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QVBoxLayout>

#include <exception>

namespace pelvora {

// The action and flipAxis take no part. refreshRows finds the running row by this comparison, so
// entries alike in these four fields are all shown as running.
bool MenuDialogItem::operator==(const MenuDialogItem& other) const {
    return title == other.title && icon == other.icon && color == other.color && rotation == other.rotation;
}

QString MenuDialogItem::toString() const {
    return QStringLiteral("MenuDialogItem(") + title + QLatin1Char(')');
}

namespace {

// One list row at density (-2, -2): the leading icon in an area at least 36 wide, then the title.
class MenuRow : public QAbstractButton {
public:
    MenuRow(MenuDialogItem item, QWidget* parent) : QAbstractButton(parent), item_(std::move(item)) {
        setObjectName(QStringLiteral("menuRow"));
        setText(item_.title);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(theme::metrics::menuRowHeight + 8);
        clock_ = new BusyClock(this);
    }
    // `anyRunning` locks the row whichever entry is under way; `running` marks this row as that
    // entry and drives the clock whose phase moves the progress line.
    void setState(bool anyRunning, bool running) {
        anyRunning_ = anyRunning;
        running_ = running;
        setEnabled(!anyRunning);
        clock_->setRunning(running);
        update();
    }
    bool isRunning() const { return running_; }
    QSize sizeHint() const override { return {theme::metrics::menuContentWidth, height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The running row is disabled as well, so its tint is decided before the hover test, which
        // asks for an enabled row.
        if (running_)
            painter.fillRect(rect(), theme::color(theme::colors::selectedTint));
        else if (underMouse() && isEnabled())
            painter.fillRect(rect(), QColor(0, 0, 0, 10));
        const int lead = theme::metrics::menuLeadingWidth + 16;
        // The leading edge is the right under right to left.
        const QRect leading = QStyle::visualRect(layoutDirection(), rect(), QRect(0, 0, lead, height()));
        const QRect titleRect =
            QStyle::visualRect(layoutDirection(), rect(), QRect(lead, 0, width() - lead - 16, height()));
        QRectF iconRect(0, 0, 24, 24);
        iconRect.moveCenter(QRectF(leading).center());
        IconTransform transform;
        transform.rotation = item_.rotation.value_or(0);
        if (item_.flipAxis)
            transform.flip = *item_.flipAxis;
        // While an action runs, the icons of all rows turn grey, the running row's too, though its
        // title keeps the text colour.
        const QColor iconColor =
            anyRunning_ ? theme::color(theme::colors::disabled) : theme::color(item_.color);
        paintIcon(painter, iconRect, item_.icon, iconColor, transform);
        painter.setPen(isEnabled() || running_ ? theme::color(theme::colors::text)
                                               : theme::color(theme::colors::disabled));
        painter.setFont(theme::text::body.font());
        painter.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine,
                         fontMetrics().elidedText(item_.title, Qt::ElideRight, titleRect.width()));
        if (running_) {
            const int h = theme::metrics::progressLineHeight;
            paintProgressLine(painter, QRectF(0, height() - h, width(), h),
                              theme::color(theme::colors::primary), clock_->phase());
        }
    }

private:
    MenuDialogItem item_;
    BusyClock* clock_ = nullptr;
    bool anyRunning_ = false;
    bool running_ = false;
};

// An empty entry: 16 high, a line of the divider colour across its middle.
class MenuDivider : public QWidget {
public:
    explicit MenuDivider(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("menuDivider"));
        setFixedHeight(theme::metrics::menuDividerHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(0, height() / 2, width(), 1), theme::color(theme::colors::divider));
    }
};

// The list has no parent until setContent hands it to the dialog.
QWidget* makeList() {
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("menuList"));
    // At least the menu's width, and as wide as the dialog, so that a row's tint and progress line reach both
    // edges (the dialog is wider by the room it keeps for a scroll bar).
    list->setMinimumWidth(theme::metrics::menuContentWidth);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return list;
}

} // namespace

MenuDialog::MenuDialog(const QString& title, QList<MenuEntry> entries, QWidget* parent)
    : AppDialog(DialogType::none, title, parent), entries_(std::move(entries)) {
    setObjectName(QStringLiteral("appDialog"));
    QWidget* list = makeList();
    // Replaces the 8 on all sides that a view gets by default, so that rows reach the side edges.
    setContentInsets(QMargins(0, 8, 0, 8));
    setContent(list);
    auto* column = static_cast<QVBoxLayout*>(list->layout());
    for (int i = 0; i < entries_.size(); ++i) {
        if (!entries_[i]) {
            // A null keeps the later rows at their entries' indices.
            rows_.append(nullptr);
            column->addWidget(new MenuDivider(list));
            continue;
        }
        auto* row = new MenuRow(*entries_[i], list);
        // The index counts dividers: with an item, a divider and an item, the last one closes the
        // dialog with 2.
        connect(row, &QAbstractButton::clicked, this, [this, i] { activate(i); });
        column->addWidget(row);
        rows_.append(row);
    }
}

QAbstractButton* MenuDialog::row(int entry) const {
    // Null for a divider and for an index out of range, as QList::value then gives a default
    // value.
    return rows_.value(entry);
}

void MenuDialog::activate(int entry) {
    if (running_ || entry < 0 || entry >= entries_.size() || !entries_[entry])
        return;
    const MenuDialogItem& item = *entries_[entry];
    if (!item.action) {
        closeWithResult(this, entry);
        return;
    }
    runGuarded(this, runItem(entry), item.title);
}

// Expects the index of an item, not of a divider; activate has checked that.
QCoro::Task<void> MenuDialog::runItem(int entry) {
    // The dialog can be deleted during the await, so what follows it reaches members through this
    // pointer, after a check.
    QPointer<MenuDialog> self(this);
    // A copy in the coroutine's own frame, which keeps the action alive even when the dialog and
    // its entries go before it ends.
    const MenuDialogItem item = *entries_[entry];
    running_ = item;
    refreshRows();
    bool chosen = false;
    std::exception_ptr other;
    try {
        auto acting = item.action();
        chosen = co_await std::move(acting);
    } catch (const ApiException& e) {
        // `chosen` is still false here, so after a reported error the dialog stays open for
        // another try.
        reportApiError(e, self);
    } catch (...) {
        // Held back so that the rows are enabled again before the exception leaves the coroutine.
        other = std::current_exception();
    }
    if (isMounted(self)) {
        if (chosen)
            closeWithResult(self.data(), entry);
        self->running_.reset();
        self->refreshRows();
    }
    if (other)
        std::rethrow_exception(other);
}

void MenuDialog::refreshRows() {
    // The cast holds because the constructor puts nothing but MenuRow and null into rows_;
    // skipping the nulls also keeps dividers' empty entries from being dereferenced.
    for (int i = 0; i < rows_.size(); ++i)
        if (auto* row = static_cast<MenuRow*>(rows_[i]))
            row->setState(running_.has_value(), running_ && *running_ == *entries_[i]);
}

// Gives the index within `entries`, dividers counted, or nothing when the dialog goes without a
// choice.
QCoro::Task<std::optional<int>> showMenuDialog(const QWidget* context, const QString& title,
                                               QList<MenuEntry> entries) {
    auto builder = [title, entries = std::move(entries)] { return new MenuDialog(title, entries); };
    return showDialog<MenuDialog>(context, builder);
}

} // namespace pelvora
