#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>
#include <QWidgetAction>

class QMenu;
class QRadioButton;
class QVariantAnimation;

namespace pelvora {

// The label of a menu entry: 14, centred, right to left, at most two lines ending in an ellipsis.
class PopupMenuLabel : public QLabel {
    Q_OBJECT
public:
    static constexpr int styleChangeMs = 200;

    explicit PopupMenuLabel(const QString& text, QWidget* parent = nullptr);
    QString fullText() const { return full_; }
    // The text colour; a change moves to it over 200 ms.
    void setInk(const QColor& ink);
    QColor ink() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();
    void paintInk(const QColor& ink);

    QString full_;
    QColor target_;
    QVariantAnimation* inkChange_;
};

// A menu entry drawn by a widget, at least 48 high: a click anywhere on it triggers the action and closes the
// menu. With `radio`, a compact mark before the label follows the action's checked state (a density of -2 on
// the desktop: 32 square instead of 40); the mark takes no clicks. The label greys when the action is
// disabled, its colour changing over 200 ms.
class MenuEntryAction : public QWidgetAction {
    Q_OBJECT
public:
    static int markSide();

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
