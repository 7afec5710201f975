/*
 * Lays out a section's title bar above a text saying that the section is not available, and shows
 * or hides the bar's drawer button as the drawer flag changes.
 */
#include "features/funds/shell/section_placeholder_page.h"

#include "ui_kit/lists/chrome/count_badges.h"
#include "ui_kit/navigation/screen_title_bar.h"

#include <QVBoxLayout>

namespace pelvora {

SectionPlaceholderPage::SectionPlaceholderPage(const SectionPageRequest& request, const QString& title,
                                               QWidget* parent)
    : QWidget(parent), drawerButton_(new DrawerButtonWithBadge(request.fund)) {
    setObjectName(QStringLiteral("sectionPlaceholder_") + drawerMenuItemText(request.section));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(makeScreenTitleBar(title, drawerButton_, this));
    column->addWidget(makeNotAvailableText(this), 1);
    // Comes after the button was handed to the title bar: showing a widget that has no parent
    // would open it as a separate window.
    setDrawerFlag(request.drawerFlag);
}

void SectionPlaceholderPage::setDrawerFlag(bool drawerFlag) {
    drawerButton_->setVisible(drawerFlag);
}

} // namespace pelvora
