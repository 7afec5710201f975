/*
 * Lets the user look up a fund by its identifier and ask to join it. search() validates the field
 * and starts searchFundByIdentifier(), which ends with a fund in found_, a message in errorText_,
 * or neither. rebuild() derives the visible state from these two and searching_, so it has to
 * follow each change to them. The join button searches as long as no fund is held and sends the
 * request once there is one; a sent request closes the dialog with the resulting item.
 */
#include "features/funds/my_funds/find_fund_dialog.h"

#include "core/l10n/money_input.h"
#include "core/net/api_exception.h"
#include "model/funds/fund_validators.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/elements/cached_remote_image.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/report_api_error.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/forms/input_formatting.h"
#include "ui_kit/forms/server_text.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/busy_painting.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"
#include "ui_kit/style/widget_looks.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <any>

namespace pelvora {

namespace {

constexpr int identifierMaxLength = 31;
constexpr int contentWidth = 384;
constexpr int resultHeight = 72;
constexpr int notFound = 404;

// The progress line 2 high along the field's bottom edge while searching.
class SearchProgressLine : public QWidget {
public:
    explicit SearchProgressLine(QWidget* parent) : QWidget(parent), clock_(new BusyClock(this)) {
        setFixedHeight(theme::metrics::progressLineHeight);
    }
    void setRunning(bool running) {
        clock_->setRunning(running);
        // Repaints at once, so that stopping the clock also wipes the last drawn stretch of the
        // line.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!clock_->isRunning())
            return;
        QPainter painter(this);
        paintProgressLine(painter, rect(), theme::color(theme::colors::primary), clock_->phase());
    }

private:
    BusyClock* clock_;
};

} // namespace

// The content widget creates the join button in its constructor, and the button is then placed
// among the dialog's actions. The button's callbacks point back to the content, so the two belong
// to one dialog.
AppDialog* FindFundDialog::create(MyFundsServices services) {
    auto* content = new FindFundDialog(std::move(services));
    auto* dialog = new AppDialog(DialogType::none, QStringLiteral("یافتن صندوق"));
    dialog->setContent(content);
    dialog->setAnchorTop(true); // the result grows below the field
    auto* cancel = new QPushButton(kit_texts::cancel);
    setButtonKind(cancel, ButtonKind::text);
    QObject::connect(cancel, &QPushButton::clicked, content, [content] { closeCurrentRoute(content); });
    dialog->setActions(content->join_, cancel);
    return dialog;
}

FindFundDialog::FindFundDialog(MyFundsServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("findFundDialog"));
    // The smaller of the two widths, so the minimum cannot exceed the maximum set next.
    setMinimumWidth(std::min(contentWidth, theme::metrics::dialogMinWidth));
    setMaximumWidth(contentWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(0);

    edit_ = new QLineEdit;
    edit_->setObjectName(QStringLiteral("fundIdentifier"));
    // Persian digits and invisible marks are mapped and dropped before the length is held.
    attachInputFormatter(edit_, std::make_shared<const TypedCodeFormatter>(identifierMaxLength));
    edit_->setLayoutDirection(Qt::LeftToRight);
    edit_->setFont(theme::text::body.font());
    theme::setPlainDigitsFont(edit_);
    auto* fieldBox = new QWidget;
    auto* fieldRow = new QHBoxLayout(fieldBox);
    fieldRow->setContentsMargins(0, 0, 0, 0);
    fieldRow->setSpacing(4);
    searchButton_ = new QToolButton;
    searchButton_->setObjectName(QStringLiteral("searchButton"));
    searchButton_->setAutoRaise(true);
    searchButton_->setIcon(makeIcon(Icon::search, 24, theme::color(theme::colors::secondaryText)));
    searchButton_->setIconSize({24, 24});
    fieldRow->addWidget(edit_, 1);
    fieldRow->addWidget(searchButton_);
    field_ = new FormField(QStringLiteral("شناسه صندوق"), fieldBox);
    field_->setRequired(true);
    // Reads the text at the time of validation, so search() checks what is in the field at that
    // moment.
    field_->setValidator([this] { return validateFundIdentifier(edit_->text()); });
    column->addWidget(field_);
    auto* line = new SearchProgressLine(this);
    // Kept under a general type, as the line's class is local to this file; rebuild() casts it
    // back.
    progress_ = line;
    column->addWidget(progress_);

    resultBox_ = new QFrame;
    resultBox_->setObjectName(QStringLiteral("findFundResult"));
    // The fixed height keeps the box the same size for a message and for a fund; its two children,
    // text and fund row, are shown in turn by rebuild().
    resultBox_->setFixedHeight(resultHeight);
    resultBox_->setAttribute(Qt::WA_StyledBackground);
    theme::setBoxLook(resultBox_, {theme::colors::faintFill, 0, theme::metrics::dialogCornerRadius, true});
    auto* resultColumn = new QVBoxLayout(resultBox_);
    resultColumn->setContentsMargins(12, 12, 12, 12);
    resultText_ = new QLabel;
    resultText_->setObjectName(QStringLiteral("findFundError"));
    // Plain text, so that markup in a server message is shown as typed and not interpreted.
    resultText_->setTextFormat(Qt::PlainText);
    resultText_->setWordWrap(true);
    resultText_->setAlignment(Qt::AlignCenter);
    resultText_->setFont(theme::text::subtitle.font());
    theme::setTextColour(resultText_, theme::colors::secondaryText);
    resultColumn->addWidget(resultText_);
    resultFund_ = new QWidget;
    auto* fundRow = new QHBoxLayout(resultFund_);
    fundRow->setContentsMargins(0, 0, 0, 0);
    fundRow->setSpacing(12);
    resultName_ = new QLabel;
    resultName_->setObjectName(QStringLiteral("findFundName"));
    resultName_->setTextFormat(Qt::PlainText);
    resultName_->setWordWrap(true);
    // A wrapping label takes its direction from the text, and an isolated server text has none of its own.
    resultName_->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
    resultName_->setFont(theme::text::body.font());
    fundRow->addWidget(resultName_, 1);
    resultColumn->addWidget(resultFund_);
    column->addSpacing(8);
    column->addWidget(resultBox_);

    join_ = new AsyncTextButton(QStringLiteral("درخواست پیوستن"));
    join_->setObjectName(QStringLiteral("joinButton"));
    join_->setAction([this] { return sendJoinRequest(); });
    // Without a found fund, a press starts a search and returns false, so that press sends no
    // request. The user sees the fund first and presses again to join. During a search a press
    // does nothing.
    join_->setCanRun([this] {
        if (found_)
            return true;
        if (!searching_)
            search();
        return false;
    });

    connect(edit_, &QLineEdit::returnPressed, this, [this] { search(); });
    connect(searchButton_, &QToolButton::clicked, this, [this] { search(); });
    // Sets the opening state: no result box and no progress line.
    rebuild();
}

void FindFundDialog::search() {
    // One search at a time; an empty or malformed identifier stops at the field's validator and
    // leaves an earlier result in place.
    if (searching_ || !field_->validate())
        return;
    searching_ = true;
    errorText_.reset();
    found_.reset();
    // The old result is cleared and hidden before the call starts, so it cannot be joined while
    // the new search runs.
    rebuild();
    runGuarded(this, searchFundByIdentifier(edit_->text()), QStringLiteral("searchFundByIdentifier"));
}

// The identifier is taken by value, so it stays in the coroutine frame however the field changes
// during the wait.
QCoro::Task<void> FindFundDialog::searchFundByIdentifier(QString identifier) {
    try {
        auto finding = services_.findFundByIdentifier(identifier);
        auto guardedFinding = guarded(this, std::move(finding));
        std::optional<std::shared_ptr<Fund>> fund = co_await std::move(guardedFinding);
        // An empty answer from guarded ends the task here, with no member touched.
        if (!fund)
            co_return;
        (*fund)->identifier = identifier;
        found_ = std::move(*fund);
    } catch (const ApiException& error) {
        // A 404 is an ordinary answer to a search and its message goes in the result box. Other
        // API errors are reported outside it, and the box stays hidden.
        if (error.statusCode == notFound)
            errorText_ = error.message;
        else
            reportApiError(error, this);
    } catch (...) {
        // For any other exception the field and button are released first, then it goes on to the
        // caller; otherwise the dialog would remain in its searching state.
        searching_ = false;
        rebuild();
        throw;
    }
    searching_ = false;
    rebuild();
}

QCoro::Task<void> FindFundDialog::sendJoinRequest() {
    // Its own reference keeps the fund for the closing result, even if a new search resets found_
    // during the wait.
    const std::shared_ptr<Fund> fund = found_;
    if (!fund)
        co_return;
    auto sending = services_.requestToJoinFund(fund->identifier.value_or(QString()));
    auto guardedSending = guarded(this, std::move(sending));
    const std::optional<FundRequest> request = co_await std::move(guardedSending);
    if (!request)
        co_return;
    // The item is built from the server's answer together with the fund already at hand.
    closeWithResult(this, fundRequestItemFromRequest(*request, {.fund = fund}));
}

// The field takes the keyboard when the dialog opens.
void FindFundDialog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    edit_->setFocus(Qt::OtherFocusReason);
}

void FindFundDialog::rebuild() {
    // Has to be worked out before setEnabled() below: a field still disabled while searching_ is
    // already false means that a search has just ended. In the constructor's call the field is
    // enabled, so the focus is not taken there.
    const bool searchEnded = !searching_ && !edit_->isEnabled();
    edit_->setEnabled(!searching_);
    // Disabled while searching, the field lost the keyboard: it takes it back, so that typing goes on.
    if (searchEnded)
        edit_->setFocus(Qt::OtherFocusReason);
    searchButton_->setEnabled(!searching_);
    static_cast<SearchProgressLine*>(progress_)->setRunning(searching_);
    progress_->setVisible(searching_);
    // Hidden when there is neither a fund nor a message, which is also the case during a search.
    resultBox_->setVisible(found_ || errorText_);
    resultText_->setVisible(!found_ && errorText_);
    resultText_->setText(errorText_.value_or(QString()));
    resultFund_->setVisible(static_cast<bool>(found_));
    if (resultLogo_) {
        // Each call builds the logo anew. The old one is deleted later by the event loop, and the
        // pointer is cleared now so that the next call does not touch it.
        resultLogo_->deleteLater();
        resultLogo_ = nullptr;
    }
    if (found_) {
        setServerText(resultName_, found_->name);
        if (found_->logoURL) {
            auto* logo = new CachedRemoteImage(found_->logoURL, found_->logoBytes, {}, {}, services_.logos);
            // 72 - 24 = 48, the height left between the box's margins of 12 above and below.
            logo->setFixedSize(resultHeight - 24, resultHeight - 24);
            static_cast<QHBoxLayout*>(resultFund_->layout())->insertWidget(0, logo);
            resultLogo_ = logo;
        }
    }
    // The result box comes and goes, so the content takes its new size and the surrounding dialog
    // is told to lay itself out again.
    adjustSize();
    if (QWidget* dialog = parentWidget())
        dialog->updateGeometry();
}

} // namespace pelvora
