#pragma once

#include "api/account/user_use_cases.h"
#include "model/account/user.h"
#include "ui_kit/forms/form_field.h"

#include <QWidget>

#include <memory>

#include <qcoro/qcorotask.h>

class QLineEdit;

namespace pelvora {

class AsyncButton;
class FutureLoaderBase;

struct ProfileUseCases {
    FetchProfileUseCase fetchProfile;
    UpdateProfileUseCase updateProfile;
    // The registered ones of DiContainer; throws DiError when one is not registered.
    static ProfileUseCases fromContainer();
};

// "پروفایل کاربری": the user's first and last name (editable) and mobile number (read-only). The save button
// shows once the profile is loaded, or filled from the stored reply.
class ProfileScreen : public QWidget {
    Q_OBJECT
public:
    explicit ProfileScreen(const ProfileUseCases& useCases, QWidget* parent = nullptr);

    QLineEdit* firstNameEdit() const { return firstName_; }
    QLineEdit* lastNameEdit() const { return lastName_; }
    QLineEdit* mobileEdit() const { return mobile_; }
    AsyncButton* saveButton() const { return save_; }
    bool isDataReady() const { return dataReady_; }

private:
    QWidget* buildForm();
    QCoro::Task<User> load();
    QCoro::Task<void> save();
    void fill(const User& user);
    void setDataReady(bool ready);

    std::shared_ptr<FetchProfileUseCase> fetchProfile_;
    std::shared_ptr<UpdateProfileUseCase> updateProfile_;
    FormValidator form_;
    QWidget* formView_ = nullptr;
    QLineEdit* firstName_ = nullptr;
    QLineEdit* lastName_ = nullptr;
    QLineEdit* mobile_ = nullptr;
    AsyncButton* save_ = nullptr;
    FutureLoaderBase* loader_ = nullptr;
    bool dataReady_ = false;
};

} // namespace pelvora
