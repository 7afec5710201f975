/*
 * Lets the user edit a member's access levels as a table of read and write boxes. The dialog works
 * on its own copy of the permissions: a click changes the copy through one of the pure functions
 * here, and then all the editable boxes are set again from it. The boxes therefore hold no state
 * of their own, and rules such as "write includes read" live in those functions alone. Confirming
 * closes the dialog with the copy as its result, cancelling closes it without one.
 */
#include "features/members/form/member_access_dialog.h"

#include "features/members/member_texts.h"
#include "ui_kit/elements/ribbon.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/theme.h"
#include "ui_kit/style/widget_looks.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace pelvora {

namespace {

const QString accessReadTitle = QStringLiteral("خواندن");
const QString accessWriteTitle = QStringLiteral("نوشتن");

// The rows every member has over their own records: a read box, and for requests a write box too.
struct FixedAccessRow {
    QString title;
    bool write;
};
// Built once, on the first call. The array size must follow the number of rows: a larger size
// would add rows with empty titles.
const std::array<FixedAccessRow, 6>& fixedAccessRows() {
    static const std::array<FixedAccessRow, 6> rows{{
        {QStringLiteral("اطلاعیه‌های خود"), false},
        {QStringLiteral("درخواست‌های خود"), true},
        {QStringLiteral("اعضا و اعضای انصرافی خود"), false},
        {QStringLiteral("واریزها و برداشت‌های سپرده اعضای خود"), false},
        {QStringLiteral("وام‌ها و اقساط اعضای خود"), false},
        {QStringLiteral("نوبت‌های وام اعضای خود"), false},
    }};
    return rows;
}

// Measured in bold because the header titles are bold. Of the extra 24 pixels, 16 are the cell's
// side margins and 8 are spare, so a title 50 pixels wide gives a column of 74. Header and rows
// share this width, which keeps their columns in line.
int accessBoxColumnWidth(const QFont& font) {
    QFont bold = font;
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(accessWriteTitle) + 24;
}

// A white cell of the table (the grey gaps between cells draw the lines).
QWidget* accessCell(QWidget* child, Qt::Alignment align, QWidget* parent) {
    auto* cell = new QWidget(parent);
    cell->setAutoFillBackground(true);
    QPalette palette = cell->palette();
    palette.setColor(QPalette::Window, theme::color(theme::colors::white));
    cell->setPalette(palette);
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(8, 6, 8, 6);
    // The child may be null, which gives an empty white cell. A centred child keeps its own size,
    // while a title gets the stretch and fills the width.
    if (child)
        layout->addWidget(child, align == Qt::AlignCenter ? 0 : 1, align);
    return cell;
}

// The background is the line colour: it shows through wherever the grid leaves a gap between the
// white cells.
QWidget* accessTable(QWidget* parent, QRgb lineColor) {
    auto* table = new QWidget(parent);
    table->setAutoFillBackground(true);
    QPalette palette = table->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(lineColor));
    table->setPalette(palette);
    return table;
}

QLabel* accessTitle(const QString& text, QWidget* parent) {
    // One line each: the dialog is wide enough for the longest title.
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// The order matters beyond display: the read and write boxes are kept in lists with the same index
// as these rows. Each row carries a pointer to its permission field, so one loop can serve all the
// sections.
const std::array<AccessSectionRow, 9>& accessSectionRows() {
    static const std::array<AccessSectionRow, 9> rows{{
        {QStringLiteral("همه اطلاعیه‌های صندوق"), &FundPermissions::notifications},
        {QStringLiteral("همه درخواست‌ها و دعوت از کاربر"),
         &FundPermissions::requests},
        {QStringLiteral("حساب‌های صندوق"), &FundPermissions::fundAccounts},
        {QStringLiteral("همه اعضا و اعضای انصرافی"), &FundPermissions::members},
        {QStringLiteral("همه واریزها و برداشت‌های سپرده"),
         &FundPermissions::deposits},
        {QStringLiteral("همه وام‌ها و اقساط"), &FundPermissions::loans},
        {QStringLiteral("همه نوبت‌های وام"), &FundPermissions::loanTurns},
        {QStringLiteral("درآمدها و هزینه‌ها"), &FundPermissions::incomeExpenses},
        {QStringLiteral("انتقال بین حساب‌ها"), &FundPermissions::transfers},
    }};
    return rows;
}

// Unticking read gives none, so it takes write away too: a section at readWrite drops to none and
// both its boxes clear. With full access the single sections are not editable and the permissions
// come back unchanged.
FundPermissions withReadBox(FundPermissions permissions, AccessLevel FundPermissions::*section, bool ticked) {
    if (permissions.all)
        return permissions;
    permissions.*section = ticked ? AccessLevel::read : AccessLevel::none;
    return permissions;
}

// Ticking write on a section at none gives readWrite, so its read box becomes ticked as well.
// Unticking it falls back to read, not to none.
FundPermissions withWriteBox(FundPermissions permissions, AccessLevel FundPermissions::*section,
                             bool ticked) {
    if (permissions.all)
        return permissions;
    permissions.*section = ticked ? AccessLevel::readWrite : AccessLevel::read;
    return permissions;
}

// Each listed section gets the same level, whatever it had before. Ticking and then unticking the
// box therefore does not bring back earlier single choices; the sections are set to none.
FundPermissions withAllSections(FundPermissions permissions, bool on) {
    FundPermissions levels;
    for (const AccessSectionRow& row : accessSectionRows())
        levels.*row.level = on ? AccessLevel::readWrite : AccessLevel::none;
    (void)permissions;
    return makeFundPermissions(on, levels);
}

MemberAccessDialog::MemberAccessDialog(const FundPermissions& permissions, QWidget* parent)
    : AppDialog(DialogType::none, member_texts::accessLevel, parent),
      copy_(makeFundPermissions(permissions.all, permissions)) {
    setObjectName(QStringLiteral("memberAccessDialog"));
    setContentInsets(QMargins());
    // The table scrolls its own rows, so the dialog must not scroll as a whole or the header would
    // move away with them.
    setScrollable(false);
    // The table comes first because it creates the boxes that connectBoxes and showCopy use by
    // index.
    setContent(buildTable());
    confirm_ = new QPushButton(kit_texts::confirm);
    confirm_->setObjectName(QStringLiteral("confirmButton"));
    setButtonKind(confirm_, ButtonKind::text);
    auto* cancel = new QPushButton(kit_texts::cancel);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    setButtonKind(cancel, ButtonKind::text);
    setDividerAboveActions(true);
    setActions(confirm_, cancel);
    setWidthRange(304, 456);
    connectBoxes();
    // The copy is read at the moment of the click, so the result holds the latest edits.
    connect(confirm_, &QPushButton::clicked, this, [this] { closeWithResult(this, Result(copy_)); });
    connect(cancel, &QPushButton::clicked, this, [this] { closeCurrentRoute(this); });
    showCopy();
}

// The fixed header over the scrolling rows: the all-sections row and a read and a write box per section.
QWidget* MemberAccessDialog::buildTable() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("memberAccessContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const int boxWidth = accessBoxColumnWidth(content->font());

    // Applied to both grids: the title column takes the spare width and the two box columns keep
    // theirs, so header and rows line up.
    const auto setColumns = [boxWidth](QGridLayout* grid) {
        grid->setColumnStretch(0, 1);
        grid->setColumnMinimumWidth(1, boxWidth);
        grid->setColumnMinimumWidth(2, boxWidth);
    };

    header_ = accessTable(content, theme::colors::faintText);
    header_->setObjectName(QStringLiteral("accessHeader"));
    auto* headerGrid = new QGridLayout(header_);
    headerGrid->setContentsMargins(0, 0, 0, 2);
    headerGrid->setSpacing(1);
    setColumns(headerGrid);
    int column0 = 0;
    for (const QString& text : {QStringLiteral("عنوان"), accessReadTitle, accessWriteTitle}) {
        QLabel* label = accessTitle(text, header_);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        label->setAlignment(Qt::AlignCenter);
        QWidget* cell = accessCell(label, Qt::AlignCenter, header_);
        // Only the box columns are fixed; the title column has to stay free to stretch.
        if (column0 > 0)
            cell->setFixedWidth(boxWidth);
        headerGrid->addWidget(cell, 0, column0++);
    }
    column->addWidget(header_);

    auto* scroll = new QScrollArea(content);
    scroll->setObjectName(QStringLiteral("accessRows"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // An always visible bar takes a constant width, which the header can match with its own
    // spacer.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QWidget* rows = accessTable(scroll, theme::colors::divider);
    auto* grid = new QGridLayout(rows);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(1);
    setColumns(grid);
    int row = 0;
    QFont dim = rows->font();
    dim.setPixelSize(13);
    // These rows are for display only: their boxes are ticked, disabled and not kept in the lists,
    // so showCopy does not touch them.
    for (const FixedAccessRow& fixed : fixedAccessRows()) {
        QLabel* title = accessTitle(fixed.title, rows);
        title->setFont(dim);
        theme::setTextColour(title, theme::colors::disabled);
        grid->addWidget(accessCell(title, Qt::AlignLeading, rows), row, 0);
        for (int c = 1; c <= 2; ++c) {
            // Stays null where there is no write box; the cell is still added, or the line colour
            // would fill the gap.
            QCheckBox* box = nullptr;
            if (c == 1 || fixed.write) {
                box = new QCheckBox(rows);
                box->setChecked(true);
                box->setEnabled(false);
            }
            QWidget* cell = accessCell(box, Qt::AlignCenter, rows);
            cell->setFixedWidth(boxWidth);
            grid->addWidget(cell, row, c);
        }
        ++row;
    }
    auto* bar = new QWidget(rows);
    bar->setFixedHeight(2);
    bar->setAutoFillBackground(true);
    QPalette dark = bar->palette();
    dark.setColor(QPalette::Window, theme::color(theme::colors::strongDivider));
    bar->setPalette(dark);
    // The bar spans all three columns and takes a grid row of its own, so the row counter moves
    // on.
    grid->addWidget(bar, row++, 0, 1, 3);

    QLabel* allTitle = accessTitle(QStringLiteral("تعیین سطح دسترسی اعضا و حذف صندوق"), rows);
    theme::setTextColour(allTitle, roleColor(QStringLiteral("مدیر کل")).rgba());
    grid->addWidget(accessCell(allTitle, Qt::AlignLeading, rows), row, 0);
    // Full access has only one box, in the write column; this blank cell keeps the read column
    // white.
    QWidget* noReadBox = accessCell(nullptr, Qt::AlignCenter, rows);
    noReadBox->setFixedWidth(boxWidth);
    grid->addWidget(noReadBox, row, 1);
    all_ = new QCheckBox(rows);
    all_->setObjectName(QStringLiteral("allSections"));
    QWidget* allCell = accessCell(all_, Qt::AlignCenter, rows);
    allCell->setFixedWidth(boxWidth);
    grid->addWidget(allCell, row++, 2);

    for (const AccessSectionRow& section : accessSectionRows()) {
        grid->addWidget(accessCell(accessTitle(section.title, rows), Qt::AlignLeading, rows), row, 0);
        auto* read = new QCheckBox(rows);
        auto* write = new QCheckBox(rows);
        for (auto [box, column] : {std::pair<QCheckBox*, int>{read, 1}, {write, 2}}) {
            QWidget* cell = accessCell(box, Qt::AlignCenter, rows);
            cell->setFixedWidth(boxWidth);
            grid->addWidget(cell, row, column);
        }
        // Appended in the order of accessSectionRows, so index i in both lists belongs to section
        // i.
        read_.append(read);
        write_.append(write);
        ++row;
    }
    // The rows are complete before the scroll area takes them; it owns the widget from here on.
    scroll->setWidget(rows);
    column->addWidget(scroll, 1);
    // The header stands over the rows only: the always-shown scroll bar has an empty cell above it.
    auto* overBar = new QWidget(header_);
    // The size hint is used because the scroll bar has not been laid out yet and has no final
    // width.
    overBar->setFixedWidth(scroll->verticalScrollBar()->sizeHint().width());
    headerGrid->addWidget(overBar, 0, 3);
    content->setMinimumWidth(432);

    return content;
}

// Listens to clicked, which setChecked does not emit, so the refresh in showCopy cannot start
// another edit. With the toggled signal each refresh would run these handlers again.
void MemberAccessDialog::connectBoxes() {
    const auto& sections = accessSectionRows();
    for (int i = 0; i < static_cast<int>(sections.size()); ++i) {
        // The field pointer is copied into each handler, so every box edits its own section.
        AccessLevel FundPermissions::*level = sections[i].level;
        connect(read_[i], &QCheckBox::clicked, this, [this, level](bool ticked) {
            copy_ = withReadBox(copy_, level, ticked);
            showCopy();
        });
        connect(write_[i], &QCheckBox::clicked, this, [this, level](bool ticked) {
            copy_ = withWriteBox(copy_, level, ticked);
            showCopy();
        });
    }
    connect(all_, &QCheckBox::clicked, this, [this](bool ticked) {
        copy_ = withAllSections(copy_, ticked);
        showCopy();
    });
}

// Sets the boxes from the copy after every edit and once at the start. A section at read shows
// only its read box ticked, one at readWrite shows both, and one at none shows neither.
void MemberAccessDialog::showCopy() {
    const auto& sections = accessSectionRows();
    for (int i = 0; i < static_cast<int>(sections.size()); ++i) {
        const AccessLevel level = copy_.*sections[i].level;
        read_[i]->setChecked(level != AccessLevel::none);
        write_[i]->setChecked(level == AccessLevel::readWrite);
        // With full access the section boxes are locked; clearing the all-sections box makes them
        // editable again.
        read_[i]->setEnabled(!copy_.all);
        write_[i]->setEnabled(!copy_.all);
    }
    all_->setChecked(copy_.all);
}

} // namespace pelvora
