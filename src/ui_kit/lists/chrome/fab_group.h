#pragma once

#include "ui_kit/style/icons.h"

#include <QString>
#include <QToolButton>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace pelvora {

struct FabSetup {
    QString label;
    QRgb color = 0xFF0277BD;
    Icon icon = Icon::add;
    std::function<void()> action;
};

// The main floating button with two small ones above it. The main button opens and closes the group (teal to
// grey, its plus turning 135 degrees over 150 ms); a small button acts only on an open group, closing it
// first.
class FabGroup : public QWidget {
    Q_OBJECT
public:
    FabGroup(FabSetup primary, FabSetup secondary, QWidget* parent = nullptr);

    bool isOpen() const { return open_; }
    void toggle();
    // Closes an open group; answers whether it was open. A screen calls it for taps outside the group.
    bool close();
    QToolButton* mainButton() const { return main_; }
    QToolButton* primaryButton() const { return primary_; }
    QToolButton* secondaryButton() const { return secondary_; }
    QSize sizeHint() const override;

protected:
    // While open: a press anywhere outside the group closes it (and goes on to what was pressed).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setProgress(double progress);
    void animateTo(double target);
    void press(const FabSetup& setup);

    FabSetup primarySetup_;
    FabSetup secondarySetup_;
    QToolButton* main_;
    QToolButton* primary_;
    QToolButton* secondary_;
    QVariantAnimation* animation_;
    bool open_ = false;
    double progress_ = 0;
};

// The single floating button of a list with one kind of new entry: the teal round plus.
class AddButton : public QToolButton {
    Q_OBJECT
public:
    explicit AddButton(std::function<void()> action, const QString& label = {}, QWidget* parent = nullptr);
};

// closeFabGroup: as FabGroup::close, for a group that may be gone.
bool closeFabGroup(FabGroup* group);

} // namespace pelvora
