#pragma once

#include "core/net/api_exception.h"
#include "model/lists/list_page.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include <qcoro/qcorotask.h>

namespace pelvora {

// What a paged list shows for its state.
enum class PagedListView { rows, firstLoad, empty, firstLoadError };

//   items      error  loading -> view
//   not empty  any    any     -> rows (under the stale banner while staleError is set)
//   empty      none   true    -> firstLoad (skeleton and loading indicator)
//   empty      none   false   -> empty ("موردی یافت نشد.", under the stale banner)
//   empty      set    any     -> firstLoadError (skeleton and the full error view)
PagedListView pagedListViewFor(bool hasItems, bool hasError, bool loading);

// A coloured capsule after a cell's text (a deposit's months, a loan's state).
struct RowPill {
    QString text;
    QRgb textColor = 0xFFFFFFFF;
    QRgb background = 0xFF9E9E9E;
    int pixelSize = 13;
};

// An account's 16 by 16 bank logo before a value, as AccountBankIcon draws it: the logo of the bank with
// the id (looked up once in the stored bank list, its picture through the picture cache), a broken-picture
// icon when the bank or its logo cannot be had, a wallet for an account without a bank.
struct RowBankIcon {
    std::optional<qint64> bankId;
};

// One value of a row: a table cell (wide) or a line (narrow), in its own text style, in up to two lines
// with an ellipsis after the last, followed by its pills. A narrow line is led by its icon and label.
struct RowCell {
    RowCell() = default;
    RowCell(QString text) : text(std::move(text)) {} // NOLINT: a plain cell is its text
    RowCell(QString text, theme::TextStyle style) : text(std::move(text)), style(style) {}

    QString text;
    theme::TextStyle style = theme::text::body;
    int maxLines = 1; // 1 or 2
    std::optional<Icon> icon;
    std::optional<Icon> iconOverlay; // a smaller icon over the icon's lower middle (a dated column's mark)
    std::optional<RowBankIcon> bank; // the account's bank logo before the text, in both layouts
    QString label;
    std::optional<QRgb> labelColor; // none: the subtitle's grey
    QList<RowPill> pills;
    QString family; // the font family instead of the interface's (a notification's own texts); empty: none
};

// One line of a row's details. The value is plain text, a link (onTap), an icon with its text, or a text
// copied on a tap ("کپی شد."), with the copy icon before it.
struct ListRowDetail {
    QString label;
    std::optional<QString> value;     // none shows "—"
    std::function<void()> onTap = {}; // when given, the value is drawn as a link and a click on it runs this
    std::optional<Icon> icon = {};    // drawn before the value
    QRgb iconColor = 0xFF666666;
    bool copyOnTap = false;               // a click copies the value (none: nothing to copy, no tap)
    std::optional<RowBankIcon> bank = {}; // drawn before the value instead of the icon
    std::optional<RowPill> pill = {};     // after the value (an emergency loan's word)
    bool tappable() const { return onTap || (copyOnTap && value && !value->isEmpty()); }
};

// The choice mark at a row's start: a radio button or a check box of a picker, or the check of the selected
// row.
enum class RowMark { none, radio, radioChecked, checked, box, boxChecked };

// The painted form of one row: leading icon, the main values, the detail rows and whether it has actions.
// The leading view, 48 by 48 at the row's start, is one of: a picture clipped to a circle (the given bytes,
// else the address through the list's picture cache) over its placeholder, a grey circle holding the leading
// icon in the leading colour (a member's gender tint); a short
// text (a number) in white on a circle of the leading colour; or the leading icon alone. The corner badge
// marks it over its lower starting corner (a member linked to a user account).
struct ListRowContent {
    QString key;                 // the row's identity: its open state is kept under it
    std::optional<Icon> leading; // the icon, or the picture's placeholder
    QRgb leadingColor = 0xFF0277BD;
    std::optional<QString> leadingText;
    std::optional<QString> leadingPictureUrl;
    std::optional<QByteArray> leadingPicture;
    bool leadingBadge = false;
    bool hasLeading() const { return leading || leadingText || leadingPictureUrl || leadingPicture; }
    // A row with an address or bytes (even empty ones) shows a picture, or its placeholder without one.
    bool hasPicture() const { return leadingPictureUrl || leadingPicture; }
    QList<RowCell> cells;
    QList<ListRowDetail> details;
    // Instead of `details`, for a row whose details cost more to build than the rest of it: they are built
    // only for a row shown open, so a closed row is measured and painted without them. Gives at least one.
    std::function<QList<ListRowDetail>()> lateDetails;
    bool hasDetails() const { return !details.isEmpty() || bool(lateDetails); }
    // The details, built now when they come late.
    QList<ListRowDetail> builtDetails() const {
        return details.isEmpty() && lateDetails ? lateDetails() : details;
    }
    // A text button under the open details (a member's "بیشتر"); empty: none. A click on it is reported
    // by the row delegate (ExpandableListRow::detailsButtonClicked).
    QString detailsButton;
    bool hasActions = false;
    std::optional<QRgb> tint; // the card's background instead of white (a withdrawn member's row)
    // A band across the card's starting top corner (a member's role), in its colour.
    std::optional<QString> ribbon;
    QRgb ribbonColor = 0xFF0277BD;
    RowMark mark = RowMark::none;
    bool unread = false; // the unread badge at the row's end
    // The cells' texts, for the accessible text and the plain views.
    QStringList cellTexts() const;
};

// The cursor-paged rows of one list: the state and the loading rules, without widgets. Loads run one at a
// time; a later page that failed without a cached page stops automatic loading until retry().
class PagedListModelBase : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // The only role of a dataChanged that changed the rows' look but not their heights (a mark, a colour):
    // views repaint them without measuring any row again.
    static constexpr int rowLookRole = Qt::UserRole + 1;

    bool loading() const { return loading_; }
    const ApiException* error() const { return error_.get(); }
    const ApiException* staleError() const { return staleError_.get(); }
    bool fetchingAll() const { return fetchingAll_; }
    bool progressTick() const { return progressTick_; }
    PagedListView view() const { return pagedListViewFor(rowCount() > 0, error_ != nullptr, loading_); }
    virtual bool hasNextCursor() const = 0;
    virtual int itemCount() const = 0;
    virtual ListRowContent rowContent(int row) const = 0;
    // The layout the rows are built for; a change rebuilds every row: one dataChanged over them all, of
    // Qt::SizeHintRole alone (views measure every row again).
    bool isWide() const { return wide_; }
    void setWide(bool wide);

    // Automatic loading: only with a next cursor, while no load runs and no fetch-all runs.
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;
    // The retry button: loads the next page again after a failure (nothing while a fetch-all runs).
    void retry();
    // Starts the first page; a list does it once, when its view is created.
    void start();
    // A fetch-all starts or ends: the views keep their loading row for its whole run.
    void setFetchingAll(bool on) {
        if (fetchingAll_ == on)
            return;
        fetchingAll_ = on;
        if (!on)
            dropPageAhead();
        emit stateChanged();
    }
    // Room for a fetch-all's expected total of rows at once (at most reservedRowBytes of them), so that the
    // row array does not grow page by page; more rows than that grow it as usual.
    virtual void reserveRows(qsizetype total) { Q_UNUSED(total) }
    // After a fetch-all: room reserved past the rows that came, by more than an eighth of them, is given
    // back.
    virtual void releaseSpareRows() {}
    // Loads the next page and returns when it has ended (or at once when the model went away).
    virtual QCoro::Task<void> loadNextPage(bool initialLoad) = 0;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : itemCount(); }
    QVariant data(const QModelIndex& index, int role) const override;

signals:
    // The state changed (loading, error, stale, items): views rebuild what they show around the rows.
    void stateChanged();
    // Flipped after every page load.
    void progressTicked(bool tick);
    // A later page failed without cached data, or a cached page answered a fetch-all: report it.
    void pageFailed(const pelvora::ApiException& error);
    // A fetch-all must stop: its dialog closes with false.
    void fetchAllInterrupted();
    // A row left the data; views animate its content out.
    void rowRemovedWithContent(int row, const pelvora::ListRowContent& content);
    // A row was placed by insertAt() (not by a page): views animate it in.
    void rowPlaced(int row);

protected:
    // Rows from this many on are freed on a worker thread when their model goes (a renewal or a closed screen
    // does not wait for them); fewer cost less than the hand-over.
    static constexpr qsizetype rowsFreedOnWorker = 1000;
    // The most a reserve for an expected total takes of the row array (a total can be wrong).
    static constexpr qsizetype reservedRowBytes = qsizetype(64) << 20;
    // Drops the last reference to `rows` on a worker thread, once the events already posted have run.
    static void freeOnWorker(std::shared_ptr<void> rows);
    void beginLoad(bool initialLoad);
    // The exception with its own type kept (an UnauthorizedException offers the sign-in page).
    static std::shared_ptr<const ApiException> capture(const ApiException& e);
    // The failure shown for one that is not an ApiException: the generic message.
    static std::shared_ptr<const ApiException> unexpectedFailure();
    void failLoad(std::shared_ptr<const ApiException> e);
    // The failure of a page that repeats its cursor or only rows already shown.
    static std::shared_ptr<const ApiException> pagingFault();
    void endLoadFromCache(std::shared_ptr<const ApiException> e);
    void finishLoad();
    // While a fetch-all runs, the next page is asked for as soon as a page has come, before its rows are
    // added; that request goes unused when the fetch-all ends first.
    virtual void dropPageAhead() {}

    bool loading_ = true;
    bool wide_ = true;
    bool started_ = false;
    bool fetchingAll_ = false;
    bool progressTick_ = false;
    std::shared_ptr<const ApiException> error_;
    std::shared_ptr<const ApiException> staleError_;
};

// Whether rows of T may be freed on a worker thread: values whose shared parts count atomically (texts,
// shared records) may; a row that is a QObject dies on its own thread.
template <class T> constexpr bool rowsFreeOffThread = true;
template <class U> constexpr bool rowsFreeOffThread<std::shared_ptr<U>> = !std::is_base_of_v<QObject, U>;

// A paged list of T with cursor Cursor. The loader gives one page per cursor; a page with no next cursor is
// the last. An ApiException whose cached page the reader finds (by default a ListPage<T, Cursor> in
// `cached`; cachedPageOf<P>() for a call that caches a page type derived from it) is a page from the
// response cache.
// Any other failure is reported to the crash reporter and ends like a failed request, with a retry.
template <class T, class Cursor> class PagedListModel : public PagedListModelBase {
public:
    using Page = ListPage<T, Cursor>;
    using PageLoader = std::function<QCoro::Task<Page>(Cursor)>;
    // Builds a row for the layout in force (wide: table cells; narrow: lines led by icons and labels).
    using RowBuilder = std::function<ListRowContent(const T&, bool wide)>;
    // Reads the cached page out of a failure; none when it holds none.
    using CachedPageReader = std::function<std::optional<Page>(const ApiException&)>;
    // A row's identity: with it, a page's row whose id is shown already is left out.
    using RowIdReader = std::function<qint64(const T&)>;

    PagedListModel(Cursor initialCursor, PageLoader loader, RowBuilder rowBuilder,
                   CachedPageReader cachedPage = cachedPageOf<Page>(), QObject* parent = nullptr)
        : PagedListModelBase(parent), nextCursor_(std::move(initialCursor)), loader_(std::move(loader)),
          rowBuilder_(std::move(rowBuilder)), cachedPage_(std::move(cachedPage)) {}
    ~PagedListModel() override {
        if constexpr (rowsFreeOffThread<T>)
            if (items_.size() >= rowsFreedOnWorker)
                freeOnWorker(std::make_shared<std::pair<QList<T>, QSet<qint64>>>(std::move(items_),
                                                                                 std::move(shownIds_)));
    }

    // The reader of a call that caches a P (a ListPage<T, Cursor> or a type derived from it).
    template <class P> static CachedPageReader cachedPageOf() {
        return [](const ApiException& e) -> std::optional<Page> {
            if (const auto* page = std::any_cast<P>(&e.cached))
                return Page(*page);
            return std::nullopt;
        };
    }

    // Shows each row id once from now on (the rows shown so far are counted).
    void setRowId(RowIdReader rowId) {
        rowId_ = std::move(rowId);
        shownIds_.clear();
        if (rowId_)
            for (const T& item : items_)
                shownIds_.insert(rowId_(item));
    }

    void reserveRows(qsizetype total) override {
        const qsizetype rows = std::min(total, reservedRowBytes / qsizetype(sizeof(T)));
        if (items_.capacity() < rows)
            items_.reserve(rows);
    }
    void releaseSpareRows() override {
        if (items_.capacity() - items_.size() > items_.size() / 8)
            items_.squeeze();
    }

    const QList<T>& items() const { return items_; }
    const std::optional<Cursor>& nextCursor() const { return nextCursor_; }
    bool hasNextCursor() const override { return nextCursor_.has_value(); }
    int itemCount() const override { return int(items_.size()); }
    ListRowContent rowContent(int row) const override { return rowBuilder_(items_.at(row), wide_); }

    void replaceAt(int index, T item) {
        forgetId(items_.at(index));
        countId(item);
        items_[index] = std::move(item);
        emit dataChanged(this->index(index), this->index(index));
    }
    void insertAt(int index, T item) {
        beginInsertRows({}, index, index);
        countId(item);
        items_.insert(index, std::move(item));
        endInsertRows();
        if (items_.size() == 1)
            emit stateChanged();
        else
            emit rowPlaced(index);
    }
    // The row leaves the data at once; views draw its content shrinking away.
    void removeAt(int index) {
        ListRowContent content = rowContent(index);
        beginRemoveRows({}, index, index);
        forgetId(items_.at(index));
        items_.removeAt(index);
        endRemoveRows();
        emit rowRemovedWithContent(index, content);
    }

    QCoro::Task<void> loadNextPage(bool initialLoad) override {
        beginLoad(initialLoad);
        QPointer<PagedListModelBase> self(this);
        PageLoader loader = loader_;
        const Cursor cursor = *nextCursor_;
        std::optional<Page> page;
        std::shared_ptr<const ApiException> failure;
        std::optional<QCoro::Task<Page>> ahead;
        if (ahead_ && fetchingAll_ && ahead_->first == cursor)
            ahead.emplace(std::move(ahead_->second));
        ahead_.reset();
        try {
            auto loading = ahead ? std::move(*ahead) : loader(cursor);
            page = co_await std::move(loading);
        } catch (const ApiException& e) {
            failure = capture(e);
        } catch (...) {
            // A wrong-shaped reply or a fault of the loader: reported, then shown as a failed page.
            reportToCrashReporter(ReportedError::fromCurrentException(), QStringLiteral("paged list: page"));
            failure = unexpectedFailure();
        }
        if (!self)
            co_return;
        if (page) {
            if (fetchingAll_ && page->nextCursor && !(*page->nextCursor == cursor))
                ahead_.emplace(*page->nextCursor, loadAhead(loader_, *page->nextCursor));
            if (append(std::move(*page), cursor))
                loading_ = false;
            else
                failLoad(pagingFault());
        } else if (std::optional<Page> stale = cachedPage_ ? cachedPage_(*failure) : std::nullopt) {
            const bool moved = append(std::move(*stale), cursor);
            endLoadFromCache(std::move(failure));
            if (moved)
                loading_ = false;
            else
                failLoad(pagingFault());
        } else {
            failLoad(std::move(failure));
        }
        finishLoad();
    }

protected:
    void dropPageAhead() override { ahead_.reset(); }

private:
    // The loader's copy lives as long as its page is on the way, even when the model goes first.
    static QCoro::Task<Page> loadAhead(PageLoader loader, Cursor cursor) {
        auto loading = loader(std::move(cursor));
        co_return co_await std::move(loading);
    }
    // Adds the page's rows not shown yet. False when the page leads nowhere: its next cursor is the one
    // that loaded it, or it held rows and every one was shown already.
    bool append(Page page, const Cursor& used) {
        const bool repeated = page.nextCursor && *page.nextCursor == used;
        const bool hadRows = !page.items.isEmpty();
        nextCursor_ = std::move(page.nextCursor);
        QList<T> fresh = rowId_ ? unseen(std::move(page.items)) : std::move(page.items);
        if (!fresh.isEmpty()) {
            const int first = int(items_.size());
            beginInsertRows({}, first, first + int(fresh.size()) - 1);
            // Grown by an eighth, not doubled: the row array is most of a large list's memory.
            if (const qsizetype needed = items_.size() + fresh.size(); items_.capacity() < needed)
                items_.reserve(needed + needed / 8);
            items_.append(std::move(fresh));
            endInsertRows();
        } else if (hadRows && nextCursor_) {
            return false;
        }
        return !repeated;
    }
    QList<T> unseen(QList<T> rows) {
        QList<T> kept;
        kept.reserve(rows.size());
        for (T& row : rows) {
            const qint64 id = rowId_(row);
            if (!shownIds_.contains(id)) {
                shownIds_.insert(id);
                kept.append(std::move(row));
            }
        }
        return kept;
    }
    void countId(const T& item) {
        if (rowId_)
            shownIds_.insert(rowId_(item));
    }
    void forgetId(const T& item) {
        if (rowId_)
            shownIds_.remove(rowId_(item));
    }

    QList<T> items_;
    std::optional<Cursor> nextCursor_;
    PageLoader loader_;
    RowBuilder rowBuilder_;
    CachedPageReader cachedPage_;
    RowIdReader rowId_;
    QSet<qint64> shownIds_;                                     // the ids of the rows shown
    std::optional<std::pair<Cursor, QCoro::Task<Page>>> ahead_; // a fetch-all's next page, asked for early
};

} // namespace pelvora

Q_DECLARE_METATYPE(pelvora::ListRowContent)
