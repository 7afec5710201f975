#pragma once

#include "ui_kit/style/icons.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace pelvora {

class ToggleSwitch;

// One entry of a settings list: a leading icon (24), the title, an optional subtitle under it and an optional
// trailing switch. A tap emits `clicked` (also on a tile with a switch: the owner decides what a tap flips).
// A change of subtitle that changes the tile's height resizes it over 300 ms.
class SettingsTile : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        QString title;
        std::optional<Icon> icon = std::nullopt;
        QString subtitle = {}; // empty: none
        bool withSwitch = false;
        std::optional<QColor> titleColor = std::nullopt; // default: the body text colour
    };

    explicit SettingsTile(Setup setup, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    QString title() const;
    QString subtitle() const;
    // Null without a trailing switch.
    ToggleSwitch* toggle() const { return switch_; }
    // Enables or disables the tile together with its switch.
    void setTileEnabled(bool enabled);
    // A dot 10 across, 8 after the title (a mark such as "a newer version exists"); none hides it.
    void setTitleDot(std::optional<QColor> color);
    bool hasTitleDot() const;
    // Turns the leading icon continuously, one turn per second (work in progress).
    void setIconTurning(bool turning);
    bool isIconTurning() const { return turn_.state() == QAbstractAnimation::Running; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColors();
    void updateAccessibleTexts();

    Setup setup_;
    QLabel* icon_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QLabel* dot_ = nullptr;
    ToggleSwitch* switch_ = nullptr;
    QVariantAnimation resize_;
    QVariantAnimation turn_;
    double iconAngle_ = 0;
    bool pressed_ = false;
};

// A scrolling column of tile groups: each group a flat card with dividers between its tiles, groups 12 apart.
// Every entry is centred and at most 720 wide; wider than 720 the list keeps a margin of 12 on every side,
// else only 12 below.
class SettingsList : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxEntryWidth = 720;

    explicit SettingsList(QWidget* parent = nullptr);

    // Starts a new group; the next tiles go into it.
    void addGroup();
    // Appends a tile to the current group (a first tile starts one).
    SettingsTile* addTile(SettingsTile* tile);
    // Hides or shows a tile, keeping the dividers between visible tiles only.
    void setTileShown(SettingsTile* tile, bool shown);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Group;
    void updateMargins();
    QWidget* column_;
    QVBoxLayout* columnLayout_;
    Group* current_ = nullptr;
};

} // namespace pelvora
