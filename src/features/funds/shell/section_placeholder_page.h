#pragma once

#include "features/funds/shell/section_page.h"

#include <QWidget>

namespace pelvora {

// The page of a section whose screen is not built yet: the section's title bar (with the drawer button under
// the modal drawer) over the text saying so. It may be left by the back action and ignores refreshes.
class SectionPlaceholderPage : public QWidget, public SectionPageState {
    Q_OBJECT
public:
    SectionPlaceholderPage(const SectionPageRequest& request, const QString& title,
                           QWidget* parent = nullptr);

    SectionBack backAction() override { return SectionBack::leave; }
    void refresh(std::optional<bool>) override {}
    void setDrawerFlag(bool drawerFlag) override;

private:
    QWidget* drawerButton_;
};

} // namespace pelvora
