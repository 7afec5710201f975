/*
 * Shows one member as a form and saves it, for a new member, an existing one or the signed-in
 * person's own profile. The constructor builds the fields from terms_, then either loads the
 * record, which fillRecord spreads over the fields, or starts from newMemberTexts. Values without
 * an input of their own (permissions_, leader_, picture_, nationalNumber_) are held as members,
 * and saveState joins them with texts() into what saving sends. The asynchronous save talks to the
 * screen through MemberFormSaveHost, which checks that the form is still there. A picture change
 * is returned to the opener even when the form is left without a save.
 */
#include "features/members/form/member_form_screen.h"

#include "core/base/di_container.h"
#include "core/l10n/jalali_date.h"
#include "core/l10n/mask_formatter.h"
#include "core/l10n/money_input.h"
#include "features/account/sign_in/sign_in_forms.h"
#include "features/members/form/member_access_dialog.h"
#include "features/members/form/member_save_dialogs.h"
#include "features/members/member_texts.h"
#include "features/members/picker/member_select_field.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/elements/cached_remote_image.h"
#include "ui_kit/elements/responsive_grid.h"
#include "ui_kit/elements/ribbon.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/fields/image_upload_field.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/forms/input_formatting.h"
#include "ui_kit/forms/server_text.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"
#include "ui_kit/style/widget_looks.h"

#include <QAction>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelvora {

namespace {

// The base length of the fade; updateChip scales it again for each run.
constexpr int memberChipFadeMs = 150;

// Two fields side by side in one grid cell, 12 apart.
QWidget* memberPairCell(QWidget* first, QWidget* second, QWidget* parent) {
    // `second` may be null, and then the first field takes the whole cell, as the membership date
    // does when there is no withdrawal date.
    auto* cell = new QWidget(parent);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(first, 1);
    if (second)
        row->addWidget(second, 1);
    return cell;
}

// A stamp needs both its date and its name; with either one absent there is none.
std::optional<FormAuditStamp> memberStamp(const std::optional<JalaliDate>& when,
                                          const std::optional<UserName>& who) {
    if (!when || !who)
        return std::nullopt;
    return FormAuditStamp{*when, *who};
}

} // namespace

// The form as saveMemberForm sees it; answers as a closed form once the screen has gone.
class MemberFormSaveHost : public MemberSaveHost {
public:
    // The pointer is weak on purpose: save() shares the host with the running save, so the host
    // can outlive the form.
    explicit MemberFormSaveHost(MemberFormScreen* form) : form_(form) {}

    bool isShown() const override { return isMounted(form_); }
    // With the form destroyed there is nothing to read, and an empty state is returned.
    MemberSaveState state() const override { return form_ ? form_->saveState() : MemberSaveState{}; }
    // Each question is answered with no when the form is not shown, so the save does not wait for
    // a dialog that nobody can see.
    QCoro::Task<bool> confirmMobileChange(MemberLinkQuestion question) override {
        if (!isShown())
            return falseTask();
        // The namespace must be written out: inside the class the plain name would find this
        // method and not the free function.
        return pelvora::confirmMobileChange(form_, question.title, question.text, question.mobile);
    }
    QCoro::Task<bool> confirmMoveUser(ApiException error, std::optional<qint64> mobile) override {
        if (!isShown())
            return falseTask();
        return pelvora::confirmMoveUser(form_, std::move(error), mobile, form_->isNew());
    }
    QCoro::Task<bool> confirmSaveWithoutMobile(QString message) override {
        if (!isShown())
            return falseTask();
        return pelvora::confirmSaveWithoutMobile(form_, std::move(message), form_->isNew());
    }
    // Clears the field itself, so the next state() already builds without a mobile.
    void clearMobile() override {
        if (isShown())
            form_->mobile_->clear();
    }
    void setMobileError(std::optional<QString> message, bool focus) override {
        if (!isShown())
            return;
        form_->mobileField_->setError(message);
        if (focus)
            form_->mobile_->setFocus();
    }

private:
    // A finished task with the answer no, for the methods above, which return tasks without being
    // coroutines.
    static QCoro::Task<bool> falseTask() { co_return false; }
    QPointer<MemberFormScreen> form_;
};

namespace {

// An approved join request is handed over; the button keeps its own word ("افزودن") for it.
FormPage::Options memberFormOptions(const MemberFormArgs& args) {
    // Worked out from the arguments because the base class takes this function before terms_ has
    // been set.
    const bool readOnly = memberFormTerms(args.claim.permissions, args.ownProfile).readOnly;
    const FormMode mode = formModeOf(args.memberId.has_value(), readOnly);
    // A join request's ID goes along with the options; for a form without one it is none.
    return {mode, memberFormTitle(!args.memberId, readOnly, args.withdrawn),
            recordFormSaveLabel(mode, false, list_texts::add),
            args.joinRequest ? std::optional<qint64>(args.joinRequest->id) : std::nullopt};
}

} // namespace

// The values are matched by position, so their order here must stay that of the struct's members.
MemberFormUseCases MemberFormUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    return {*c.get<GetMemberDetailsUseCase>(), *c.get<GetNextMembershipNumberUseCase>(),
            *c.get<SaveMemberUseCase>(), *c.get<UpdateMemberProfileUseCase>(),
            *c.get<UploadMemberAvatarUseCase>(), *c.get<DeleteMemberAvatarUseCase>(),
            *c.get<ApproveJoinRequestUseCase>(),
            // Over the member repository, as the counter is: it reads the fund's members besides.
            ProposeMembershipNumberUseCase(c.get<MemberRepository>()), MemberPickerUseCases::fromContainer(),
            PictureSources::fromContainer().files};
}

// The base class has taken over args by the time terms_ is set, so terms_ must read args_ and not
// the moved parameter. The fields are built before start(), since a loaded record is written into
// them.
MemberFormScreen::MemberFormScreen(MemberFormUseCases useCases, MemberFormArgs args, QWidget* parent)
    : RecordFormPage(std::move(useCases), std::move(args), &memberFormOptions, parent),
      terms_(memberFormTerms(args_.claim.permissions, args_.ownProfile)) {
    setObjectName(QStringLiteral("memberFormScreen"));
    buildFields();
    if (!isNew()) {
        start();
        return;
    }
    // This number is there without waiting, so the form opens with all its starting texts; a
    // higher proposal may follow later.
    const qint64 next = useCases_.nextNumber(FundId(args_.claim.fundId));
    applyTexts(newMemberTexts(args_.joinRequest, next, jalaliToday()));
    start();
    // Runs on after the constructor has returned; the number shown is passed along so the answer
    // can be compared with it.
    runGuarded(this, raiseProposedNumber(next), QStringLiteral("membership number"));
}

// Only for an existing member: memberId is read without a check, and a new member has none.
QCoro::Task<MemberDetails> MemberFormScreen::fetchRecord() {
    return useCases_.getDetails(FundId(args_.claim.fundId), *args_.memberId);
}

// The order matters. The leader's field is made with the number but, in the managers' view, placed
// by buildMobileField; checkDateFields needs the date fields; setPermissions needs the access
// button to write its first text. The order is also that of the rows in the grid.
void MemberFormScreen::buildFields() {
    buildPictureField();
    buildNameFields();
    buildNumberAndAccessFields();
    buildDateFields();
    buildMobileField();
    buildPersonalFields();
    buildBankFields();
    checkDateFields();
    setPermissions(FundPermissions{});
}

// Picking and removing go straight to their use cases, apart from the form's own save; the
// callbacks keep the screen's picture_ and uploader status in step.
void MemberFormScreen::buildPictureField() {
    ImageUploadField::Options picture;
    picture.label = member_texts::picture;
    picture.readOnly = terms_.readOnly;
    picture.allowLeaveWhileBusy = isNew();
    // The callbacks hold the screen weakly and do nothing once it is gone.
    QPointer<MemberFormScreen> self(this);
    picture.onStatus = [self](UploaderStatus status) {
        if (self)
            self->onPictureStatus(status);
    };
    picture.onChange = [self](std::optional<QByteArray> bytes) {
        if (self)
            self->onPictureChanged(std::move(bytes));
    };
    // Copied out so that the upload does not reach back into the screen while it runs. memberId is
    // none for a new member and is passed on as such.
    const UploadMemberAvatarUseCase upload = useCases_.uploadAvatar;
    const FundId fundId(args_.claim.fundId);
    const std::optional<qint64> memberId = args_.memberId;
    picture.upload = [upload, fundId, memberId](QByteArray picked) -> QCoro::Task<QByteArray> {
        // A coroutine lambda's captures live in the lambda, not in the coroutine. This local copy
        // keeps the use case alive across the co_await even if the lambda is destroyed meanwhile.
        const UploadMemberAvatarUseCase uploading = upload;
        auto sending = uploading(std::move(picked), fundId, memberId);
        QByteArray shrunk = co_await std::move(sending);
        co_return shrunk;
    };
    // A new member has no stored picture to delete, so `remove` stays unset.
    if (memberId) {
        const DeleteMemberAvatarUseCase remove = useCases_.deleteAvatar;
        const qint64 id = *memberId;
        picture.remove = [remove, fundId, id]() -> QCoro::Task<void> {
            // Copied into the coroutine for the same reason as in the upload above.
            const DeleteMemberAvatarUseCase removing = remove;
            auto deleting = removing(fundId, id);
            co_await std::move(deleting);
        };
    }
    picture_field_ = new ImageUploadField(picture, nullptr, useCases_.pictures, formBody());
    picture_field_->setObjectName(QStringLiteral("avatar"));
    formColumn()->addWidget(picture_field_, 0, Qt::AlignHCenter);
    lockWhileSaving(picture_field_);
}

void MemberFormScreen::buildNameFields() {
    const bool readOnly = terms_.readOnly;
    firstName_ = makeLineEdit(QStringLiteral("firstName"), 31, !readOnly);
    lastName_ = makeLineEdit(QStringLiteral("lastName"), 31, !readOnly);
    FormField* firstField = addField(member_texts::firstName, firstName_, true);
    FormField* lastField = addField(member_texts::lastName, lastName_, true);
    // The validators read the field when they run, so they judge the current text and not the one
    // at build time.
    firstField->setValidator([this] { return validateFirstName(typedValue(firstName_->text())); });
    lastField->setValidator([this] { return validateLastName(typedValue(lastName_->text())); });
    grid()->addWidget(memberPairCell(firstField, lastField, grid()->parentWidget()));
}

// The membership number, then the access level (managers' view) or the leader.
void MemberFormScreen::buildNumberAndAccessFields() {
    const bool readOnly = terms_.readOnly;
    const bool locked = terms_.locked;
    ResponsiveGrid* grid = this->grid();
    QWidget* cells = grid->parentWidget();
    // 18 digits stay below the largest qint64, which has 19, so memberFormBody can convert the
    // text without overflow.
    membershipNumber_ = makeLineEdit(QStringLiteral("membershipNumber"), 18, !locked);
    membershipNumber_->setLayoutDirection(Qt::LeftToRight);
    attachInputFormatter(membershipNumber_, std::make_shared<DigitsInputFormatter>(1));
    FormField* numberField = addField(kit_texts::membershipNumber, membershipNumber_, true, !locked);
    // Spaces alone count as no number, in line with the trimming in memberFormBody.
    numberField->setValidator([this]() -> std::optional<QString> {
        if (typedValue(membershipNumber_->text()).trimmed().isEmpty())
            return member_texts::membershipNumberMissing;
        return std::nullopt;
    });

    MemberSelectFieldOptions leader;
    leader.formKey = QStringLiteral("leader");
    leader.label = member_texts::leader;
    leader.fundId = args_.claim.fundId;
    leader.members = useCases_.members;
    // Keeps a member from being picked as their own leader; none for a new member, who is not in
    // the list yet.
    leader.filter.excludedMemberID = args_.memberId;
    // The list is shared with the field, which changes it on a pick. setLeader swaps in another
    // list, so onChanged reads it through the screen and not from a captured copy.
    leader.selection = leaderSelection_;
    leader.optional = true;
    leader.readOnly = locked;
    QPointer<MemberFormScreen> self(this);
    // The screen keeps one leader: the first of the selection, or none when it was emptied.
    leader.onChanged = [self] {
        if (self)
            self->leader_ = self->leaderSelection_->isEmpty()
                                ? std::nullopt
                                : std::optional<MemberBrief>(self->leaderSelection_->first());
    };
    leaderSelect_ = new MemberSelectField(std::move(leader), cells);
    leaderSelect_->setObjectName(QStringLiteral("leader"));
    leaderField_ = leaderSelect_->formField();
    // The access button exists in the managers' view alone, so the methods that use access_ test
    // it for null. The leader's field is always built and takes this place in the other view.
    if (terms_.managersView) {
        access_ = new QPushButton(formBody());
        access_->setObjectName(QStringLiteral("permissions"));
        access_->setFlat(true);
        access_->setCursor(Qt::PointingHandCursor);
        // Granting needs both an editable form and the `all` permission of the signed-in member.
        const bool grant = !readOnly && terms_.canGrant;
        accessField_ = addField(member_texts::accessLevel, access_, grant, !readOnly && terms_.canGrant);
        // Connected even where access cannot be changed; openAccessDialog checks the terms itself
        // and then does nothing.
        connect(access_, &QPushButton::clicked, this,
                [this] { runGuarded(this, openAccessDialog(), QStringLiteral("member access")); });
        grid->addWidget(memberPairCell(numberField, accessField_, cells));
    } else {
        grid->addWidget(memberPairCell(numberField, leaderSelect_, cells));
    }
}

void MemberFormScreen::buildDateFields() {
    const bool locked = terms_.locked;
    QWidget* cells = grid()->parentWidget();
    membershipDate_ = new JalaliDateField({member_texts::membershipDate, false, locked, false}, cells);
    membershipDate_->setObjectName(QStringLiteral("membershipDate"));
    // For a member who has not withdrawn the pointer stays null; texts(), applyTexts and
    // checkDateFields all test it.
    if (args_.withdrawn) {
        withdrawalDate_ = new JalaliDateField({member_texts::withdrawalDate, false, locked, false}, cells);
        withdrawalDate_->setObjectName(QStringLiteral("withdrawalDate"));
    }
    grid()->addWidget(memberPairCell(membershipDate_, withdrawalDate_, cells));
}

// The mobile, with the invitation chip; in the managers' view the leader beside it.
void MemberFormScreen::buildMobileField() {
    const bool locked = terms_.locked;
    mobile_ = makeLineEdit(QStringLiteral("mobile"), 11, !locked);
    mobile_->setLayoutDirection(Qt::LeftToRight);
    mobile_->setPlaceholderText(member_texts::mobileHint);
    mobile_->addAction(makeIcon(Icon::phoneEnabled, 20, theme::color(theme::colors::secondaryText)),
                       QLineEdit::LeadingPosition);
    // Digits only; a number pasted in its international form ("+98 912…", "0098…") becomes the local one.
    attachInputFormatter(mobile_,
                         std::make_shared<TypedNumberFormatter>(11, TypedNumberFormatter::Kind::mobile));
    // The input and the chip sit in one box, so that together they form a single field with one
    // label and one error.
    auto* mobileBox = new QWidget(grid()->parentWidget());
    auto* mobileRow = new QHBoxLayout(mobileBox);
    mobileRow->setContentsMargins(0, 0, 0, 0);
    mobileRow->setSpacing(12);
    mobileRow->addWidget(mobile_, 1);
    buildInvitationChip(mobileBox);
    mobileRow->addWidget(chip_);
    mobileField_ = addField(member_texts::user, mobileBox, false, !locked && !args_.joinRequest);
    mobileField_->setObjectName(QStringLiteral("mobileField"));
    // A locked field may show the dash for a member without a mobile, which the validator would
    // reject, so only an editable one is checked.
    if (!locked)
        mobileField_->setValidator([this] { return validateMemberMobile(mobile_->text()); });
    // Fires for typed and for filled-in text alike, so the chip also follows applyTexts.
    connect(mobile_, &QLineEdit::textChanged, this, [this] { updateChip(); });
    grid()->addWidget(mobileField_);
    // In the other view the leader already stands beside the number.
    if (terms_.managersView)
        grid()->addWidget(leaderSelect_);
}

// The chip beside the mobile that tells of a pending invitation, faded in and out.
void MemberFormScreen::buildInvitationChip(QWidget* box) {
    // Two things decide whether the chip is seen: fillRecord shows the widget while an invitation
    // is pending, and updateChip fades it as the typed number matches or not. It starts hidden and
    // at opacity 0, so the first match fades in.
    chip_ = new QLabel(box);
    chip_->setObjectName(QStringLiteral("requestStatus"));
    // The status is shown literally, even if it holds characters that look like markup.
    chip_->setTextFormat(Qt::PlainText);
    chip_->setAlignment(Qt::AlignCenter);
    QFont chipFont = chip_->font();
    chipFont.setPixelSize(13);
    chip_->setFont(chipFont);
    theme::setChipLabelLook(chip_, theme::colors::warning);
    chipOpacity_ = new QGraphicsOpacityEffect(chip_);
    chipOpacity_->setOpacity(0);
    // The label takes ownership of the effect; the animation that drives it belongs to the screen.
    chip_->setGraphicsEffect(chipOpacity_);
    chipFade_ = new QPropertyAnimation(chipOpacity_, "opacity", this);
    chipFade_->setObjectName(QStringLiteral("requestStatusAnimation"));
    chipFade_->setDuration(memberChipFadeMs);
    chip_->hide();
}

// Gender and birth date, the father's name, the landline and postal code, the address.
void MemberFormScreen::buildPersonalFields() {
    const bool readOnly = terms_.readOnly;
    ResponsiveGrid* grid = this->grid();
    QWidget* cells = grid->parentWidget();
    gender_ = new QComboBox(cells);
    gender_->setObjectName(QStringLiteral("gender"));
    // The dash that memberFormFill gives for an absent gender must be in the list to be found. An
    // editable form has no such entry, so it cannot be chosen.
    if (readOnly)
        gender_->addItem(form_marks::empty);
    gender_->addItem(member_texts::male);
    gender_->addItem(member_texts::female);
    // A combo box selects the first item added to it. Without this line a form left untouched
    // would save a gender nobody chose.
    gender_->setCurrentIndex(-1);
    FormField* genderField = addField(member_texts::gender, gender_);
    birthDate_ = new JalaliDateField({member_texts::birthDate, false, readOnly, true}, cells);
    birthDate_->setObjectName(QStringLiteral("birthDate"));
    grid->addWidget(memberPairCell(genderField, birthDate_, cells));

    fatherName_ = makeLineEdit(QStringLiteral("fatherName"), 31, !readOnly);
    grid->addWidget(addField(member_texts::fatherName, fatherName_));

    landline_ = makeLineEdit(QStringLiteral("landline"), 15, !readOnly);
    postalCode_ = makeLineEdit(QStringLiteral("postalCode"), 10, !readOnly);
    // Both hold digits but are kept as text, so leading zeros survive.
    for (QLineEdit* digits : {landline_, postalCode_}) {
        digits->setLayoutDirection(Qt::LeftToRight);
        attachInputFormatter(digits, std::make_shared<DigitsInputFormatter>());
    }
    grid->addWidget(memberPairCell(addField(member_texts::landline, landline_),
                                   addField(member_texts::postalCode, postalCode_), cells));

    address_ = makeLineEdit(QStringLiteral("address"), 126, !readOnly);
    grid->addWidget(addField(member_texts::address, address_));
}

void MemberFormScreen::buildBankFields() {
    const bool readOnly = terms_.readOnly;
    ResponsiveGrid* grid = this->grid();
    bankCard_ = makeLineEdit(QStringLiteral("bankCardNumber"), 19, !readOnly);
    bankCard_->setLayoutDirection(Qt::LeftToRight);
    bankCard_->setAlignment(Qt::AlignRight);
    // The formatter uses the same mask as memberFormFill, so a loaded number and a typed one look
    // alike; the separators come out again in memberFormBody.
    attachInputFormatter(bankCard_, std::make_shared<MaskFormatter>(masks::bankCard));
    grid->addWidget(addField(member_texts::bankCardNumber, bankCard_));

    bankAccount_ = makeLineEdit(QStringLiteral("bankAccountNumber"), 22, !readOnly);
    bankAccount_->setLayoutDirection(Qt::LeftToRight);
    attachInputFormatter(bankAccount_, std::make_shared<DigitsInputFormatter>());
    grid->addWidget(addField(member_texts::bankAccountNumber, bankAccount_));

    bankSheba_ = makeLineEdit(QStringLiteral("bankSheba"), 26, !readOnly);
    bankSheba_->setLayoutDirection(Qt::LeftToRight);
    attachInputFormatter(bankSheba_, std::make_shared<MaskFormatter>(masks::iban));
    grid->addWidget(addField(member_texts::bankSheba, bankSheba_));
}

// The date fields' own frames take the unreadable-date errors of the run check.
void MemberFormScreen::checkDateFields() {
    // Makes a validator that picks one field's message out of memberDateErrors. It works the
    // errors out anew on each run from texts(), which reads all the fields, so it can run only
    // after every build step.
    const auto dateValidator = [this](auto pick) {
        return [this, pick]() -> std::optional<QString> {
            return pick(memberDateErrors(texts(), args_.withdrawn));
        };
    };
    membershipDate_->formField()->setValidator(
        dateValidator([](const MemberDateErrors& e) { return e.membershipDate; }));
    // The date fields are not made through addField, so they are added to the form's validator
    // here; otherwise validateForm would pass over their errors.
    validator().add(membershipDate_->formField());
    // Present for a withdrawn member only.
    if (withdrawalDate_) {
        withdrawalDate_->formField()->setValidator(
            dateValidator([](const MemberDateErrors& e) { return e.withdrawalDate; }));
        validator().add(withdrawalDate_->formField());
    }
    birthDate_->formField()->setValidator(
        dateValidator([](const MemberDateErrors& e) { return e.birthDate; }));
    validator().add(birthDate_->formField());
}

// Asks for a number that takes the fund's members into account and replaces the first one if the
// answer is higher.
QCoro::Task<void> MemberFormScreen::raiseProposedNumber(qint64 shown) {
    // A copy in the coroutine, so that the use case lasts as long as the call made with it.
    const ProposeMembershipNumberUseCase propose = useCases_.proposeNumber;
    auto proposing = propose(FundId(args_.claim.fundId));
    auto guardedProposing = guarded(this, std::move(proposing));
    const std::optional<qint64> proposed = co_await std::move(guardedProposing);
    // The number only ever goes up: with 12 shown, an answer of 15 is taken, while 12, 10 or no
    // answer leaves 12.
    if (!proposed || *proposed <= shown)
        co_return;
    // A number the user typed (or typed over) stays.
    if (membershipNumber_->isModified() || membershipNumber_->text() != QString::number(shown))
        co_return;
    // QLineEdit marks its text as modified on user edits and clears the mark in setText, so this
    // write does not count as typing.
    membershipNumber_->setText(QString::number(*proposed));
}

QString MemberFormScreen::roleText() const {
    return memberRoleText(permissions_);
}

// The permissions are stored before the button is looked at: without the managers' view there is
// nothing to show, but saveState still sends them.
void MemberFormScreen::setPermissions(const FundPermissions& permissions) {
    permissions_ = permissions;
    if (!access_)
        return;
    const QString role = roleText();
    access_->setText(role);
    // A plain member has the ordinary text colour; roleColor is asked for the named roles only.
    const QColor color =
        role == member_texts::plainMember ? theme::color(theme::colors::text) : roleColor(role);
    // Boxed like the text fields beside it (their height is the field's), the role in its colour.
    theme::setBoxedFieldButtonLook(access_, color.rgba());
}

// Sets the leader and the field's selection together; changing just one would let the form show
// one leader and save another.
void MemberFormScreen::setLeader(std::optional<MemberBrief> leader) {
    leader_ = std::move(leader);
    // A new list object: the field makes its text again from it.
    leaderSelection_ = std::make_shared<QList<MemberBrief>>();
    // No leader is an empty list, not a null one, since onChanged reads through the pointer.
    if (leader_)
        leaderSelection_->append(*leader_);
    leaderSelect_->setSelection(leaderSelection_);
}

void MemberFormScreen::onPictureStatus(UploaderStatus status) {
    setUploaderStatus(status);
}

// Keeps the new bytes, or none after a removal, for saveState and for the two ways of leaving the
// form.
void MemberFormScreen::onPictureChanged(std::optional<QByteArray> bytes) {
    picture_ = std::move(bytes);
}

// Reads the fields as they stand, marks and masks included; cleaning them up is left to
// memberFormBody and the checks. The counterpart of applyTexts, so a new field has to be added to
// both.
MemberFormTexts MemberFormScreen::texts() const {
    MemberFormTexts t;
    t.firstName = firstName_->text();
    t.lastName = lastName_->text();
    t.membershipNumber = membershipNumber_->text();
    t.membershipDate = membershipDate_->text();
    // Without the field the text is empty, which the date checks treat as no date.
    t.withdrawalDate = withdrawalDate_ ? withdrawalDate_->text() : QString();
    t.mobile = mobile_->text();
    // No selection stays none, so an unset gender is not saved as an empty text.
    if (gender_->currentIndex() >= 0)
        t.gender = gender_->currentText();
    t.birthDate = birthDate_->text();
    t.fatherName = fatherName_->text();
    // The form has no input for it; the loaded text is carried through so that a save does not
    // drop it.
    t.nationalNumber = nationalNumber_;
    t.landline = landline_->text();
    t.address = address_->text();
    t.postalCode = postalCode_->text();
    t.bankAccountNumber = bankAccount_->text();
    t.bankCardNumber = bankCard_->text();
    t.bankSheba = bankSheba_->text();
    return t;
}

void MemberFormScreen::applyTexts(const MemberFormTexts& t) {
    setServerText(firstName_, t.firstName);
    setServerText(lastName_, t.lastName);
    membershipNumber_->setText(t.membershipNumber);
    membershipDate_->setText(t.membershipDate);
    if (withdrawalDate_)
        withdrawalDate_->setText(t.withdrawalDate);
    mobile_->setText(t.mobile);
    // findText gives -1 for a text that is not in the list, which clears the selection just as
    // none does.
    gender_->setCurrentIndex(t.gender ? gender_->findText(*t.gender) : -1);
    birthDate_->setText(t.birthDate);
    setServerText(fatherName_, t.fatherName);
    nationalNumber_ = t.nationalNumber;
    setServerText(landline_, t.landline);
    setServerText(address_, t.address);
    setServerText(postalCode_, t.postalCode);
    setServerText(bankAccount_, t.bankAccountNumber);
    bankCard_->setText(t.bankCardNumber);
    bankSheba_->setText(t.bankSheba);
}

// Spreads a loaded member over the fields, the leader, the permissions, the chip, the picture and
// the audit stamps.
void MemberFormScreen::fillRecord(const MemberDetails& details) {
    // Kept whole because saveState hands the loaded record to the save beside the edited one.
    details_ = details;
    const MemberFormFill fill = memberFormFill(details, terms_.readOnly, args_.ownProfile);
    // Set before applyTexts: filling the mobile calls updateChip, which compares against this
    // number.
    pendingInvitationMobile_ = fill.pendingInvitationMobile;
    applyTexts(fill.texts);
    setLeader(fill.leader);
    setPermissions(fill.permissions);
    if (details.joinRequest && pendingInvitationMobile_)
        setServerText(chip_, details.joinRequest->status);
    // The widget stays in the layout while an invitation is pending, even at opacity 0, so the
    // mobile field keeps its width as the chip fades.
    chip_->setVisible(pendingInvitationMobile_.has_value());
    // Needed besides the signal, which does not fire when the mobile text was already the same.
    updateChip();
    const std::optional<MemberProfile>& profile = details.profile;
    if (profile)
        picture_field_->setInitialUrl(profile->avatarURL);

    std::optional<FormAuditStamp> created;
    // A creator ID of 0 means none is known, and the form then shows no creation stamp.
    if (details.audit.createdBy != 0)
        created = memberStamp(details.audit.createdAt, details.audit.creator);
    std::optional<FormAuditStamp> edited;
    const bool profileUpdated = profile && profile->updatedBy;
    // The member and the profile carry separate edit stamps, and the later one is shown. With the
    // member edited on 1402/05/10 and the profile on 1402/05/12, it is the profile's.
    if (details.audit.updatedBy || profileUpdated) {
        // The member's stamp is also used when the profile has no date to compare; on equal dates
        // the profile's is taken.
        const bool memberLater = !profile || !profile->updatedAt ||
                                 (details.audit.updatedAt && *details.audit.updatedAt > *profile->updatedAt);
        edited = memberLater ? memberStamp(details.audit.updatedAt, details.audit.updater)
                             : memberStamp(profile->updatedAt, profile->updater);
    }
    setAuditStamps(created, edited);
}

// Fades the chip in while the typed number is the invited one and out when it is not.
void MemberFormScreen::updateChip() {
    // Without an invitation there is nothing to fade; fillRecord has hidden the widget itself.
    if (!pendingInvitationMobile_) {
        chipShown_ = false;
        return;
    }
    // Compared as numbers, so the leading 0 makes no difference. With 989121234567 invited,
    // "09121234567" and "9121234567" both match, and taking one digit away fades the chip out.
    const bool shown = mobileNumberOfText(mobile_->text()) == pendingInvitationMobile_;
    // Nothing to do only if the chip already rests at its goal. The animation's state counts as
    // well, because a fade under way has not reached its end yet.
    if (shown == chipShown_ && chipFade_->state() != QAbstractAnimation::Running &&
        chipOpacity_->opacity() == (shown ? 1.0 : 0.0))
        return;
    chipShown_ = shown;
    chipFade_->stop();
    chipFade_->setDuration(theme::motion::scaled(memberChipFadeMs));
    // Starts from the opacity of the moment, so turning round in the middle of a fade does not
    // jump.
    chipFade_->setStartValue(chipOpacity_->opacity());
    chipFade_->setEndValue(shown ? 1.0 : 0.0);
    chipFade_->start();
}

// Checks in an order that matters: dates must be readable before they can be compared, and the
// comparison comes before the remaining field checks.
bool MemberFormScreen::checkMemberForm() {
    const MemberFormTexts t = texts();
    if (memberDateErrors(t, args_.withdrawn).any()) {
        // Run for its effect only: it puts the messages at the fields. The answer is false
        // whatever it returns.
        validateForm();
        return false;
    }
    // The fault lies between two fields, so it goes to the message bar and not to one of them.
    if (const std::optional<QString> message = withdrawalDateError(t, args_.withdrawn)) {
        showErrorSnackBar(this, *message);
        return false;
    }
    return validateForm();
}

// Built anew on each call, so the save sees changes made in between, such as a cleared mobile. The
// dates must be readable, or memberFormBody throws.
MemberSaveState MemberFormScreen::saveState() const {
    MemberFormInput input;
    input.fundId = args_.claim.fundId;
    input.memberId = args_.memberId;
    input.withdrawn = args_.withdrawn;
    input.texts = texts();
    input.permissions = permissions_;
    // With no leader chosen the ID stays none, which is how a removed leader reaches the save.
    if (leader_)
        input.leaderId = leader_->id;
    input.picture = picture_;
    MemberSaveState state;
    state.built = memberFormBody(input);
    state.details = details_;
    state.joinRequest = args_.joinRequest;
    state.readOnly = terms_.readOnly;
    return state;
}

// Runs saveMemberForm and acts on its outcome; the questions and field errors along the way go
// through the host.
QCoro::Task<void> MemberFormScreen::save() {
    // Shared, so the host lasts as long as the save that uses it, whatever happens to the form.
    auto host = std::make_shared<MemberFormSaveHost>(this);
    auto saving = saveMemberForm(host, {useCases_.save, useCases_.updateProfile, useCases_.approve}, true);
    auto guardedSaving = guarded(this, std::move(saving));
    std::optional<MemberSaveOutcome> outcome = co_await std::move(guardedSaving);
    // Without an outcome the form stays as it is, with its entries kept.
    if (!outcome)
        co_return;
    switch (outcome->kind) {
    case MemberSaveOutcome::Kind::stay:
        break;
    case MemberSaveOutcome::Kind::leave:
        leaveMemberForm();
        break;
    case MemberSaveOutcome::Kind::close:
        // Relies on a `close` outcome carrying its result, which is read without a check.
        closeWithResult(this, Result(*outcome->result));
        break;
    }
}

// Closes from within the save. An existing member's changed picture is given back to the opener;
// otherwise the form closes without a result.
void MemberFormScreen::leaveMemberForm() {
    if (const std::optional<MemberProfile> result =
            memberPictureResult(args_.memberId.has_value(), terms_.readOnly, picture_))
        closeWithResult(this, Result(*result));
    else
        closeCurrentRoute(this);
}

// The same rule for the back action, where true lets the form close as usual.
bool MemberFormScreen::leaveForm() {
    const std::optional<MemberProfile> result =
        memberPictureResult(args_.memberId.has_value(), terms_.readOnly, picture_);
    if (!result)
        return true;
    QPointer<MemberFormScreen> self(this);
    // The close with a result is put off until the back action is over, and false stops the
    // ordinary close that would lose the picture.
    closeAfterBack([self, result] { closeWithResult(self.data(), Result(*result)); });
    return false;
}

// Changes only permissions_ and the button; the new access is sent with the next save.
QCoro::Task<void> MemberFormScreen::openAccessDialog() {
    // The button can be clicked in every managers' view, so the right to grant is checked again
    // here.
    if (!access_ || terms_.readOnly || !terms_.canGrant)
        co_return;
    // The dialog gets its own copy, as it may be built and used after this function has been
    // suspended.
    const FundPermissions current = permissions_;
    auto asking = showDialog<MemberAccessDialog>(this, [current] { return new MemberAccessDialog(current); });
    auto guardedAsking = guardedRoute(this, std::move(asking));
    std::optional<FundPermissions> chosen = co_await std::move(guardedAsking);
    // No value means the dialog was closed without confirming, and the old access stays.
    if (chosen)
        setPermissions(*chosen);
}

} // namespace pelvora
