// The fund notifications list by access (important, unread and read rows), the search dialog, the form in
// its modes, the content view, the recipients dialog with a removed delivery, a recipient's details, and the
// inbox with unread and read cards; wide and narrow come from the renderer.
#include "api/requests/notification_repository.h"
#include "api/requests/recipient_repository.h"
#include "core/base/di_container.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/members/picker/member_select_field.h"
#include "features/notifications/form/fund_notification_content_view.h"
#include "features/notifications/form/notification_form_screen.h"
#include "features/notifications/inbox/inbox_screen.h"
#include "features/notifications/list/fund_notification_list_screen.h"
#include "features/notifications/list/notification_search_dialog.h"
#include "features/notifications/recipients/recipients_dialog.h"
#include "gallery_demo_repositories.h"
#include "gallery_fund_demo.h"
#include "gallery_states.h"
#include "support/fakes/fake_notification_repository.h"
#include "support/fakes/fake_recipient_repository.h"
#include "ui_kit/navigation/navigator.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace pelvora::gallery {

namespace {

// Builds the gallery's notification states: the fund list, the form, the dialogs over a base page
// and the inbox. Small helpers make rows, details, recipients and inbox items with fixed dates in
// 1403, and two fakes built on first use hold them for the whole process. The builders call
// register_ first, so screens that look in the container and use cases made here reach the same
// fakes. They then push a screen, or push a page and open a dialog over it. Because the fakes are
// shared, whatever one state changes in them is still there for the next.
JalaliDate at(int month, int day, int hour) {
    return JalaliDate(1403, month, day, ClockTime{hour, 15, 0});
}

// The optional read flag has three meanings: no value leaves the recipient state unset, false sets
// a state without a read time, and true sets one with a read time.
std::shared_ptr<NotificationListItem> notificationRow(qint64 id, const char* title, const char* content,
                                                      bool important, std::optional<bool> read, int day) {
    auto row = std::make_shared<NotificationListItem>();
    row->id = id;
    row->title = QString::fromUtf8(title);
    row->content = QString::fromUtf8(content);
    row->priority = important ? QStringLiteral("بالا") : QStringLiteral("متوسط");
    row->createdAt = at(5, day, 10);
    // Tests whether the flag has a value, not whether it is true; an unread row must pass here as
    // well to get its empty read state. A row of day 14 that was read is created at 10:15 and read
    // at 18:15.
    if (read)
        row->recipient = *read ? NotificationReadState{at(5, day, 18)} : NotificationReadState{};
    return row;
}

// clang-format off
QList<std::shared_ptr<NotificationListItem>> notificationRows() {
    // Rows run from newest to oldest, days 20, 14, 8 and 2, and cover the cases: important and
    // unread, ordinary and read, no recipient state, important and read. Other code here picks
    // them by position, and row 0 (id 14) serves the form and the dialogs. Each call makes new
    // objects, so a row taken from here is not the object held by the repository.
    return {
        notificationRow(14, "جلسه سالانه صندوق",
                "جلسه سالانه صندوق جمعه ساعت ۱۰ در منزل آقای کریمی برگزار "
                "می‌شود.\n"
                "حضور همه اعضا برای تصمیم درباره سقف وام‌های سال آینده لازم "
                "است.",
                true, false, 20),
        notificationRow(12, "قرعه‌کشی وام",
                "قرعه‌کشی وام این ماه انجام شد و نوبت‌ها در فهرست نوبت‌ها ثبت شده "
                "است.",
                false, true, 14),
        notificationRow(9, "یادآوری واریز", "لطفا سپرده این ماه را تا پایان ماه واریز کنید.", false, std::nullopt, 8),
        notificationRow(6, "تغییر حساب", "حساب اصلی صندوق از ملت به ملی تغییر کرده است.", true, true, 2)};
}

// clang-format on

NotificationDetails demoNotificationDetails(qint64 id) {
    NotificationDetails d;
    // Assigns just the shared base part of the row; the fields that belong to the details alone
    // are filled below. The temporary list lives until the end of this statement, so the row it
    // holds is still there while it is copied. Id 14 takes row 0 and other ids take row 1.
    static_cast<FundNotificationData&>(d) = *notificationRows().at(id == 14 ? 0 : 1);
    d.createdBy = 9;
    d.creator = UserName{QStringLiteral("رضا"), QStringLiteral("کریمی")};
    d.updatedBy = 9;
    // Day 21 at 09:15 is later than the creation of row 0 on day 20 at 10:15, which keeps the
    // history in order for the notification the form shows.
    d.updatedAt = at(5, 21, 9);
    d.updater = UserName{QStringLiteral("رضا"), QStringLiteral("کریمی")};
    return d;
}

// The two flags are independent, so a recipient can be read, removed, both or neither. A flag that
// is false leaves its field unset, and that absence is what stands for unread or not removed.
RecipientRow demoRecipient(qint64 id, const char* first, const char* last, const char* mobile, bool read,
                           bool removed) {
    RecipientRow r;
    r.recipientID = id;
    r.firstName = QString::fromUtf8(first);
    r.lastName = QString::fromUtf8(last);
    r.mobile = QString::fromUtf8(mobile);
    if (read)
        r.readAt = at(5, 20, 21);
    if (removed)
        r.deletedBy = demoUser;
    return r;
}

std::shared_ptr<InboxItem> demoInboxItem(qint64 id, const char* title, const char* content, bool read,
                                         int day) {
    // The item is addressed to demoUser. A read item gets its time two hours after creation, 12:15
    // against 10:15 on the same day, while an unread one has no read time.
    auto item = std::make_shared<InboxItem>();
    item->notificationID = id;
    item->recipientID = demoUser;
    item->notification = makeFundNotification(QString::fromUtf8(content), id, QStringLiteral("متوسط"),
                                              QString::fromUtf8(title), at(5, day, 10));
    if (read)
        item->readAt = at(5, day, 12);
    return item;
}

// The fund's notifications, one of them unread and important; every one has the first one's content.
std::shared_ptr<test::FakeNotificationRepository> notifications() {
    // The static local is set up by the first call and handed out again afterwards, so the list,
    // the form and the container work on one repository.
    static const auto repository = [] {
        auto r = std::make_shared<test::FakeNotificationRepository>();
        r->rows = notificationRows();
        // Matches the rows by hand: id 14 is the one with a recipient state and no read time.
        // Changing the read flags in notificationRows means changing this number too.
        r->statistics = NotificationStatistics{1};
        // Details and contents are keyed by the ids of the rows, so a row added to
        // notificationRows gets both without further work here.
        for (const auto& row : r->rows) {
            r->details[row->id] = demoNotificationDetails(row->id);
            r->contents[row->id] = NotificationContent{notificationRows().at(0)->content,
                                                       NotificationReadState{at(5, 21, 9)}, false};
        }
        return r;
    }();
    return repository;
}

// The inbox (one unread card), the recipients of every notification and a removed delivery's details.
std::shared_ptr<test::FakeRecipientRepository> recipients() {
    // Built once like the notifications, so the inbox, the recipients dialog and the delete use
    // cases share one set of deliveries.
    static const auto repository = [] {
        auto r = std::make_shared<test::FakeRecipientRepository>();
        // clang-format off
        r->inbox = {demoInboxItem(31, "جلسه سالانه صندوق",
                                  "جلسه سالانه صندوق جمعه ساعت ۱۰ برگزار می‌شود.\nحضور همه اعضا لازم "
                                  "است.",
                                  false, 20),
                    demoInboxItem(27, "قرعه‌کشی وام",
                                  "قرعه‌کشی وام این ماه انجام شد.", true, 14),
                    demoInboxItem(22, "به‌روزرسانی برنامه",
                                  "نسخه تازه پلورا با گزارش اعضا منتشر شد.", true, 3)};
        RecipientNotification delivery;
        delivery.readAt = at(5, 21, 9);
        // The item is made just to take its notification, so its read flag has no effect here; the
        // read time of the delivery is the one set above.
        delivery.notification =
            demoInboxItem(
                31, "", "جلسه سالانه صندوق جمعه ساعت ۱۰ برگزار می‌شود.",
                true, 20)
                ->notification;
        // clang-format on
        for (const auto& item : r->inbox)
            r->deliveries[item->notificationID] = delivery;
        r->storedCount = 1;
        // Each notification gets the same three recipients: 5 has read it, 6 was removed without
        // reading it, and 7 has done neither. The keys come from the same rows as those of the
        // notification fake, so both fakes know the same ids.
        for (const auto& row : notificationRows())
            r->recipients[row->id] = {demoRecipient(5, "علی", "احمدی", "09121234567", true, false),
                                      demoRecipient(6, "مینا", "رضایی", "09129876543", false, true),
                                      demoRecipient(7, "سارا", "کریمی", "09351112233", false, false)};
        // The answer is composed from the ids of the call, so whichever recipient is asked for
        // comes back as a removed delivery. Its deletedBy equals its recipientID, which makes it a
        // removal by the recipient. The times run in order: created on day 20 at 10:15, read that
        // evening at 21:15, deleted on day 22 at 08:15.
        r->fetchRecipient.answer = [](test::FakeRecipientRepository::Ids& ids) {
            RecipientNotification removed;
            removed.recipientID = ids.second;
            removed.createdAt = at(5, 20, 10);
            removed.creator = UserName{QStringLiteral("رضا"), QStringLiteral("کریمی")};
            removed.readAt = at(5, 20, 21);
            removed.deletedAt = at(5, 22, 8);
            removed.deletedBy = ids.second;
            return removed;
        };
        return r;
    }();
    return repository;
}

std::shared_ptr<SettingsStore> settings() {
    // One store for the process: a sort order saved from one list state goes to the same store as
    // one saved from the next.
    static const auto store = std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
    return store;
}

// Sets the notifications level alone; the other areas keep their defaults, so what these screens
// allow varies with this one value.
TokenFundClaim claimWith(AccessLevel level) {
    FundPermissions levels;
    levels.notifications = level;
    return TokenFundClaim{demoFund, QString(), 3, makeFundPermissions(false, levels)};
}

void register_() {
    registerFundScreenDemo();
    DiContainer& c = DiContainer::instance();
    // Registers only where nothing is registered yet, so each builder can call this again without
    // replacing a repository that is already in use. The factory hands out the shared fake instead
    // of making another.
    if (!c.isRegistered<NotificationRepository>())
        c.registerSingleton<NotificationRepository>([](DiContainer&) { return notifications(); });
    if (!c.isRegistered<RecipientRepository>())
        c.registerSingleton<RecipientRepository>([](DiContainer&) { return recipients(); });
}

FundNotificationListScreen* list(Navigator* navigator, AccessLevel level) {
    register_();
    auto repository = notifications();
    // Deleting a notification goes to the notification fake, while deleting a received one and
    // listing recipients go to the recipient fake, so the two deletes touch different data.
    FundNotificationListUseCases useCases{
        FetchNotificationPageUseCase(repository),  GetNotificationStatisticsUseCase(repository),
        DeleteNotificationUseCase(repository),     DeleteReceivedNotificationUseCase(recipients()),
        GetNotificationSortUseCase(repository),    SetNotificationSortUseCase(repository, settings()),
        GetNotificationContentUseCase(repository), NotificationRecipientsUseCases::over(recipients())};
    SectionPageRequest request;
    request.section = DrawerMenuItem::notifications;
    request.claim = claimWith(level);
    // The fund's flag follows the claim: it is set for readWrite and clear for read and none. Both
    // have to describe the same viewer.
    request.fund = demoMyFund(level == AccessLevel::readWrite);
    request.drawerFlag = true;
    request.userId = demoUser;
    auto* screen = new FundNotificationListScreen(useCases, request);
    navigator->pushRoute(screen);
    return screen;
}

// Create starts without a row and is filled in by hand; edit and view both start from row 0 and
// differ in the last field of the request.
enum class NotificationFormDemo { create, edit, view };

void form(Navigator* navigator, NotificationFormDemo demo) {
    register_();
    // The row starts as null, and for create it stays so.
    NotificationFormRequest request{FundId(demoFund), demoUser, demoMyFund(true), nullptr,
                                    demo == NotificationFormDemo::view};
    if (demo != NotificationFormDemo::create)
        request.row = notificationRows().at(0);
    auto* screen = new NotificationFormScreen(NotificationFormDeps::over(notifications(), {}), request);
    // The fields are filled through the screen's own widgets before it is pushed, so it first
    // appears already filled in. The two picked members carry the ids and names of recipients 5
    // and 6 in the recipient fake.
    if (demo == NotificationFormDemo::create) {
        screen->recipientField()->applyPicked(
            {makeMemberBrief(5, PersonName{QStringLiteral("علی"), QStringLiteral("احمدی")}),
             makeMemberBrief(6, PersonName{QStringLiteral("مینا"), QStringLiteral("رضایی")})});
        screen->titleEdit()->setText(QStringLiteral("جلسه سالانه صندوق"));
        screen->textEdit()->setPlainText(QStringLiteral(
            "جلسه سالانه صندوق جمعه ساعت ۱۰ برگزار می‌شود."));
        screen->setImportant(true);
    }
    navigator->pushRoute(screen);
}

// Takes a function instead of a finished dialog, so the dialog is made after the registration and
// after its page is on the navigator. A dialog built by the caller would exist before either.
void onListPage(Navigator* navigator, const std::function<QWidget*()>& dialog) {
    register_();
    QWidget* page = galleryBasePage(QStringLiteral("اطلاعیه‌های صندوق"));
    navigator->pushRoute(page);
    showGalleryDialog(page, dialog());
}

void inbox(Navigator* navigator) {
    register_();
    // Fetching, deleting and opening go through the same recipient fake, so they refer to the same
    // three inbox items.
    InboxUseCases useCases{FetchInboxPageUseCase(recipients()),
                           DeleteReceivedNotificationUseCase(recipients()),
                           GetInboxNotificationUseCase(recipients()), nullptr};
    navigator->pushRoute(new InboxScreen(useCases, {}));
}

} // namespace

QList<GalleryState> notificationGalleryStates() {
    using L = AccessLevel;
    using F = NotificationFormDemo;
    // The entries call the builders with fixed arguments. Dialog states pass a second function to
    // onListPage, which decides when the dialog is made.
    return {
        {"fund-notification-list-manager", QStringLiteral("اطلاعیه‌های صندوق، مدیر"),
         [](Navigator* n) { list(n, L::readWrite); }},
        {"fund-notification-list-read", QStringLiteral("اطلاعیه‌های صندوق، ناظر"),
         [](Navigator* n) { list(n, L::read); }},
        {"fund-notification-list-none", QStringLiteral("اطلاعیه‌های صندوق، عضو"),
         [](Navigator* n) { list(n, L::none); }},
        {"fund-notification-list-menu", QStringLiteral("منوی اطلاعیه"),
         [](Navigator* n) {
             // Waiting for one row is enough, since the menu belongs to index 0, the important
             // unread notification.
             FundNotificationListScreen* screen = list(n, L::readWrite);
             whenListRows(
                 screen, [screen] { return screen->list(); }, 1,
                 [screen] { screen->list()->rowDelegate()->actionsRequested(0); });
         }},
        {"notification-search-range", QStringLiteral("جست‌وجوی اطلاعیه‌ها"),
         [](Navigator* n) {
             // The range is the whole fifth month, which has 31 days in the Jalali calendar; the
             // demo rows, days 2 to 20 of that month, fall inside it.
             onListPage(n, [] {
                 return notificationSearchDialog(
                     notificationFilterOf(QStringLiteral("1403/05/01"), QStringLiteral("1403/05/31")));
             });
         }},
        {"notification-form-new", QStringLiteral("ثبت اطلاعیه"), [](Navigator* n) { form(n, F::create); }},
        {"notification-form-edit", QStringLiteral("ویرایش اطلاعیه"), [](Navigator* n) { form(n, F::edit); }},
        {"notification-form-view", QStringLiteral("جزییات اطلاعیه"), [](Navigator* n) { form(n, F::view); }},
        {"fund-notification-content-view-recipient", QStringLiteral("متن اطلاعیه، گیرنده"),
         [](Navigator* n) {
             // No access and a fund flag of false make the viewer an ordinary recipient. Row 0
             // suits this because it has a recipient state without a read time.
             onListPage(n, [] {
                 return new FundNotificationContentView(GetNotificationContentUseCase(notifications()),
                                                        claimWith(L::none), demoMyFund(false),
                                                        notificationRows().at(0));
             });
         }},
        {"recipients-removed-delivery", QStringLiteral("دریافت‌کنندگان، حذف‌شده"),
         [](Navigator* n) {
             // The recipients are looked up by the id of row 0, so the dialog has the removed
             // recipient 6 between 5 and 7.
             onListPage(n, [] {
                 return new RecipientsDialog(NotificationRecipientsUseCases::over(recipients()), {}, demoUser,
                                             claimWith(L::readWrite), demoMyFund(true),
                                             notificationRows().at(0));
             });
         }},
        {"recipient-details-deleted", QStringLiteral("جزییات دریافت"),
         [](Navigator* n) {
             // Here recipient 6 is both read and removed, unlike in the list of recipients. Its
             // read time, day 20 at 21:15, equals the one in the answer of fetchRecipient, so the
             // row and the fetched details agree.
             onListPage(n, [] {
                 return new RecipientDetailsView(
                     GetNotificationRecipientUseCase(recipients()), demoUser, FundId(demoFund),
                     notificationRows().at(0), demoRecipient(6, "مینا", "رضایی", "09129876543", true, true));
             });
         }},
        {"inbox-unread-and-read", QStringLiteral("اطلاعیه‌های سامانه"),
         [](Navigator* n) { inbox(n); }},
        {"inbox-item-view-unread", QStringLiteral("متن اطلاعیه سامانه"),
         [](Navigator* n) {
             // Id 31 is also a key of the deliveries in the recipient fake, so the lookup for this
             // unread item has an answer.
             onListPage(n, [] {
                 return new InboxItemView(GetInboxNotificationUseCase(recipients()),
                                          demoInboxItem(31, "جلسه سالانه صندوق", "", false, 20));
             });
         }},
    };
}

} // namespace pelvora::gallery
