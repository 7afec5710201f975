#pragma once

#include "ui_kit/style/icons.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QScrollArea;
class QPushButton;
class QTimer;
class QVariantAnimation;

namespace pelvora {

struct FilterChipSetup {
    QString label;
    bool selected = false;
    std::function<void(bool)> onSelected;
    std::optional<Icon> icon = {};    // drawn before the label
    QIcon picture = {};               // a picture before the label (a bank logo); wins over the icon
    bool pictureWhenSelected = false; // the picture shows only while the chip is selected
    bool hasIcon() const { return icon || !picture.isNull(); }
};

struct FilterChipColors {
    QRgb accent = 0xFF0277BD;
    QRgb contrast = 0xFFFFFFFF;
    std::optional<QRgb> checkmark;     // default: accent
    std::optional<bool> showCheckmark; // default: on selected chips without an icon
};

// The filter chips under the app bar, in one horizontally scrolling line; on the primary colour by default.
// A selected chip is filled with the contrast colour and shows its label bold in the accent colour; the check
// mark stands before the label of a selected chip (by default only on chips without an icon).
class FilterChipBar : public QWidget {
    Q_OBJECT
public:
    using ChipBuilder = std::function<FilterChipSetup(int index)>;

    FilterChipBar(QList<FilterChipSetup> chips, bool onPrimary = true, FilterChipColors colors = {},
                  QWidget* parent = nullptr);
    // The chips of a bar whose filters are counted: the builder gives each chip once, as it comes within a
    // bar's width of the visible part (the first ones at once).
    FilterChipBar(int count, ChipBuilder builder, bool onPrimary = true, FilterChipColors colors = {},
                  QWidget* parent = nullptr);
    // The chips built so far, in order.
    QList<QPushButton*> chips() const { return buttons_; }
    int chipCount() const { return count_; }
    QScrollArea* scrollArea() const { return scroll_; }
    // Selects or clears a built chip in place; its label style changes over a short animation. A tap on a
    // chip does the same before it calls the chip's listener.
    void setSelected(int index, bool selected);
    bool isSelected(int index) const;
    // The thin scroll bar along the bottom shows only while the chips scroll; 600 ms after, it fades out.
    bool isScrollBarShown() const { return scrollBarShown_; }
    // The scroll bar thumb's opacity, 0 (gone) to 1.
    double scrollBarOpacity() const { return scrollBarOpacity_; }
    static constexpr int scrollBarLingerMs = 600;
    static constexpr int scrollBarRadius = 32;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildFrame(bool onPrimary);
    void buildMore();
    void addChip(int index, FilterChipSetup setup);
    void showScrollBar(bool shown);
    void paintScrollBar(double opacity);
    // Draws chip `index` part way (0 cleared, 1 selected) through its label change.
    void paintChip(int index, double selection);
    void updateChipIcon(int index);

    ChipBuilder builder_;
    int count_ = 0;
    bool onPrimary_ = true;
    FilterChipColors colors_;
    QList<FilterChipSetup> setups_;
    QList<QPushButton*> buttons_;
    QScrollArea* scroll_ = nullptr;
    QWidget* strip_ = nullptr;
    QHBoxLayout* row_ = nullptr;
    bool building_ = false;
    bool scrollBarShown_ = true;
    QTimer* scrollBarLinger_ = nullptr;
    QVariantAnimation* scrollBarFade_ = nullptr;
    double scrollBarOpacity_ = -1;
    QList<QVariantAnimation*> chipAnimations_;
};

} // namespace pelvora
