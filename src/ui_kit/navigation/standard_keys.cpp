#include "ui_kit/navigation/standard_keys.h"

#include <QPointer>
#include <QShortcut>
#include <QWidget>

namespace pelvora {

namespace {

// The shortcut of one control. Several controls of one window may carry the same key (a section page
// covered by another): the key runs the one the user sees, found by a hit test at its centre, so that a
// control under a dialog's barrier or another page takes no key.
class StandardKeyShortcut : public QShortcut {
public:
    StandardKeyShortcut(const QList<QKeySequence>& keys, QWidget* control, std::function<void()> run)
        : QShortcut(control), control_(control), run_(std::move(run)) {
        setKeys(keys);
        setContext(Qt::WindowShortcut);
        setAutoRepeat(false);
        connect(this, &QShortcut::activated, this, &StandardKeyShortcut::runSeen);
        connect(this, &QShortcut::activatedAmbiguously, this, &StandardKeyShortcut::runSeen);
    }

private:
    bool seen() const {
        if (!control_ || !control_->isVisible() || !control_->isEnabled())
            return false;
        if (control_->isWindow())
            return true;
        QWidget* window = control_->window();
        const QWidget* hit = window->childAt(control_->mapTo(window, control_->rect().center()));
        return hit && (hit == control_ || control_->isAncestorOf(hit));
    }
    bool tryRun() {
        if (!seen())
            return false;
        run_();
        return true;
    }
    void runSeen() {
        if (tryRun() || !control_)
            return;
        const auto others = control_->window()->findChildren<StandardKeyShortcut*>();
        for (StandardKeyShortcut* other : others)
            if (other != this && other->keys() == keys() && other->tryRun())
                return;
    }

    QPointer<QWidget> control_;
    std::function<void()> run_;
};

} // namespace

QString tooltipWithKey(const QString& tooltip, const QKeySequence& key) {
    const QString name = key.toString(QKeySequence::NativeText);
    if (name.isEmpty())
        return tooltip;
    // LRI … PDI: the key's name reads left to right inside the Persian text.
    return tooltip + QStringLiteral(" (\u2066") + name + QStringLiteral("\u2069)");
}

bool bindStandardKey(QWidget* control, QKeySequence::StandardKey key, std::function<void()> run) {
    const QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    if (keys.isEmpty())
        return false;
    new StandardKeyShortcut(keys, control, std::move(run)); // owned by the control
    if (!control->isWindow())
        control->setToolTip(tooltipWithKey(control->toolTip(), keys.first()));
    return true;
}

} // namespace pelvora
