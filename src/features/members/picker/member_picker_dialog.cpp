/*
 * Lets the user search a fund's members and pick one or several, in a dialog that either closes
 * with the pick or runs a given confirm action. The choices, search text, errors and busy flag
 * live in state_; input changes it first, and render or renderButtons then bring the widgets in
 * line with it. loadMembers streams member lists into that state, and a generation counter
 * silences an older load once a newer one starts. The pick travels as the result of the closed
 * dialog to the coroutine that opened it, so the result type used for closing must match the one
 * used for opening.
 */
#include "features/members/picker/member_picker_dialog.h"

#include "features/members/lists/member_list_rows.h"
#include "ui_kit/accessibility/accessible_texts.h"
#include "ui_kit/elements/record_views.h"
#include "ui_kit/elements/ribbon.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/error_retry_view.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/loading_views.h"
#include "ui_kit/feedback/report_api_error.h"
#include "ui_kit/forms/typed_length_limit.h"
#include "ui_kit/lists/expandable_list_row.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/lists/paged_rows_view.h"
#include "ui_kit/lists/whole_list_model.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"
#include "ui_kit/style/widget_looks.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <any>

namespace pelvora {

namespace {

constexpr int memberSearchMaxLength = 62;
constexpr int memberPickerMaxWidth = 384;
constexpr int memberPickerMaxHeight = 576;
constexpr int memberBadgeBusyAlpha = 115; // 45 % of 255

// Keeps an error beyond its catch block. Copying everything as a plain ApiException would lose the
// derived type, so UnauthorizedException is tested first and copied as itself, and later readers
// can still recognise it.
std::shared_ptr<const ApiException> keepMemberStreamError(const ApiException& e) {
    if (const auto* unauthorized = dynamic_cast<const UnauthorizedException*>(&e))
        return std::make_shared<UnauthorizedException>(*unauthorized);
    return std::make_shared<ApiException>(copyApiException(e));
}

// Dimming replaces only the alpha: 0xFF3366CC becomes 0x733366CC, as 115 is 0x73. An undimmed
// colour is returned unchanged.
QRgb memberBadgeColor(QRgb color, bool dimmed) {
    return dimmed ? qRgba(qRed(color), qGreen(color), qBlue(color), memberBadgeBusyAlpha) : color;
}

} // namespace

// The view is created without a parent; addWidget makes it a child of this widget, which then owns
// it.
PickerErrorView::PickerErrorView(const ApiException& error, std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent), view_(new ErrorRetryView(error, std::move(onRetry))) {
    setObjectName(QStringLiteral("pickerErrorView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(view_);
}

QAbstractButton* PickerErrorView::button() const {
    return view_->button();
}

QWidget* makeMemberPickerEmptyView() {
    auto* view = new EmptyResultView;
    view->setObjectName(QStringLiteral("memberPickerEmptyView"));
    return view;
}

// Centres a view while there is room and scrolls it when there is not: the body grows with the
// scroll area, and the equal stretches share the spare height. The result has no parent yet, so
// the caller must put it into a layout.
QWidget* pickerScrollBody(QWidget* view) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("pickerScrollBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(32, 16, 32, 16);
    column->addStretch();
    column->addWidget(view);
    column->addStretch();
    scroll->setWidget(body);
    theme::setClearScrollLook(scroll);
    return scroll;
}

// Builds the widgets, draws the state as it is before a reply, then starts loading. watch_ and
// state_ are initialised from options_, not from the moved parameter, so options_ must stay
// declared ahead of them in the class.
MemberPicker::MemberPicker(MemberPickerOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), watch_(options_.members.watchSummary),
      state_(options_.initialChoice, options_.single) {
    setObjectName(QStringLiteral("memberPicker"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("searchField"));
    search_->setPlaceholderText(list_texts::search);
    setAccessibleTexts(search_, list_texts::search);
    search_->setFrame(false);
    search_->setTextMargins(16, 10, 16, 10);
    setTypedLengthLimit(search_, memberSearchMaxLength);
    QAction* clear = search_->addAction(makeIcon(Icon::clear, 20, theme::color(theme::colors::secondaryText)),
                                        QLineEdit::TrailingPosition);
    clear->setObjectName(QStringLiteral("searchClear"));
    clear->setVisible(false);
    // Clearing changes the field's text, so it takes the same textChanged path as typing.
    connect(clear, &QAction::triggered, this, [this] { setSearchText(QString()); });
    connect(search_, &QLineEdit::textChanged, this, [this, clear](const QString& text) {
        clear->setVisible(!text.isEmpty());
        state_.setSearchText(text);
        render(true);
    });
    column->addWidget(search_);
    search_->installEventFilter(this);

    progress_ = new ProgressLine(this);
    column->addWidget(progress_);

    auto* area = new QWidget(this);
    area_ = new QStackedLayout(area);
    loading_ = new QWidget(area);
    auto* loadingColumn = new QVBoxLayout(loading_);
    loadingColumn->addWidget(new LoadingIndicator(loading_), 0, Qt::AlignCenter);
    // render switches between the pages of this layout. The error page is not added here, because
    // it is built only when an error comes.
    area_->addWidget(loading_);
    empty_ = pickerScrollBody(makeMemberPickerEmptyView());
    area_->addWidget(empty_);
    rows_ = new WholeListModel(this);
    rows_->setWide(false);
    list_ = new PagedRowsView(area);
    list_->setObjectName(options_.single ? QStringLiteral("memberRadioList")
                                         : QStringLiteral("memberCheckboxList"));
    setAccessibleTexts(list_, options_.title); // its rows read under the picker's title
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setFrameShape(QFrame::NoFrame);
    auto* delegate = new ExpandableListRow(list_);
    delegate->setWide(false);
    list_->setRowDelegate(delegate);
    list_->setModel(rows_);
    connect(list_, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { tapRow(index.row()); });
    area_->addWidget(list_);
    list_->installEventFilter(this);
    list_->setProperty("currentRowShown", true); // the arrows in the search field move it
    column->addWidget(area, 1);

    // With a confirm action the button runs it itself and reports through busyChanged; without one
    // a plain button calls confirm(), which closes with the pick.
    if (options_.confirmAction) {
        auto* button = new AsyncTextButton(kit_texts::confirm);
        connect(button, &AsyncActionButton::busyChanged, this, [this](bool busy) { setBusy(busy); });
        confirm_ = button;
    } else {
        auto* button = new QPushButton(kit_texts::confirm);
        setButtonKind(button, ButtonKind::text);
        connect(button, &QPushButton::clicked, this, [this] { confirm(); });
        confirm_ = button;
    }
    confirm_->setObjectName(QStringLiteral("pickerConfirm"));
    cancel_ = new QPushButton(kit_texts::cancel);
    cancel_->setObjectName(QStringLiteral("pickerCancel"));
    setButtonKind(cancel_, ButtonKind::text);
    connect(cancel_, &QAbstractButton::clicked, this, [this] { closeCurrentRoute(this); });
    // The buttons live in the dialog's action row; until the dialog takes them they die with the picker.
    confirm_->setParent(this);
    cancel_->setParent(this);
    confirm_->hide();
    cancel_->hide();

    // Ticking all needs a picker of several. Otherwise the control is not made, which is why
    // renderButtons and the dialog test their pointers first.
    if (options_.offerAll && !options_.single) {
        allControl_ = new QWidget(this);
        allControl_->setObjectName(QStringLiteral("allMembersControl"));
        auto* row = new QHBoxLayout(allControl_);
        row->setContentsMargins(8, 0, 8, 0);
        allBox_ = new QCheckBox(member_picker_texts::all, allControl_);
        allBox_->setObjectName(QStringLiteral("allMembersBox"));
        QFont small = allBox_->font();
        // 14 * 0.85 is 11.9, which rounds to 12 pixels.
        small.setPixelSize(qRound(14 * 0.85));
        allBox_->setFont(small);
        row->addWidget(allBox_);
        // clicked comes from the user's action and not from setChecked, so renderButtons can set
        // the box without coming back here; toggled would fire for both.
        connect(allBox_, &QCheckBox::clicked, this, [this] { toggleAllMembers(); });
        allControl_->hide();
    }

    // Has to come before the load, since loadMembers(false) draws nothing until a list arrives or
    // the stream ends.
    render(true);
    runGuarded(this, loadMembers(false), QStringLiteral("member picker"));
}

QSize MemberPicker::sizeHint() const {
    return {memberPickerMaxWidth, memberPickerMaxHeight};
}

QWidget* MemberPicker::areaView() const {
    return area_->currentWidget();
}

ListRowContent MemberPicker::memberRow(const MemberBrief& member) const {
    ListRowContent row;
    // Made from the member's id and not the row number: member 42 is M42 wherever a search moves
    // it.
    row.key = QStringLiteral("M%1").arg(member.id);
    const bool chosen = state_.isChosen(member);
    row.mark = options_.single ? (chosen ? RowMark::radioChecked : RowMark::radio)
                               : (chosen ? RowMark::boxChecked : RowMark::box);
    RowCell name(memberFullName(member));
    name.maxLines = 2;
    if (const std::optional<QString> role = roleTitle(member.permissions))
        name.pills = {
            {*role, theme::colors::white, memberBadgeColor(roleColor(*role).rgba(), state_.busy()), 12}};
    RowCell number(member_picker_texts::membershipNumber + QLatin1Char(' ') +
                       QString::number(member.membershipNumber),
                   theme::text::subtitle);
    number.maxLines = 2;
    row.cells = {name, number};
    if (member.withdrawalDate)
        row.tint = withdrawnRowTint;
    return row;
}

// Shows the page that fits state_ and, on request, sets the rows anew. Pass true whenever the
// shown members may have changed: the model fetches a row by its index in shown(), so its count
// must match that list.
void MemberPicker::render(bool rowsChanged) {
    const MemberPickerArea area = state_.area();
    // Dropping the page here makes the next error build a view with its own content. deleteLater
    // is needed because the page's retry button can lead here while its click is still being
    // handled.
    if (area != MemberPickerArea::error && errorBody_) {
        area_->removeWidget(errorBody_);
        errorBody_->deleteLater();
        errorBody_ = nullptr;
        errorView_ = nullptr;
    }
    switch (area) {
    case MemberPickerArea::loading:
        area_->setCurrentWidget(loading_);
        break;
    case MemberPickerArea::error:
        // A page already up is kept, so drawing again during the same error does not replace the
        // retry button.
        if (!errorBody_) {
            auto* view = new PickerErrorView(*state_.error(), [this] {
                runGuarded(this, loadMembers(true), QStringLiteral("member picker"));
            });
            errorView_ = view;
            errorBody_ = pickerScrollBody(view);
            area_->addWidget(errorBody_);
        }
        area_->setCurrentWidget(errorBody_);
        break;
    case MemberPickerArea::empty:
        area_->setCurrentWidget(empty_);
        break;
    case MemberPickerArea::list:
        area_->setCurrentWidget(list_);
        break;
    }
    if (rowsChanged)
        rows_->setRows(int(state_.shown().size()),
                       [this](int row, bool) { return memberRow(state_.shown().at(row)); });
    progress_->setRunning(state_.showsProgressLine());
    renderButtons();
}

// An async button is switched by giving it an action or taking it away, a plain one by setEnabled.
// A busy async button is not given a new action.
void MemberPicker::renderButtons() {
    if (auto* async = qobject_cast<AsyncActionButton*>(confirm_)) {
        if (!state_.canConfirm()) {
            async->setAction({});
        } else if (!async->isBusy()) {
            // The button keeps a copy of this action while it runs, so its captures outlive the picker.
            QPointer<MemberPicker> self(this);
            auto action = options_.confirmAction;
            async->setAction([self, action]() -> QCoro::Task<void> {
                if (!self)
                    co_return;
                // Read when the action runs and not when it was set, so choices made in between
                // count.
                QList<MemberBrief> chosen = self->state_.chosen();
                auto running = action(self.data(), std::move(chosen));
                co_await std::move(running);
            });
        }
    } else {
        confirm_->setEnabled(state_.canConfirm());
    }
    if (allBox_) {
        allBox_->setChecked(state_.allChosen());
        allBox_->setEnabled(state_.canToggleAll());
    }
}

// Tapping ticks or unticks a row among several, but in a single choice it only ever chooses, so
// tapping the chosen row keeps it. Taps outside the rows or while busy are ignored.
void MemberPicker::tapRow(int row) {
    if (row < 0 || row >= state_.shown().size() || state_.busy())
        return;
    // A copy, so the member stays valid while choose() changes the state.
    const MemberBrief member = state_.shown().at(row);
    const bool wasChosen = state_.isChosen(member);
    state_.choose(member, options_.single ? true : !wasChosen);
    if (options_.single)
        rows_->restyleRows(); // the former choice loses its mark
    else
        rows_->refreshRow(row);
    renderButtons();
}

// setText emits textChanged only when the text differs, so an equal text is applied to the state
// directly; either way the rows are drawn anew.
void MemberPicker::setSearchText(const QString& text) {
    if (search_->text() != text)
        search_->setText(text); // textChanged applies the search
    else {
        state_.setSearchText(text);
        render(true);
    }
}

void MemberPicker::toggleAllMembers() {
    state_.toggleAllMembers();
    // The same members stay listed and only their marks change, so restyling is enough and the
    // rows need not be set again.
    rows_->restyleRows();
    renderButtons();
}

// Lets the search field and the list share the keyboard: Enter picks from either, arrow and page
// keys pressed in the field move the list, and letters typed in the list go to the field.
// Returning true keeps the event from the widget that first received it.
bool MemberPicker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || (watched != search_ && watched != list_))
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter on the number pad arrives with the keypad modifier and would otherwise fail the
    // NoModifier test.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool enter =
        (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
    if (enter) {
        pressEnter();
        return true;
    }
    if (watched == search_) {
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // On the loading, empty and error pages there is no list to move, so the keys stay
            // with the field.
            if (area_->currentWidget() == list_) {
                // The event passes through this filter again, now for list_. An arrow carries no
                // printable text, so it falls through to the list's own handling.
                QCoreApplication::sendEvent(list_, event);
                return true;
            }
            break;
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }
    // A letter typed in the list is a search.
    const QString text = key->text();
    // A space does not start a search, and combinations such as Ctrl+A stay with the list. Shift
    // is not ruled out, so capital letters search too.
    if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace() &&
        !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        // With the focus moved, the letters that follow go straight to the field. This focus
        // reason does not select the field's text as Tab would, so the letter does not overwrite
        // an earlier search for that reason.
        search_->setFocus(Qt::OtherFocusReason);
        QCoreApplication::sendEvent(search_, event);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MemberPicker::pressEnter() {
    // The current row, or the first one found, is the choice of one member, and of several when none is
    // ticked yet.
    const QModelIndex current = list_->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    // With two members ticked in a picker of several, Enter leaves them as they are and only
    // confirms; with none ticked and no current row, it ticks row 0 first.
    const bool choose = options_.single ? true : state_.chosen().isEmpty();
    if (choose && area_->currentWidget() == list_ && row < state_.shown().size() &&
        !state_.isChosen(state_.shown().at(row)))
        tapRow(row);
    // Checked after tapRow, whose renderButtons may just have enabled the button, so a single
    // Enter can both pick and confirm.
    if (confirm_->isEnabled())
        confirm_->click();
}

// Serves the plain button only; with a confirmAction the button's own action takes over and this
// does nothing.
void MemberPicker::confirm() {
    if (!state_.canConfirm() || options_.confirmAction)
        return;
    // first() needs a choice to exist, and canConfirm() above is what this relies on for that.
    if (options_.single) {
        closeWithResultOf<SingleMemberPick>(this, state_.chosen().first());
        return;
    }
    // Told separately and before closing, because the result lists the chosen members without
    // saying whether they were all.
    if (options_.onAllChosen)
        options_.onAllChosen(state_.allChosen());
    closeWithResultOf<SeveralMembersPick>(this, state_.chosen());
}

// The rows are restyled as well, since their role badges are dimmed while busy.
void MemberPicker::setBusy(bool busy) {
    state_.setBusy(busy);
    rows_->restyleRows();
    renderButtons();
}

// Each call takes the next generation, and code that resumes later compares its own number. If
// load 1 is still running when a retry starts load 2, generation_ is 2, and whatever load 1
// delivers is dropped. With fromScratch the state is restarted and drawn before the new request.
QCoro::Task<void> MemberPicker::loadMembers(bool fromScratch) {
    QPointer<MemberPicker> self(this);
    const int generation = ++generation_;
    if (fromScratch) {
        state_.restart();
        render(true);
    }
    // Without a source, an empty list is taken as the complete reply.
    if (!watch_) {
        state_.receive({});
        state_.markStreamDone();
        render(true);
        co_return;
    }
    const MemberSummaryWatch watch = watch_;
    // The listener can be called after the picker is gone, so it holds a QPointer and tests it
    // before reading a member.
    const StreamListener<QList<MemberBrief>> listener = [self, generation](QList<MemberBrief> list) {
        // Read to the end in any case: the fresh reply still refreshes the cache.
        if (!self || self->generation_ != generation)
            return true;
        self->state_.receive(std::move(list));
        self->render(true);
        return true;
    };
    try {
        auto stream = watch(FundId(options_.fundId), options_.filter, listener);
        auto guardedStream = guarded(this, std::move(stream));
        // On a false result the coroutine ends without touching the picker again.
        if (!co_await std::move(guardedStream))
            co_return;
    } catch (const ApiException& e) {
        if (generation_ != generation)
            co_return;
        // The state gets the kept copy, because e ends with this catch block. fail() also decides
        // whether the error is reported besides being drawn.
        if (state_.fail(keepMemberStreamError(e)))
            reportApiError(e, this);
        render(false);
        co_return;
    }
    if (generation_ != generation)
        co_return;
    // The rows were set when their list arrived; the end of the stream leaves them as they are, so
    // render(false) is enough.
    state_.markStreamDone();
    render(false);
}

// The title is read for the base before the body moves options into the picker. The picker makes
// the buttons hidden, and this dialog shows them and takes them into its action row.
MemberPickerDialog::MemberPickerDialog(MemberPickerOptions options)
    : AppDialog(DialogType::none, options.title) {
    setObjectName(QStringLiteral("memberPickerDialog"));
    auto* picker = new MemberPicker(std::move(options));
    // The picker's list and its error and empty pages scroll by themselves, so the dialog adds no
    // scrolling of its own.
    setScrollable(false);
    setContentInsets(QMargins());
    setContent(picker);
    setDividerAboveActions(true);
    setWidthRange(theme::metrics::dialogMinWidth, memberPickerMaxWidth);
    setMaxHeight(memberPickerMaxHeight);
    picker->confirmButton()->show();
    picker->cancelButton()->show();
    QWidget* all = picker->allControl();
    if (all)
        all->show();
    setActions(picker->confirmButton(), picker->cancelButton(), all);
}

MemberPicker* MemberPickerDialog::picker() const {
    return findChild<MemberPicker*>();
}

AppDialog* memberPickerDialog(MemberPickerOptions options) {
    return new MemberPickerDialog(std::move(options));
}

// Sets the single mode whatever the caller passed, because confirm() closes with a
// SingleMemberPick only in that mode, and the dialog is awaited with that type.
QCoro::Task<std::optional<MemberBrief>> pickMemberForField(const QWidget* context,
                                                           MemberPickerOptions options) {
    options.single = true;
    options.offerAll = false;
    options.onAllChosen = {};
    // The builder owns the options and passes on a copy, so it does not depend on this function's
    // parameter and can be called again.
    auto builder = [options = std::move(options)]() -> QWidget* { return memberPickerDialog(options); };
    auto opened = showDialog<SingleMemberPick>(context, builder);
    co_return co_await std::move(opened);
}

// The counterpart for several members; offerAll and onAllChosen stay as the caller set them, since
// both have a meaning here.
QCoro::Task<std::optional<QList<MemberBrief>>> pickMembersForField(const QWidget* context,
                                                                   MemberPickerOptions options) {
    options.single = false;
    auto builder = [options = std::move(options)]() -> QWidget* { return memberPickerDialog(options); };
    auto opened = showDialog<SeveralMembersPick>(context, builder);
    co_return co_await std::move(opened);
}

} // namespace pelvora
