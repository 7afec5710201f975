/*
 * Shows one form with the user's names and phone number, loads it through a use case and sends the
 * edited names back. The constructor hands load() to a loader widget, which shows the same form
 * before and after the reply. load() fills the fields and reveals the save button, either from the
 * fresh user or from the copy carried by a failed call. The button validates the form first, then
 * save() sends the trimmed names and closes the route on success.
 */
#include "features/account/profile_screen.h"

#include "core/base/di_container.h"
#include "core/l10n/persian_text.h"
#include "core/l10n/validators.h"
#include "core/net/api_exception.h"
#include "features/account/account_screen_frame.h"
#include "features/account/sign_in/sign_in_forms.h"
#include "ui_kit/dialogs/form_bottom_bar.h"
#include "ui_kit/elements/responsive_grid.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/future_loader.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/forms/server_text.h"
#include "ui_kit/forms/typed_length_limit.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/navigator.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace pelvora {

ProfileUseCases ProfileUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    return {*c.get<FetchProfileUseCase>(), *c.get<UpdateProfileUseCase>()};
}

ProfileScreen::ProfileScreen(const ProfileUseCases& useCases, QWidget* parent)
    : QWidget(parent), fetchProfile_(std::make_shared<FetchProfileUseCase>(useCases.fetchProfile)),
      updateProfile_(std::make_shared<UpdateProfileUseCase>(useCases.updateProfile)) {
    setObjectName(QStringLiteral("profileScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new AccountScreenFrame(QStringLiteral("پروفایل کاربری"), this);
    outer->addWidget(frame);

    formView_ = buildForm();
    // The form is the loader's placeholder and its result view alike: one form, filled when the user arrives.
    auto* loader = new FutureLoader<User>([this] { return load(); },
                                          [this](const User&) {
                                              // Putting the form into the new holder changes its
                                              // parent, which hides a widget, hence the show()
                                              // below.
                                              auto* holder = new QWidget;
                                              auto* layout = new QVBoxLayout(holder);
                                              layout->setContentsMargins(0, 0, 0, 0);
                                              layout->addWidget(formView_);
                                              formView_->show();
                                              return holder;
                                          },
                                          formView_);
    loader_ = loader;
    frame->body()->addWidget(loader, 1);

    save_ = new AsyncButton(kit_texts::edit, [this] { return save(); });
    save_->setObjectName(QStringLiteral("profileSave"));
    save_->setCanRun([this] { return validateScreenForm(this, form_); });
    save_->setAllowLeaveWhileBusy(true);
    frame->body()->addWidget(new FormBottomBar(save_, frame));
    // Needs save_, so it comes after the button is made; the button stays hidden until load() has
    // data.
    setDataReady(false);
}

QWidget* ProfileScreen::buildForm() {
    auto* form = new QWidget;
    auto* grid = new ResponsiveGrid(12, 1176, form);
    grid->setContentsMargins(12, 12, 12, 12);
    const auto addField = [&](const QString& label, QLineEdit* edit, FormField::Validator validator) {
        auto* field = new FormField(label, edit, form);
        // A field without a validator, here the phone number, is neither marked required nor added
        // to form_, so it cannot block saving.
        if (validator) {
            field->setRequired(true);
            field->setValidator(std::move(validator));
            form_.add(field);
        }
        grid->addWidget(field);
        return field;
    };
    firstName_ = new QLineEdit;
    firstName_->setObjectName(QStringLiteral("firstName"));
    setTypedLengthLimit(firstName_, 31);
    lastName_ = new QLineEdit;
    lastName_->setObjectName(QStringLiteral("lastName"));
    setTypedLengthLimit(lastName_, 31);
    mobile_ = new QLineEdit;
    mobile_->setObjectName(QStringLiteral("mobile"));
    mobile_->setReadOnly(true);
    mobile_->setLayoutDirection(Qt::LeftToRight);
    addField(QStringLiteral("نام"), firstName_, [this] { return validateFirstName(firstName_->text()); });
    addField(QStringLiteral("نام خانوادگی"), lastName_,
             [this] { return validateLastName(lastName_->text()); });
    addField(QStringLiteral("تلفن همراه"), mobile_, {})->setEditable(false);
    connect(firstName_, &QLineEdit::returnPressed, lastName_, qOverload<>(&QWidget::setFocus));
    return form;
}

void ProfileScreen::setDataReady(bool ready) {
    dataReady_ = ready;
    save_->setVisible(ready);
}

void ProfileScreen::fill(const User& user) {
    // A user without a profile or a mobile number gives empty fields, which also clears text left
    // from an earlier load.
    setServerText(firstName_, user.profile ? user.profile->firstName : QString());
    setServerText(lastName_, user.profile ? user.profile->lastName : QString());
    mobile_->setText(user.mobile ? localPhoneText(user.mobile) : QString());
}

QCoro::Task<User> ProfileScreen::load() {
    // On the first load the flag is already false and the button is left alone; a reload hides it
    // until new data is in.
    if (dataReady_)
        setDataReady(false);
    // The local shared pointer lives in the coroutine frame and keeps the use case alive while the
    // call is suspended, even if the screen is deleted.
    std::shared_ptr<FetchProfileUseCase> fetch = fetchProfile_;
    try {
        auto fetching = (*fetch)();
        auto guardedFetch = guarded(this, std::move(fetching));
        std::optional<User> user = co_await std::move(guardedFetch);
        // With no user from guarded, the coroutine ends before it touches a field or the button.
        if (!user)
            co_return User();
        fill(*user);
        setDataReady(true);
        co_return User(*user);
    } catch (const ApiException& error) {
        // The pointer form of any_cast gives null, not an exception, when cached is empty or holds
        // another type. With a stored user the form can be edited and saved, yet the error still
        // goes on to the loader.
        if (const User* stored = std::any_cast<User>(&error.cached)) {
            fill(*stored);
            setDataReady(true);
        }
        throw;
    }
}

QCoro::Task<void> ProfileScreen::save() {
    UserProfile profile;
    profile.firstName = fieldTrimmedText(firstName_->text());
    profile.lastName = fieldTrimmedText(lastName_->text());
    std::shared_ptr<UpdateProfileUseCase> update = updateProfile_;
    auto saving = (*update)(std::move(profile));
    auto guardedSave = guarded(this, std::move(saving));
    const bool saved = co_await std::move(guardedSave);
    // Without a completed save the screen stays open and keeps what was typed.
    if (saved)
        closeCurrentRoute(this);
}

} // namespace pelvora
