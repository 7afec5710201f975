#pragma once

#include "core/session/fund_permissions.h"
#include "ui_kit/dialogs/app_dialog.h"

#include <QList>
#include <QPushButton>

#include <array>

class QCheckBox;

namespace pelvora {

// The nine sections of a member's access, in the dialog's order (n r f m d l u i t).
struct AccessSectionRow {
    QString title;
    AccessLevel FundPermissions::*level;
};
const std::array<AccessSectionRow, 9>& accessSectionRows();

// The tick rules, on a copy: the read box sets `read` or `none` (clearing write); the write box sets
// `readWrite` or `read`; while `all` is set the sections do not change.
FundPermissions withReadBox(FundPermissions permissions, AccessLevel FundPermissions::*section, bool ticked);
FundPermissions withWriteBox(FundPermissions permissions, AccessLevel FundPermissions::*section, bool ticked);
// On: `all` and every section readWrite; off: `all` cleared and every section none.
FundPermissions withAllSections(FundPermissions permissions, bool on);

// `MemberAccessDialog`: the member's access per section as read and write boxes under a fixed header, the
// six fixed rows of what every member has, and the all-sections row. "تاییـد" closes with the edited copy,
// "انصراف" with nothing.
class MemberAccessDialog : public AppDialog {
    Q_OBJECT
public:
    using Result = FundPermissions;
    explicit MemberAccessDialog(const FundPermissions& permissions, QWidget* parent = nullptr);

    const FundPermissions& permissions() const { return copy_; }
    QCheckBox* readBox(int section) const { return read_.at(section); }
    QCheckBox* writeBox(int section) const { return write_.at(section); }
    QCheckBox* allBox() const { return all_; }
    QWidget* headerRow() const { return header_; }
    QAbstractButton* confirmButton() const { return confirm_; }

private:
    QWidget* buildTable();
    void connectBoxes();
    void showCopy();

    FundPermissions copy_;
    QList<QCheckBox*> read_;
    QList<QCheckBox*> write_;
    QCheckBox* all_ = nullptr;
    QWidget* header_ = nullptr;
    QPushButton* confirm_ = nullptr;
};

} // namespace pelvora
