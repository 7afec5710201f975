/*
 * Shows who receives a notification, lets a user with write access add or remove recipients, and
 * opens the details of one delivery. The state is the loaded list, the part of it that matches the
 * search, and the last load error; every change to it ends in render, which rebuilds the rows and
 * picks one of four views. Loading, adding and removing are coroutines started through runGuarded.
 * After a change, the shared fund and row are told through applyNotificationEvent, so that the
 * unread counter and read state can follow.
 */
#include "features/notifications/recipients/recipients_dialog.h"

#include "core/l10n/date_text.h"
#include "core/l10n/money_input.h"
#include "core/l10n/persian_text.h"
#include "features/lists/list_action_dialog.h"
#include "features/members/picker/member_picker_dialog.h"
#include "features/notifications/notification_counter.h"
#include "features/notifications/notification_texts.h"
#include "features/notifications/recipients/recipient_rules.h"
#include "ui_kit/elements/animated_values.h"
#include "ui_kit/elements/elided_lines.h"
#include "ui_kit/feedback/error_retry_view.h"
#include "ui_kit/feedback/future_loader.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/loading_views.h"
#include "ui_kit/forms/input_formatting.h"
#include "ui_kit/forms/server_text.h"
#include "ui_kit/forms/typed_length_limit.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"
#include "ui_kit/style/widget_looks.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <any>

namespace pelvora {

namespace {

// The member picker whose confirmation adds recipients closes telling whether the user was among them.
struct RecipientsPick {
    using Result = bool;
};

namespace ntx = notification_texts;

// The parent is left out for the dialog's action buttons, which go to setActions, and given for
// buttons inside an entry, which are then deleted with it.
QPushButton* recipientsTextButton(const QString& text, const QString& key, QWidget* parent = nullptr) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(key);
    setButtonKind(button, ButtonKind::text);
    return button;
}

QLabel* plainLabel(const QString& text, const theme::TextStyle& style, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    setServerText(label, text);
    label->setFont(style.font());
    theme::setTextColour(label, style.color);
    return label;
}

// The picker's confirmation: the chosen users are added, then the picker closes telling whether the
// signed-in user was among them. A failure keeps it open (the picker's button reports it).
QCoro::Task<void> addChosenRecipients(QWidget* context, QList<MemberBrief> chosen,
                                      AddNotificationRecipientsUseCase add, FundId fundId,
                                      qint64 notificationId, qint64 userId) {
    QList<qint64> ids;
    bool userAmong = false;
    for (const MemberBrief& member : chosen)
        if (member.userID) {
            ids << *member.userID;
            userAmong = userAmong || *member.userID == userId;
        }
    QPointer<QWidget> shown(context);
    auto adding = add(fundId, notificationId, ids);
    auto guardedAdding = guarded(shown, std::move(adding));
    // An exception from the request leaves the function here, before the picker is closed. The
    // picker may also have gone while the request ran, hence the check before closing it.
    const bool stillShown = co_await std::move(guardedAdding);
    if (stillShown)
        closeWithResultOf<RecipientsPick>(shown.data(), userAmong);
}

} // namespace

RecipientsDialog::RecipientsDialog(NotificationRecipientsUseCases useCases, MemberPickerUseCases members,
                                   qint64 userId, TokenFundClaim claim, std::shared_ptr<MyFund> fund,
                                   std::shared_ptr<NotificationListItem> row, QWidget* parent)
    : AppDialog(DialogType::none, ntx::recipientsTitle, parent), useCases_(std::move(useCases)),
      members_(std::move(members)), userId_(userId), claim_(std::move(claim)), fund_(std::move(fund)),
      row_(std::move(row)), close_(recipientsTextButton(kit_texts::close, QStringLiteral("closeButton"))) {
    setObjectName(QStringLiteral("recipientsDialog"));
    // Without write access add_ stays null, and the later uses of it test for that.
    if (mayWrite())
        add_ = recipientsTextButton(list_texts::add, QStringLiteral("addButton"));
    auto* content = new QWidget;
    // The dialog itself does not scroll: only the list has a scroll area, so the search field
    // stays in place above it. The insets are dropped because the search row and the entries bring
    // their own margins.
    setScrollable(false);
    setContentInsets(QMargins());
    setContent(content);
    // With write access the add button comes first and close second; otherwise close is the only
    // action.
    setActions(add_ ? add_ : close_, add_ ? close_ : nullptr);
    setWidthRange(304, 384);
    setMaxHeight(576);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    search_ = new QLineEdit(content);
    search_->setObjectName(QStringLiteral("recipientSearchField"));
    search_->setPlaceholderText(list_texts::search);
    search_->setClearButtonEnabled(true);
    setTypedLengthLimit(search_, 62);
    attachInputFormatter(search_, std::make_shared<LatinDigitsInputFormatter>());
    auto* searchHolder = new QWidget(content);
    auto* searchRow = new QHBoxLayout(searchHolder);
    searchRow->setContentsMargins(12, 8, 12, 8);
    searchRow->addWidget(search_);
    column->addWidget(searchHolder);
    // Filtering works on the entries already loaded, so typing sends no request.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { filterRecipients(text); });

    auto* areaHolder = new QWidget(content);
    area_ = new QStackedLayout(areaHolder);
    loading_ = new QWidget(areaHolder);
    auto* loadingColumn = new QVBoxLayout(loading_);
    loadingColumn->addWidget(new LoadingIndicator(loading_), 0, Qt::AlignCenter);
    loading_->setMinimumHeight(120);
    empty_ = makeMemberPickerEmptyView();
    errorHolder_ = new QWidget(areaHolder);
    // The layout belongs to errorHolder_ from here on; render fetches it through layout() to put
    // the retry view in.
    new QVBoxLayout(errorHolder_);
    auto* scroll = new QScrollArea(areaHolder);
    scroll->setObjectName(QStringLiteral("recipientList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    listHolder_ = new QWidget;
    list_ = new QVBoxLayout(listHolder_);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(0);
    scroll->setWidget(listHolder_);
    // The order matters: render reaches the scroll area as widget 3, after loading at 0, empty at
    // 1 and error at 2. A view inserted before it would shift that index.
    area_->addWidget(loading_);
    area_->addWidget(empty_);
    area_->addWidget(errorHolder_);
    area_->addWidget(scroll);
    column->addWidget(areaHolder, 1);

    connect(close_, &QPushButton::clicked, this, [this] { closeCurrentRoute(this); });
    if (add_)
        connect(add_, &QPushButton::clicked, this,
                [this] { runGuarded(this, addRecipients(), QStringLiteral("add recipients")); });
    // Rendering before the load shows the loading view and disables the add button until entries
    // arrive.
    render();
    runGuarded(this, loadRecipients(false), QStringLiteral("notification recipients"));
}

// Only the read-write level counts. It decides on the add button once, in the constructor, and on
// the remove button each time an entry is built.
bool RecipientsDialog::mayWrite() const {
    return claim_.permissions.notifications == AccessLevel::readWrite;
}

QWidget* RecipientsDialog::areaView() const {
    return area_->currentWidget();
}

// The index counts the entries as shown, after the search, not as loaded. An index out of range
// gives null, and a pointer obtained here is good only until the next render.
QPushButton* RecipientsDialog::detailsButtonAt(int index) const {
    return index >= 0 && index < detailsButtons_.size() ? detailsButtons_.at(index) : nullptr;
}

// Follows the same index as detailsButtonAt, but gives null for every index when the user may not
// write, because no remove buttons are made then.
QPushButton* RecipientsDialog::removeButtonAt(int index) const {
    return index >= 0 && index < removeButtons_.size() ? removeButtons_.at(index) : nullptr;
}

// The first load starts from empty state and passes false. Retrying and reloading after an
// addition pass true, which clears the old entries and error so that the loading view returns.
// Only ApiException turns into the error view; other exceptions pass on to the caller.
QCoro::Task<void> RecipientsDialog::loadRecipients(bool reset) {
    if (reset) {
        all_.reset();
        shown_.clear();
        error_.reset();
        render();
    }
    auto fetching = useCases_.fetchAll(FundId(claim_.fundId), row_->id);
    std::optional<QList<RecipientRow>> loaded;
    try {
        auto guardedFetching = guarded(this, std::move(fetching));
        loaded = co_await std::move(guardedFetching);
    } catch (const ApiException& e) {
        // A copy on the heap, because the caught exception ends with this block while render needs
        // the error again whenever it rebuilds the view.
        error_ = std::make_shared<ApiException>(copyApiException(e));
        render();
        co_return;
    }
    // Without a value there is nothing to apply, so the coroutine ends before it touches a member.
    if (!loaded)
        co_return;
    all_ = std::move(*loaded);
    error_.reset();
    // Goes through the filter instead of straight to render, so a text typed while the load was
    // running takes effect at once.
    filterRecipients();
}

// Called with the new text by the search field and with nothing after a load or a removal, when
// the field's current text applies. The free function needs its namespace here, since this method
// hides it. Before any load the result is empty, and render shows the loading or error view
// instead of the empty one.
void RecipientsDialog::filterRecipients(const std::optional<QString>& text) {
    shown_ = all_ ? pelvora::filterRecipients(*all_, text.value_or(search_->text())) : QList<RecipientRow>{};
    render();
}

// Rebuilds the area from the state alone, so it can be called at any time after the constructor
// has made the widgets. The tests run in a fixed order: an error wins over everything, then
// missing entries mean loading, and only a loaded list with no match counts as empty.
void RecipientsDialog::render() {
    if (add_)
        add_->setEnabled(all_.has_value() && !error_);
    // These hold plain pointers to buttons inside the rows removed below, so they are emptied in
    // the same pass and filled again by entryRow.
    detailsButtons_.clear();
    removeButtons_.clear();
    // takeAt hands over the layout item but not its widget, so both are disposed of separately.
    // The closing stretch is an item without a widget.
    while (QLayoutItem* item = list_->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    if (error_) {
        // deleteLater matters here: the retry button's own click can lead to this point through
        // loadRecipients, and deleting its view at once would destroy it while its signal is still
        // being handled.
        for (QWidget* old : errorHolder_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            old->deleteLater();
        // The callback may be called after the dialog is gone; the guarded pointer is null then
        // and the retry does nothing.
        QPointer<RecipientsDialog> self(this);
        errorHolder_->layout()->addWidget(new ErrorRetryView(*error_, [self] {
            if (self)
                runGuarded(self, self->loadRecipients(true), QStringLiteral("notification recipients"));
        }));
        area_->setCurrentWidget(errorHolder_);
        return;
    }
    if (!all_) {
        area_->setCurrentWidget(loading_);
        return;
    }
    if (shown_.isEmpty()) {
        area_->setCurrentWidget(empty_);
        return;
    }
    for (int i = 0; i < shown_.size(); ++i) {
        // Dividers go between entries only, so three entries make six layout items: three rows,
        // two dividers and the stretch.
        if (i > 0) {
            auto* line = new QFrame(listHolder_);
            line->setFrameShape(QFrame::HLine);
            line->setFixedHeight(1);
            theme::setTextColour(line, theme::colors::divider);
            list_->addWidget(line);
        }
        list_->addWidget(entryRow(shown_.at(i)));
    }
    // Takes up the spare height so that a short list stays at the top.
    list_->addStretch(1);
    area_->setCurrentWidget(area_->widget(3));
}

// Builds one entry and also appends its buttons to the index lists, so it must be called once per
// shown entry and in shown order. The click handlers copy the entry, as the list it came from can
// be replaced while the row still exists.
QWidget* RecipientsDialog::entryRow(const RecipientRow& entry) {
    auto* row = new QWidget(listHolder_);
    row->setObjectName(QStringLiteral("R%1").arg(entry.recipientID));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 8, 16, 8);
    line->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new ElidedLinesLabel(recipientFullName(entry), row);
    name->setObjectName(QStringLiteral("recipientName"));
    texts->addWidget(name);
    QLabel* mobile = plainLabel(entry.mobile, theme::text::subtitle, row);
    mobile->setLayoutDirection(Qt::LeftToRight);
    mobile->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    texts->addWidget(mobile);
    // An unread entry gets no third line at all, so rows differ in height.
    if (entry.readAt) {
        auto* read = new QWidget(row);
        auto* readLine = new QHBoxLayout(read);
        readLine->setContentsMargins(0, 0, 0, 0);
        readLine->setSpacing(0);
        auto* check = new QLabel(read);
        check->setPixmap(makeIcon(Icon::check, 14, theme::color(theme::colors::success)).pixmap(14, 14));
        readLine->addWidget(check);
        theme::TextStyle green = theme::text::subtitle;
        green.color = theme::colors::success;
        QLabel* when = plainLabel(QStringLiteral("  ") + jalaliDateText(*entry.readAt, true), green, read);
        when->setObjectName(QStringLiteral("readAt"));
        readLine->addWidget(when);
        readLine->addStretch(1);
        texts->addWidget(read);
    }
    line->addLayout(texts, 1);
    QPushButton* details = recipientsTextButton(kit_texts::details, QStringLiteral("detailsButton"), row);
    QFont small = details->font();
    small.setPixelSize(12);
    details->setFont(small);
    connect(details, &QPushButton::clicked, this,
            [this, entry] { runGuarded(this, openDetails(entry), QStringLiteral("recipient details")); });
    line->addWidget(details);
    detailsButtons_ << details;
    if (mayWrite()) {
        QPushButton* remove = recipientsTextButton(entry.deletedBy ? ntx::removed : ntx::removeSpaced,
                                                   QStringLiteral("removeButton"), row);
        remove->setFont(small);
        theme::setTextColour(remove, theme::colors::warning);
        // A deleted entry keeps its row and its button, which then only states the fact and cannot
        // be pressed.
        remove->setEnabled(!entry.deletedBy);
        connect(remove, &QPushButton::clicked, this, [this, entry] {
            runGuarded(this, removeRecipient(entry), QStringLiteral("remove recipient"));
        });
        line->addWidget(remove);
        removeButtons_ << remove;
    }
    return row;
}

// Opens the member picker, whose confirmation sends the request itself, and afterwards brings this
// dialog up to date. The order is picker, then the counter event, then a full reload; the new
// entries are fetched rather than made up from the chosen members.
QCoro::Task<void> RecipientsDialog::addRecipients() {
    // The picker's filter needs the loaded entries to know whom to leave out.
    if (!all_ || error_)
        co_return;
    MemberPickerOptions options;
    options.title = ntx::addRecipient;
    options.fundId = claim_.fundId;
    options.members = members_;
    options.filter = recipientPickerFilter(*all_);
    options.single = false;
    options.offerAll = false;
    // Copied into locals so that the confirmation does not reach into this dialog while the picker
    // is open.
    const AddNotificationRecipientsUseCase add = useCases_.add;
    const FundId fundId(claim_.fundId);
    const qint64 notificationId = row_->id;
    const qint64 userId = userId_;
    options.confirmAction = [add, fundId, notificationId, userId](QWidget* context,
                                                                  QList<MemberBrief> chosen) {
        return addChosenRecipients(context, std::move(chosen), add, fundId, notificationId, userId);
    };
    const std::function<QWidget*()> build = [options] { return memberPickerDialog(options); };
    auto asking = showDialog<RecipientsPick>(this, build);
    auto guardedAsking = guardedRoute(this, std::move(asking));
    const std::optional<bool> userAmong = co_await std::move(guardedAsking);
    // No answer means that the picker did not finish an addition, so neither the event nor the
    // reload is due. An answer of false still means recipients were added, just not the signed-in
    // user.
    if (!userAmong)
        co_return;
    NotificationEventFacts facts;
    facts.userAmong = *userAmong;
    applyNotificationEvent(NotificationEvent::recipientsAdded, fund_.get(), row_.get(),
                           mayReadNotifications(claim_.permissions.notifications), facts);
    auto reloading = loadRecipients(true);
    co_await std::move(reloading);
}

// Asks first and lets the confirmation dialog run the request. After that the loaded entry is
// marked here without a new fetch, which keeps the search text and the list order. The entry is a
// value, since the row it came from may be rebuilt meanwhile.
QCoro::Task<void> RecipientsDialog::removeRecipient(RecipientRow entry) {
    if (entry.deletedBy)
        co_return;
    const DeleteNotificationRecipientUseCase remove = useCases_.remove;
    const FundId fundId(claim_.fundId);
    const qint64 notificationId = row_->id;
    ListActionDialogSetup dialog;
    dialog.type = DialogType::warning;
    dialog.title = ntx::deleteTitle;
    dialog.message = ntx::deleteForRecipient;
    dialog.confirmLabel = kit_texts::remove;
    dialog.action = [remove, fundId, notificationId, id = entry.recipientID] {
        return remove(fundId, notificationId, id);
    };
    auto asking = confirmListAction(this, std::move(dialog));
    auto guardedAsking = guarded(this, std::move(asking));
    const std::optional<bool> confirmed = co_await std::move(guardedAsking);
    // Both no answer and an answer of false leave the list as it was.
    if (!confirmed || !*confirmed)
        co_return;
    // The list is tested again because it may have been reset during the wait. Marking the entry
    // as deleted by the signed-in user is what makes the next render disable its button.
    if (all_)
        for (RecipientRow& loaded : *all_)
            if (loaded.recipientID == entry.recipientID)
                loaded.deletedBy = userId_;
    filterRecipients();
    // Removing somebody else does not touch the user's own unread state, so the event is sent only
    // for the user's own entry. Whether it had been read is taken from the copy made when the row
    // was built.
    if (entry.recipientID == userId_) {
        NotificationEventFacts facts;
        facts.userAmong = true;
        facts.removedWasRead = entry.readAt.has_value();
        applyNotificationEvent(NotificationEvent::recipientRemoved, fund_.get(), row_.get(),
                               mayReadNotifications(claim_.permissions.notifications), facts);
    }
}

// The details view is given copies and the shared row, nothing that points back to this dialog.
// Its answer is ignored, since nothing can be changed there.
QCoro::Task<void> RecipientsDialog::openDetails(RecipientRow entry) {
    const GetNotificationRecipientUseCase fetchOne = useCases_.fetchOne;
    const qint64 userId = userId_;
    const FundId fundId(claim_.fundId);
    const std::shared_ptr<NotificationListItem> row = row_;
    const std::function<QWidget*()> build = [fetchOne, userId, fundId, row, entry] {
        return new RecipientDetailsView(fetchOne, userId, fundId, row, entry);
    };
    auto showing = showAppDialog<bool>(this, build);
    co_await std::move(showing);
}

namespace {

// Turns a fetched delivery into one row of icon, label and text per detail line. The label decides
// icon and colour, and anything that is neither the creation nor the read label is drawn as a
// deletion.
QWidget* detailsBody(const RecipientNotification& delivery, const NotificationListItem& row, qint64 userId) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    const QList<RecipientDetailLine> lines = recipientDetailLines(delivery, row, userId);
    for (int i = 0; i < lines.size(); ++i) {
        const RecipientDetailLine& shown = lines.at(i);
        const QRgb tint = shown.label == ntx::created     ? theme::colors::brown
                          : shown.label == ntx::readLabel ? theme::colors::success
                                                          : theme::colors::warning;
        const Icon icon = shown.label == ntx::created     ? Icon::addCircle
                          : shown.label == ntx::readLabel ? Icon::visibility
                                                          : Icon::deleteOutline;
        auto* line = new QWidget(body);
        // A local layout despite its name; the notification is the parameter row.
        auto* row_ = new QHBoxLayout(line);
        row_->setContentsMargins(0, 0, 0, 0);
        row_->setSpacing(6);
        auto* mark = new QLabel(line);
        mark->setPixmap(makeIcon(icon, 18, theme::color(tint)).pixmap(18, 18));
        row_->addWidget(mark);
        theme::TextStyle labelStyle = theme::text::subtitle;
        labelStyle.color = theme::colors::hintText;
        QLabel* label = plainLabel(shown.label, labelStyle, line);
        QFont italic = label->font();
        italic.setItalic(true);
        label->setFont(italic);
        row_->addWidget(label);
        auto* text = new QLabel(line);
        // Numbered by position, not by kind: for a delivery that was deleted unread, detailLine1
        // is the deletion line.
        text->setObjectName(QStringLiteral("detailLine%1").arg(i));
        text->setTextFormat(Qt::PlainText);
        text->setFont(theme::text::body.font());
        // A right-to-left mark first: a line that starts with a time is still laid out from the right.
        text->setText(QChar(0x200F) + isolatedText(text->fontMetrics().elidedText(
                                          withoutBidiControls(shown.text), Qt::ElideRight, 380)));
        text->setToolTip(shown.text);
        row_->addWidget(text, 1);
        column->addWidget(line);
    }
    return body;
}

QWidget* detailsContent(GetNotificationRecipientUseCase fetchOne, qint64 userId, FundId fundId,
                        std::shared_ptr<NotificationListItem> row, const RecipientRow& entry) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    // Read before row is moved into the build function below, after which the pointer here is
    // empty.
    const qint64 notificationId = row->id;
    const qint64 recipientId = entry.recipientID;
    auto load = [fetchOne = std::move(fetchOne), fundId, notificationId, recipientId] {
        return fetchOne(fundId, notificationId, recipientId);
    };
    // Holds the shared row for as long as the loader keeps this function, because the creation
    // date may have to come from it.
    auto build = [row = std::move(row), userId](const RecipientNotification& delivery) -> QWidget* {
        return detailsBody(delivery, *row, userId);
    };
    column->addWidget(new FutureLoader<RecipientNotification>(
        load, build, nullptr, new LoadingDotsIndicator(theme::color(theme::colors::primary), 16, 1000)));
    return content;
}

} // namespace

// The mobile number serves as the title, so the dialog is identified before the delivery has been
// fetched. The entry supplies only that and the recipient's id; the lines come from the fresh
// delivery.
RecipientDetailsView::RecipientDetailsView(GetNotificationRecipientUseCase fetchOne, qint64 userId,
                                           FundId fundId, std::shared_ptr<NotificationListItem> row,
                                           RecipientRow entry, QWidget* parent)
    : AppDialog(DialogType::none, entry.mobile, parent) {
    setObjectName(QStringLiteral("recipientDetailsView"));
    setContent(detailsContent(std::move(fetchOne), userId, fundId, std::move(row), entry));
    auto* close = recipientsTextButton(kit_texts::close, QStringLiteral("closeButton"));
    setActions(close);
    setWidthRange(304, 560);
    connect(close, &QPushButton::clicked, this, [this] { closeCurrentRoute(this); });
}

} // namespace pelvora
