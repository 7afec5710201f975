#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>
#include <QWidgetAction>

class QMenu;
class QRadioButton;

namespace pelvora {

// The label of a menu entry: 14, centred, right to left, at most two lines ending in an ellipsis.
class PopupMenuLabel : public QLabel {
    Q_OBJECT
public:
    explicit PopupMenuLabel(const QString& text, QWidget* parent = nullptr);
    QString fullText() const { return full_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString full_;
};

// A menu entry drawn by a widget, at least 48 high: a click anywhere on it triggers the action and closes the
// menu. With `radio`, a mark before the label follows the action's checked state; the mark takes no clicks.
class MenuEntryAction : public QWidgetAction {
    Q_OBJECT
public:
    MenuEntryAction(const QString& text, bool radio, QMenu* menu);
    PopupMenuLabel* label() const { return label_; }
    QRadioButton* mark() const { return mark_; }
    QWidget* entry() const { return entry_; }

private:
    QWidget* entry_;
    PopupMenuLabel* label_;
    QRadioButton* mark_ = nullptr;
};

} // namespace pelvora
