/*
 * Takes a member's report out of the program in one of three ways chosen from a menu: an SMS link,
 * text on the clipboard, or a picture handed to the system. The menu entry's action runs the
 * chosen way. The text and the picture first go through loadMemberReport, which may ask the user
 * about an outdated copy; the SMS is made from the list row alone and sends no request. In the
 * ways' results, true means carried out and none means given up. Each coroutine of the sheet holds
 * a shared pointer to it, so the sheet must already belong to a std::shared_ptr when one is
 * called.
 */
#include "reports/member_report/member_report_share.h"

#include "api/members/member_use_cases.h"
#include "api/rest/api_url.h"
#include "core/base/di_container.h"
#include "core/l10n/persian_text.h"
#include "core/net/api_exception.h"
#include "core/platform/url_opener.h"
#include "reports/member_report/member_report_formatter.h"
#include "reports/member_report/member_report_texts.h"
#include "reports/member_report/report_picture_folder.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/dialogs/menu_dialog.h"
#include "ui_kit/dialogs/save_file.h"
#include "ui_kit/feedback/clipboard_copy.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <any>

namespace pelvora {

namespace texts = member_report_texts;

MemberReportShareDeps MemberReportShareDeps::fromContainer() {
    DiContainer& c = DiContainer::instance();
    MemberReportShareDeps deps;
    const std::shared_ptr<GetMemberReportUseCase> report = c.get<GetMemberReportUseCase>();
    // The lambda holds the use case's shared pointer, so the call stays usable for as long as a
    // copy of these dependencies exists.
    deps.getMemberReport = [report](FundId fundId, qint64 memberId) { return (*report)(fundId, memberId); };
    deps.formatter = c.get<MemberReportFormatter>();
    deps.opener = c.get<UrlOpener>();
    deps.pictures = c.get<ReportPictureFolder>();
    return deps;
}

// The screen is held as a QPointer that turns null when the widget is destroyed; closed() counts
// that as closed too.
MemberReportShareSheet::MemberReportShareSheet(MemberReportShareDeps deps, MemberReportSubject subject,
                                               QWidget* screen)
    : deps_(std::move(deps)), subject_(std::move(subject)), screen_(screen) {}

QString memberReportSmsLink(const MemberListItem& row, const QString& body) {
    // A row without a user gives "sms:?body=...", a link with an empty recipient.
    const QString recipient = row.user ? localPhoneText(row.user->mobile) : QString();
    return QStringLiteral("sms:") + recipient + QStringLiteral("?body=") + encodeQueryValue(body);
}

QString staleReportText(const QString& message) {
    if (message.isEmpty())
        return texts::maybeStale;
    // "Not connected." and "Not connected" both lead to "Not connected. " before the added
    // sentence.
    const QString joint = message.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". ");
    return message + joint + texts::maybeStale;
}

QWidget* staleReportDialog(const QString& message) {
    // A button with a choice closes the dialog with that value; cancel has none and closes it
    // without a value, which loadMemberReport receives as an empty optional. The std::any must
    // hold exactly StaleReportChoice, the type showAppDialog is asked for there.
    const auto button = [](const QString& text, std::optional<StaleReportChoice> choice, ButtonKind kind) {
        auto* b = new QPushButton(text);
        setButtonKind(b, kind);
        QObject::connect(b, &QPushButton::clicked, b, [b, choice] {
            if (choice)
                closeCurrentRouteWith(b, std::any(*choice));
            else
                closeCurrentRoute(b);
        });
        return b;
    };
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("staleReportIcon"));
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(iconPixmap(Icon::error, theme::metrics::titleBarIcon, Qt::white));
    auto* dialog = new AppDialog(DialogType::warning);
    dialog->setTitleView(icon);
    dialog->setContent(staleReportText(message));
    // In reading order: share, cancel, retry.
    QPushButton* share = button(texts::share, StaleReportChoice::share, ButtonKind::text);
    share->setObjectName(QStringLiteral("staleShareButton"));
    QPushButton* cancel = button(kit_texts::cancel, std::nullopt, ButtonKind::text);
    cancel->setObjectName(QStringLiteral("staleCancelButton"));
    QPushButton* retry = button(kit_texts::retry, StaleReportChoice::retry, ButtonKind::text);
    retry->setObjectName(QStringLiteral("staleRetryButton"));
    dialog->setActions(retry, cancel, share);
    dialog->setObjectName(QStringLiteral("staleReportDialog"));
    return dialog;
}

// Each round of the loop makes one request. Success returns the fresh report; a failure with a
// cached copy asks the user, and then retry starts another round, share returns the copy and
// cancel returns none.
QCoro::Task<std::optional<MemberReport>> MemberReportShareSheet::loadMemberReport() {
    auto self = shared_from_this();
    const FundPermissions& access = subject_.permissions;
    // With access.all set the request is made even when both levels are none.
    if (access.deposits == AccessLevel::none && access.loans == AccessLevel::none && !access.all)
        co_return makeEmptyMemberReport();
    while (true) {
        // These carry the failure out of the catch block, because co_await is not allowed inside a
        // handler. Declared within the loop, they start empty in each round.
        std::optional<MemberReport> stale;
        QString message;
        try {
            auto fetching = deps_.getMemberReport(FundId(subject_.row.fundID), subject_.row.id);
            MemberReport report = co_await std::move(fetching);
            co_return report;
        } catch (const ApiException& e) {
            // The pointer form of any_cast gives null for an empty or differently typed value
            // instead of throwing, so the bare throw passes on the original ApiException.
            const auto* cached = std::any_cast<MemberReport>(&e.cached);
            if (!cached)
                throw;
            stale = *cached;
            message = e.message;
        }
        // The menu or the screen may have gone while the request ran; no question is asked then.
        if (closed())
            co_return std::nullopt;
        const std::function<QWidget*()> build = [message] { return staleReportDialog(message); };
        auto asking = showAppDialog<StaleReportChoice>(screen_.data(), build);
        const std::optional<StaleReportChoice> choice = co_await std::move(asking);
        if (!choice)
            co_return std::nullopt;
        // The only choice left after this is retry, which goes back to the request.
        if (*choice == StaleReportChoice::share)
            co_return stale;
    }
}

// Returns true on both paths: when the link opens, and when the text is put on the clipboard
// because it could not be opened.
QCoro::Task<std::optional<bool>> MemberReportShareSheet::sendMemberReportSms() {
    auto self = shared_from_this();
    const QString body = deps_.formatter->memberReportShortText(subject_.fundName, subject_.row);
    // The body is already percent-encoded, so the link is parsed as encoded text. StrictMode turns
    // a malformed link into an invalid QUrl instead of correcting it.
    const QUrl link = QUrl::fromEncoded(memberReportSmsLink(subject_.row, body).toUtf8(), QUrl::StrictMode);
    if (deps_.opener && deps_.opener->canOpenUrl(link) && openExternalUrl(*deps_.opener, link))
        co_return true;
    copyTextToClipboard(body, screen_.data());
    co_return true;
}

QCoro::Task<std::optional<bool>> MemberReportShareSheet::copyMemberReportText() {
    auto self = shared_from_this();
    auto loading = loadMemberReport();
    const std::optional<MemberReport> report = co_await std::move(loading);
    // None stands for a cancelled dialog as well as for a sheet closed during loading; nothing is
    // copied in either case.
    if (!report)
        co_return std::nullopt;
    copyTextToClipboard(deps_.formatter->memberReportText(subject_.fundName, subject_.row, *report),
                        screen_.data());
    co_return true;
}

QCoro::Task<std::optional<bool>> MemberReportShareSheet::shareMemberReportImage() {
    auto self = shared_from_this();
    auto loading = loadMemberReport();
    const std::optional<MemberReport> report = co_await std::move(loading);
    if (!report || closed())
        co_return std::nullopt;
    const QByteArray png =
        deps_.formatter->buildMemberReportImage(subject_.fundName, subject_.logo, subject_.row, *report);
    if (closed())
        co_return std::nullopt;
    // A failed write throws to whoever awaits this task. The save dialog below is reached only
    // with a picture that was written but not opened.
    const QString path = deps_.pictures->writePicture(png);
    if (deps_.opener && openFileWithSystem(*deps_.opener, path))
        co_return true;
    // No viewer of pictures on this desktop: the picture is saved where the user chooses.
    SaveFileJob job;
    job.suggestedName = QStringLiteral("pelvora_member_report.png");
    job.suffix = QStringLiteral("png");
    // The job gets its own reference to the bytes; QByteArray shares its data, so the picture
    // itself is not duplicated.
    job.bytes = [png] { return readyFileBytes(png); };
    job.savedText = QStringLiteral("تصویر گزارش ذخیره شد.");
    // A folder that cannot be written is the user's to change, not a fault to report.
    job.ownMessage = [](const std::exception_ptr& failure) {
        // The optional returned here is always filled: with the specific text if
        // fileNotWrittenText has one, otherwise with the general one.
        return std::optional<QString>(fileNotWrittenText(failure).value_or(fileNotSavedText));
    };
    const SaveFilePlatform platform = SaveFilePlatform::system(
        {QStringLiteral("ذخیره تصویر گزارش"), QStringLiteral("تصویر PNG"), QStringLiteral("png")});
    auto saving = saveFileAs(screen_.data(), platform, std::move(job));
    const std::optional<QString> saved = co_await std::move(saving);
    if (!saved || closed())
        co_return std::nullopt;
    co_return true;
}

QCoro::Task<std::optional<bool>> MemberReportShareSheet::show() {
    auto self = shared_from_this();
    // Builds a menu entry from a member function. The action captures self, so the sheet lives at
    // least as long as the entries do.
    const auto way = [self](Icon icon, const QString& title,
                            QCoro::Task<std::optional<bool>> (MemberReportShareSheet::*run)()) {
        TypedMenuItem<bool> item;
        item.item.icon = icon;
        item.item.title = title;
        item.action = [self, run] { return ((*self).*run)(); };
        return TypedMenuEntry<bool>(item);
    };
    QList<TypedMenuEntry<bool>> entries{
        way(Icon::sms, texts::bySms, &MemberReportShareSheet::sendMemberReportSms),
        way(Icon::contentCopy, texts::asText, &MemberReportShareSheet::copyMemberReportText),
        way(Icon::insertDriveFile, texts::asPicture, &MemberReportShareSheet::shareMemberReportImage)};
    auto choosing = chooseFromMenu<bool>(screen_.data(), texts::shareTitle, std::move(entries));
    std::optional<bool> result = co_await std::move(choosing);
    // From here closed() is true, so a way still waiting for its report stops at its next check
    // instead of opening a dialog after the menu has gone.
    markClosed();
    co_return result;
}

QCoro::Task<void> openMemberReportSheet(QWidget* screen, MemberReportSubject subject) {
    // The sheet has to be made by make_shared: show() calls shared_from_this, which throws
    // std::bad_weak_ptr for an object without a shared owner.
    auto sheet = std::make_shared<MemberReportShareSheet>(MemberReportShareDeps::fromContainer(),
                                                          std::move(subject), screen);
    auto showing = sheet->show();
    co_await std::move(showing);
}

} // namespace pelvora
