#pragma once

#include <QLayout>
#include <QList>

namespace pelvora {

// Square tiles, each at most `maxSide` wide and `gap` apart in both directions, as many per row as the width
// allows, flowing in the reading direction.
class TileGridLayout : public QLayout {
    Q_OBJECT
public:
    explicit TileGridLayout(int maxSide = 192, int gap = 8, QWidget* parent = nullptr);
    ~TileGridLayout() override;

    // The column count and the tile side at a width.
    struct Columns {
        int count;
        int side;
    };
    Columns columnsAt(int width) const;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QLayoutItem*> items_;
    int maxSide_;
    int gap_;
};

} // namespace pelvora
