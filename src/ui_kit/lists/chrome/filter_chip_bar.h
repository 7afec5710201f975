#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;
class QPushButton;

namespace pelvora {

struct FilterChipSetup {
    QString label;
    bool selected = false;
    std::function<void(bool)> onSelected;
};

struct FilterChipColors {
    QRgb accent = 0xFF0277BD;
    QRgb contrast = 0xFFFFFFFF;
    std::optional<QRgb> checkmark; // default: accent
};

// The filter chips under the app bar, in one horizontally scrolling line; on the primary colour by default.
class FilterChipBar : public QWidget {
    Q_OBJECT
public:
    using ChipBuilder = std::function<FilterChipSetup(int index)>;

    FilterChipBar(QList<FilterChipSetup> chips, bool onPrimary = true, FilterChipColors colors = {},
                  QWidget* parent = nullptr);
    // The chips of a bar whose filters are counted: the builder gives the chip at each index once.
    FilterChipBar(int count, const ChipBuilder& builder, bool onPrimary = true, FilterChipColors colors = {},
                  QWidget* parent = nullptr);
    QList<QPushButton*> chips() const { return buttons_; }

private:
    static QList<FilterChipSetup> built(int count, const ChipBuilder& builder);

    QList<FilterChipSetup> setups_;
    QList<QPushButton*> buttons_;
};

} // namespace pelvora
