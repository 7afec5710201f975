#pragma once

#include "api/members/member_picker_use_cases.h"
#include "api/members/member_use_cases.h"
#include "api/requests/request_use_cases.h"
#include "core/session/session_store.h"
#include "features/members/form/member_form_body.h"
#include "features/members/form/member_save_flow.h"
#include "ui_kit/forms/record_form_page.h"

#include <QPointer>

#include <memory>
#include <optional>

class QComboBox;
class QGraphicsOpacityEffect;
class QLabel;
class QLineEdit;
class QPropertyAnimation;
class QPushButton;

namespace pelvora {

class CachedFileClient;
class ImageUploadField;
class JalaliDateField;
class MemberSelectField;

struct MemberFormUseCases {
    GetMemberDetailsUseCase getDetails;
    GetNextMembershipNumberUseCase nextNumber;
    SaveMemberUseCase save;
    UpdateMemberProfileUseCase updateProfile;
    UploadMemberAvatarUseCase uploadAvatar;
    DeleteMemberAvatarUseCase deleteAvatar;
    ApproveJoinRequestUseCase approve;
    ProposeMembershipNumberUseCase proposeNumber;
    MemberPickerUseCases members{};                       // the leader field's picker
    std::shared_ptr<CachedFileClient> pictures = nullptr; // the stored picture; null: only a picked one shows
    static MemberFormUseCases fromContainer();
};

// How the form is opened: from the member list's add button (no member id), a member row (its id, and the
// own-profile flag the list decided), a withdrawn row (withdrawn), or the approval of a join request.
struct MemberFormArgs {
    TokenFundClaim claim;
    std::optional<qint64> memberId;
    bool withdrawn = false;
    bool ownProfile = false;
    std::optional<FundRequestItem> joinRequest;
};

// `MemberFormScreen`: adds, edits or shows a member on the form skeleton. A new member's membership number is
// the stored counter at once, raised when the fund's members hold larger ones (proposeNumber) unless the user
// has typed one by then. Saving runs saveMemberForm; the
// route closes with a MemberFormResult (the saved member's invitation or link, the answered join request,
// or the picture-only profile of the back action), or without a value.
class MemberFormScreen
    : public RecordFormPage<MemberFormUseCases, MemberFormArgs, MemberDetails, MemberFormResult> {
    Q_OBJECT
public:
    MemberFormScreen(MemberFormUseCases useCases, MemberFormArgs args, QWidget* parent = nullptr);

    const MemberFormTerms& terms() const { return terms_; }
    MemberFormTexts texts() const;
    const FundPermissions& permissions() const { return permissions_; }
    const std::optional<MemberBrief>& leader() const { return leader_; }
    const MemberPicture& picture() const { return picture_; }
    const std::optional<MemberDetails>& details() const { return details_; }
    QString roleText() const;

    QLineEdit* firstNameEdit() const { return firstName_; }
    QLineEdit* lastNameEdit() const { return lastName_; }
    QLineEdit* membershipNumberEdit() const { return membershipNumber_; }
    JalaliDateField* membershipDateField() const { return membershipDate_; }
    JalaliDateField* withdrawalDateField() const { return withdrawalDate_; }
    JalaliDateField* birthDateField() const { return birthDate_; }
    QLineEdit* mobileEdit() const { return mobile_; }
    FormField* mobileField() const { return mobileField_; }
    QComboBox* genderBox() const { return gender_; }
    QLineEdit* fatherNameEdit() const { return fatherName_; }
    QLineEdit* landlineEdit() const { return landline_; }
    QLineEdit* postalCodeEdit() const { return postalCode_; }
    QLineEdit* addressEdit() const { return address_; }
    QLineEdit* bankCardEdit() const { return bankCard_; }
    QLineEdit* bankAccountEdit() const { return bankAccount_; }
    QLineEdit* bankShebaEdit() const { return bankSheba_; }
    // Null outside the managers' view.
    QPushButton* accessButton() const { return access_; }
    FormField* accessField() const { return accessField_; }
    FormField* leaderField() const { return leaderField_; }
    MemberSelectField* leaderSelect() const { return leaderSelect_; }
    ImageUploadField* pictureField() const { return picture_field_; }
    // The invitation chip, and whether it is shown now (its opacity target).
    QLabel* invitationChip() const { return chip_; }
    bool isInvitationChipShown() const { return chipShown_; }

    void setPermissions(const FundPermissions& permissions);
    void setLeader(std::optional<MemberBrief> leader);
    void onPictureStatus(UploaderStatus status);
    void onPictureChanged(std::optional<QByteArray> bytes);

    // The save button's run check.
    bool checkMemberForm();
    // Closes the screen with the picture result, or without a value.
    void leaveMemberForm();
    QCoro::Task<void> openAccessDialog();

protected:
    QCoro::Task<MemberDetails> fetchRecord() override;
    void fillRecord(const MemberDetails& details) override;
    QCoro::Task<void> save() override;
    bool checkForm() override { return checkMemberForm(); }
    bool leaveForm() override;

private:
    friend class MemberFormSaveHost;
    // The fields in their order, each step below in turn.
    void buildFields();
    void buildPictureField();
    void buildNameFields();
    void buildNumberAndAccessFields();
    void buildDateFields();
    void buildMobileField();
    void buildInvitationChip(QWidget* box);
    void buildPersonalFields();
    void buildBankFields();
    void checkDateFields();
    // Raises the shown number `shown` to proposeNumber's while the user has not changed it.
    QCoro::Task<void> raiseProposedNumber(qint64 shown);
    void applyTexts(const MemberFormTexts& texts);
    void updateChip();
    MemberSaveState saveState() const;

    MemberFormTerms terms_;
    FundPermissions permissions_;
    std::optional<MemberBrief> leader_;
    MemberPicture picture_ = QByteArray();
    std::optional<MemberDetails> details_;
    std::optional<qint64> pendingInvitationMobile_;
    QString nationalNumber_;

    ImageUploadField* picture_field_ = nullptr;
    QLineEdit* firstName_ = nullptr;
    QLineEdit* lastName_ = nullptr;
    QLineEdit* membershipNumber_ = nullptr;
    JalaliDateField* membershipDate_ = nullptr;
    JalaliDateField* withdrawalDate_ = nullptr;
    JalaliDateField* birthDate_ = nullptr;
    QLineEdit* mobile_ = nullptr;
    FormField* mobileField_ = nullptr;
    QLabel* chip_ = nullptr;
    QGraphicsOpacityEffect* chipOpacity_ = nullptr;
    QPropertyAnimation* chipFade_ = nullptr;
    bool chipShown_ = false;
    QComboBox* gender_ = nullptr;
    QLineEdit* fatherName_ = nullptr;
    QLineEdit* landline_ = nullptr;
    QLineEdit* postalCode_ = nullptr;
    QLineEdit* address_ = nullptr;
    QLineEdit* bankCard_ = nullptr;
    QLineEdit* bankAccount_ = nullptr;
    QLineEdit* bankSheba_ = nullptr;
    QPushButton* access_ = nullptr;
    FormField* accessField_ = nullptr;
    std::shared_ptr<QList<MemberBrief>> leaderSelection_ = std::make_shared<QList<MemberBrief>>();
    MemberSelectField* leaderSelect_ = nullptr;
    FormField* leaderField_ = nullptr;
};

} // namespace pelvora
