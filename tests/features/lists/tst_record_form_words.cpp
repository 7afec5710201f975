// The record forms' titles and button words by mode, each form opened over the shared fakes as its route
// opens it: "ثبت" for a new record, "ویرایش" for an edit, and a form's own word where it names one (a new
// member's "افزودن", also when it approves a join request, which the skeleton then hands over).
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/ledger/income_expense/income_expense_form_screen.h"
#include "features/ledger/transfers/transfer_form_screen.h"
#include "features/members/form/member_form_screen.h"
#include "features/notifications/form/notification_form_screen.h"
#include "support/fakes/fake_fund_account_repository.h"
#include "support/fakes/fake_income_expense_repository.h"
#include "support/fakes/fake_member_repository.h"
#include "support/fakes/fake_notification_repository.h"
#include "support/fakes/fake_transfer_repository.h"
#include "support/harness/fund_access.h"
#include "support/harness/kit_window.h"
#include "ui_kit/feedback/async_button.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Opens each record form in each mode the table names and reads its title, save button and
// handed-over request id. A row's kind and existing flag go to open(), which builds the form over
// fresh fakes, and words() pushes it on the navigator and compares. Nothing is typed or saved, so
// the fakes only have to carry a form through its opening. A new kind needs an enumerator here, a
// branch in open() and at least one row in words_data().
enum class WordedForm { transfer, income, expense, notification, member, memberApproving };

} // namespace

// Qt Test runs init() and cleanup() around each data row, so no form, window or setting carries
// over from one row to the next.
class TestRecordFormWords : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit_;
    // Shared by the forms with an account dropdown. The record repositories are made inside open()
    // instead, since no check looks into them afterwards.
    std::shared_ptr<FakeFundAccountRepository> accounts_;
    std::shared_ptr<SettingsStore> settings_;

    // Returns a form that is not yet on any route and has no parent; the caller has to push it on
    // the navigator. The existing flag becomes an id for transfers, entries and members, but a row
    // object for notifications.
    FormPage* open(WordedForm kind, bool existing) {
        // 70 only marks an edit. An empty optional is what makes the same constructor open a new
        // record.
        const std::optional<qint64> id = existing ? std::optional<qint64>(70) : std::nullopt;
        switch (kind) {
        case WordedForm::transfer: {
            auto transfers = std::make_shared<FakeTransferRepository>();
            return new TransferFormScreen({GetTransferUseCase(transfers), SaveTransferUseCase(transfers),
                                           GetCurrencyUseCase(settings_),
                                           AccountDropdownUseCases::over(accounts_)},
                                          {kFundId, id, false});
        }
        case WordedForm::income:
        case WordedForm::expense: {
            auto entries = std::make_shared<FakeIncomeExpenseRepository>();
            // Income and expense share one screen, and the mode alone decides which of the two
            // words the title carries, as in "ثبت درآمد" and "ویرایش هزینه".
            const SaveIncomeExpenseScreenMode mode = kind == WordedForm::income
                                                         ? SaveIncomeExpenseScreenMode::income
                                                         : SaveIncomeExpenseScreenMode::expense;
            return new IncomeExpenseFormScreen(
                {GetIncomeExpenseUseCase(entries), SaveIncomeExpenseUseCase(entries),
                 GetCurrencyUseCase(settings_), AccountDropdownUseCases::over(accounts_)},
                {kFundId, mode, id, false});
        }
        case WordedForm::notification: {
            auto notifications = std::make_shared<FakeNotificationRepository>();
            // This form takes the list row itself in place of an id: a null pointer opens a new
            // notification, a row with an id opens an edit.
            std::shared_ptr<NotificationListItem> row;
            if (existing) {
                row = std::make_shared<NotificationListItem>();
                row->id = 70;
            }
            return new NotificationFormScreen(NotificationFormDeps::over(notifications, {}),
                                              {FundId(kFundId), 5, std::make_shared<MyFund>(), row, false});
        }
        case WordedForm::member:
        case WordedForm::memberApproving: {
            auto members = std::make_shared<FakeMemberRepository>();
            // Only the members section gets a level, read and write, which is the one this form
            // belongs to.
            FundPermissions levels;
            levels.members = AccessLevel::readWrite;
            MemberFormArgs args;
            args.claim =
                TokenFundClaim{kFundId, QStringLiteral("فعال"), 5, makeFundPermissions(false, levels)};
            // Stays empty for a member who approves a join request, because that row passes
            // existing as false; the request travels beside it in joinRequest.
            args.memberId = id;
            if (kind == WordedForm::memberApproving) {
                FundRequestItem request;
                // The id that words() expects back from handOverRequestId().
                request.id = 31;
                args.joinRequest = request;
            }
            // The approving use case gets a null repository, which is enough as long as the test
            // never presses the save button. A test that saves from here needs a real fake in its
            // place.
            return new MemberFormScreen(
                {GetMemberDetailsUseCase(members), GetNextMembershipNumberUseCase(members),
                 SaveMemberUseCase(members), UpdateMemberProfileUseCase(members),
                 UploadMemberAvatarUseCase(members), DeleteMemberAvatarUseCase(members),
                 ApproveJoinRequestUseCase(nullptr), ProposeMembershipNumberUseCase(members),
                 MemberPickerUseCases::over(members)},
                std::move(args));
        }
        }
        // Reached only by a value outside the enumerators, since each branch above returns.
        return nullptr;
    }

private slots:
    // The settings sit on in-memory preferences made anew each time, so the currency the forms
    // read cannot come from an earlier row.
    void init() {
        kit_ = std::make_unique<KitWindow>();
        accounts_ = std::make_shared<FakeFundAccountRepository>();
        settings_ = std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
    }
    // Drops the window after each row, also when a check has ended the test early. The accounts
    // and settings are simply replaced by the next init().
    void cleanup() { kit_.reset(); }

    void words_data() {
        QTest::addColumn<WordedForm>("kind");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("word");
        QTest::addColumn<std::optional<qint64>>("handedOver");
        // A typed empty value: the stream operator checks the value's type against the column's,
        // and a bare std::nullopt would not match std::optional<qint64>.
        const std::optional<qint64> none;
        QTest::newRow("new transfer") << WordedForm::transfer << false << "ثبت انتقال"
                                      << "ثبت" << none;
        QTest::newRow("transfer") << WordedForm::transfer << true << "ویرایش انتقال"
                                  << "ویرایش" << none;
        QTest::newRow("new income") << WordedForm::income << false << "ثبت درآمد"
                                    << "ثبت" << none;
        QTest::newRow("expense") << WordedForm::expense << true << "ویرایش هزینه"
                                 << "ویرایش" << none;
        QTest::newRow("new notification") << WordedForm::notification << false << "ثبت اطلاعیه"
                                          << "ثبت" << none;
        QTest::newRow("notification") << WordedForm::notification << true << "ویرایش اطلاعیه"
                                      << "ویرایش" << none;
        QTest::newRow("new member") << WordedForm::member << false << "افزودن عضو"
                                    << "افزودن" << none;
        // The kind differs from the row above but the words do not. What sets this row apart is
        // the 31 handed over.
        QTest::newRow("member for a join request") << WordedForm::memberApproving << false << "افزودن عضو"
                                                   << "افزودن" << std::optional<qint64>(31);
        QTest::newRow("member") << WordedForm::member << true << "ویرایش عضو"
                                << "ویرایش" << none;
    }
    void words() {
        QFETCH(WordedForm, kind);
        QFETCH(bool, existing);
        QFETCH(QString, title);
        QFETCH(QString, word);
        QFETCH(std::optional<qint64>, handedOver);
        // Puts a plain page below the form, so the form is not the navigator's bottom route.
        kit_->navigator->pushRoute(new QWidget);
        FormPage* form = open(kind, existing);
        kit_->navigator->pushRoute(form);
        KitWindow::settle();
        QCOMPARE(form->title(), title);
        // Ends the test here if there is no button, before the next line reads through the
        // pointer.
        QVERIFY(form->saveButton());
        QCOMPARE(form->saveButton()->text(), word);
        // For the rows without a request this compares two empty optionals, so a form that hands
        // over an id unasked fails as well.
        QCOMPARE(form->handOverRequestId(), handedOver);
    }
};

PELVORA_TEST(TestRecordFormWords)
#include "tst_record_form_words.moc"
