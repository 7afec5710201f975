/*
 * Holds the shared behaviour of the member lists: it loads statistics for the current filter,
 * builds row menus and dialling, and runs the delete, form and search dialogs as coroutines. The
 * filter in filter_ drives the statistics query, the choice of search dialog and the form's
 * withdrawn flag, so a change goes through setFilter, which stores it before telling the base.
 * Methods that take a row index check it against rows() first and do nothing, or return an empty
 * value, when it is out of range. Where a dialog may stay open for long, the row is found again by
 * member id rather than by its old index.
 */
#include "features/members/lists/member_list_base.h"

#include "core/base/di_container.h"
#include "core/l10n/persian_text.h"
#include "core/platform/url_opener.h"
#include "features/lists/list_action_dialog.h"
#include "features/members/form/member_form_routes.h"
#include "features/members/member_texts.h"
#include "ui_kit/feedback/clipboard_copy.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/message_host.h"

#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace pelvora {

namespace {

const QString invitedTitle = QStringLiteral("کاربر دعوت شد");

// The invited dialog, not awaited by the list.
QCoro::Task<void> tellInvited(QPointer<QWidget> context, ListActionDialogSetup setup) {
    // The setup is a by-value parameter, so the task's own frame keeps it while the dialog is
    // open. A context that is already gone ends the task before any dialog is made.
    if (!context)
        co_return;
    auto telling = confirmListAction(context.data(), std::move(setup));
    co_await std::move(telling);
}

} // namespace

MemberListServices MemberListServices::fromContainer() {
    DiContainer& c = DiContainer::instance();
    // Aggregate initialisation: the values must stand in the field order of MemberListServices.
    // The use cases are copied out of the container, while the opener comes from tryGet and may be
    // null, which dialPhoneNumber handles by copying the number.
    return {*c.get<FetchMemberPageUseCase>(),
            *c.get<GetMemberListStatisticsUseCase>(),
            *c.get<SetMemberWithdrawalUseCase>(),
            *c.get<DeleteMemberUseCase>(),
            *c.get<GetCurrencyUseCase>(),
            MemberPickerUseCases::fromContainer(),
            c.tryGet<UrlOpener>(),
            PictureSources::fromContainer()};
}

MemberListBase::MemberListBase(MemberListServices services, MemberFilter filter, SectionPageRequest request,
                               QWidget* parent)
    : FundListScreen<MemberListTraits>(std::move(request), parent), services_(std::move(services)),
      filter_(std::move(filter)) {
    // Read from services_, since the services parameter has been moved from by now. rowOptions
    // hands this stored value to the rows.
    currency_ = services_.getCurrency();
}

void MemberListBase::setFilter(MemberFilter filter, ListEvent event) {
    // Stored first, because loadStatistics and isFilterEmpty read filter_ and must see the new
    // value once the base reacts.
    filter_ = std::move(filter);
    setFilterChanged(event);
}

QString MemberListBase::rowName(int index) const {
    if (index < 0 || index >= rows().size() || !rows().at(index).profile)
        return {};
    return memberProfileFullName(*rows().at(index).profile);
}

QList<TypedMenuEntry<MemberRowAction>>
MemberListBase::memberMenuEntries(const QList<MemberMenuEntry>& entries, bool openEdits) {
    QList<TypedMenuEntry<MemberRowAction>> menu;
    for (const MemberMenuEntry& entry : entries) {
        if (!entry) {
            // An entry without an action stays an empty entry, which is the divider between
            // groups.
            menu << std::nullopt;
            continue;
        }
        const MemberMenuLook look = memberMenuLook(*entry, openEdits);
        MenuDialogItem item;
        item.icon = look.icon;
        item.color = look.color;
        item.rotation = look.rotation;
        item.title = look.title;
        menu << TypedMenuItem<MemberRowAction>{item, *entry};
    }
    return menu;
}

MemberRowOptions MemberListBase::rowOptions() const {
    MemberRowOptions options;
    options.currency = currency_;
    options.membersVisible = terms().membersVisible;
    // The dial callback is kept by row content and may be called after this list has been
    // destroyed; the QPointer is null by then and the tap does nothing. The const_cast is needed
    // because this method is const and dialling is not.
    QPointer<FundListScreenBase> self(const_cast<MemberListBase*>(this));
    options.dial = [self](const QString& number) {
        if (auto* screen = static_cast<MemberListBase*>(self.data()))
            screen->dialPhoneNumber(number);
    };
    return options;
}

QCoro::Task<ListStatistics> MemberListBase::loadStatistics() {
    // A copy in the coroutine's frame, so the use case outlives the suspension even if the list
    // does not. After the await only locals are used.
    const GetMemberListStatisticsUseCase getStatistics = services_.getStatistics;
    auto loading = getStatistics(filter_, fundId());
    const MemberListStatistics statistics = co_await std::move(loading);
    co_return memberListStatistics(statistics);
}

std::optional<ListStatistics> MemberListBase::cachedStatistics(const ApiException& e) const {
    // The same converter as in loadStatistics, so cached and fresh figures land in the same
    // columns.
    return cachedStatisticsOf<MemberListStatistics>(e, memberListStatistics);
}

void MemberListBase::dialPhoneNumber(const QString& number) {
    const QString digits = telAddressDigits(number);
    if (!digits.isEmpty()) {
        QUrl url;
        url.setScheme(QStringLiteral("tel"));
        url.setPath(digits);
        if (services_.opener && openExternalUrl(*services_.opener, url))
            return;
    }
    // Reached when the number has no digits, no opener was given or the opening failed. The number
    // is copied as it was written, not in its reduced "tel" form.
    copyTextToClipboard(number, this);
}

void MemberListBase::openSectionForRow(int index, DrawerMenuItem section) {
    if (index < 0 || index >= rows().size() || !request().openSectionForMember)
        return;
    request().openSectionForMember(rows().at(index), section);
}

bool MemberListBase::openListedSectionForRow(int index, MemberRowAction action) {
    using A = MemberRowAction;
    static const QList<std::pair<MemberRowAction, DrawerMenuItem>> listed = {
        {A::listDeposits, DrawerMenuItem::deposits},
        {A::listLoans, DrawerMenuItem::loans},
        {A::listInstallments, DrawerMenuItem::installments},
        {A::listLoanTurns, DrawerMenuItem::loanTurns},
    };
    for (const auto& [entry, section] : listed)
        if (entry == action) {
            openSectionForRow(index, section);
            // True means that the action was one of these four, even if openSectionForRow ignored
            // the index; a caller should not try it as another kind of entry.
            return true;
        }
    return false;
}

QCoro::Task<void> MemberListBase::deleteMemberAt(int index, QString title, QString message) {
    if (index < 0 || index >= rows().size())
        co_return;
    auto deleting = deleteRowThrough(index, std::move(title), std::move(message), services_.deleteMember);
    co_await std::move(deleting);
}

QCoro::Task<void> MemberListBase::openMemberFormAt(std::optional<int> index, bool ownProfile) {
    MemberFormRequest form;
    form.claim = claim();
    form.ownProfile = ownProfile;
    form.withdrawn = filter_.withdrawn;
    std::optional<qint64> memberId;
    if (index) {
        if (*index < 0 || *index >= rows().size())
            co_return;
        // The id is remembered because rows may move or leave while the form is open; the index is
        // not used after the await.
        memberId = rows().at(*index).id;
        form.memberId = memberId;
    }
    auto opening = showMemberForm(this, std::move(form));
    auto guardedOpening = guardedRoute(this, std::move(opening));
    std::optional<MemberFormResult> result = co_await std::move(guardedOpening);
    if (!result)
        co_return;
    if (const auto* joined = std::get_if<MemberJoinRequest>(&*result)) {
        if (joined->createdForUser) {
            // An id of 0 means that the number has no user yet, so the person was invited; from 1
            // up an existing user was linked.
            if (joined->createdForUser->id < 1) {
                ListActionDialogSetup invited;
                invited.type = DialogType::success;
                invited.title = invitedTitle;
                invited.message = invitedMessage(localPhoneText(joined->createdForUser->mobile));
                invited.confirmLabel = kit_texts::close;
                invited.cancellable = false;
                // Run without awaiting, so the reload below does not wait for the dialog to be
                // closed.
                runGuarded(this, tellInvited(this, std::move(invited)), QStringLiteral("member invited"));
            } else {
                QPointer<QWidget> self(this);
                const QString linked = linkedMessage();
                // Deferred to the next turn of the event loop, after renew below has been called.
                // The QPointer covers a list destroyed in between.
                QTimer::singleShot(0, this, [self, linked] {
                    if (self)
                        showSuccessSnackBar(self, linked);
                });
                if (request().fund)
                    request().fund->addPendingRequestCount(-1);
            }
        }
        renew(ListEvent::fullReload);
        co_return;
    }
    const auto* picture = std::get_if<MemberProfile>(&*result);
    // A new member has no id here and gives -1, as does a row that has left the list; a picture
    // then has no row to go to.
    const int at = memberId ? indexOfRow(*memberId) : -1;
    if (!picture || at < 0)
        co_return;
    MemberListItem row = rows().at(at);
    if (!row.profile)
        row.profile = MemberProfile{};
    row.profile->pickedAvatar = picture->pickedAvatar;
    // The old address is dropped so that setAvatar cannot fall back to it: with no picked bytes
    // either, the placeholder shows.
    row.profile->avatarURL.reset();
    replaceRow(at, std::move(row));
}

QCoro::Task<void> MemberListBase::openSearch() {
    auto asking = filter_.withdrawn
                      ? openWithdrawnMemberSearch(this, services_.members, claim(), filter_)
                      : openMemberSearch(this, services_.getCurrency, services_.members, claim(), filter_);
    auto guardedAsking = guardedRoute(this, std::move(asking));
    std::optional<MemberFilter> chosen = co_await std::move(guardedAsking);
    // A dialog closed without a choice leaves the filter and the list as they are.
    if (chosen)
        setFilter(std::move(*chosen), ListEvent::searched);
}

} // namespace pelvora
