#pragma once

#include <QLayout>
#include <QList>
#include <QRect>

namespace pelvora {

// What the kit's grid layouts share (ResponsiveGrid, the funds tab's TileGridLayout): their items, each with
// a small tag of the layout's own (ResponsiveGrid: its flex), owned and deleted with the layout; no margins
// of their own; a height that follows the width. A layout supplies arrange(rect, apply): it places the
// items inside `rect` when `apply` and answers the height they take; heightForWidth and setGeometry run it.
class GridLayoutBase : public QLayout {
    Q_OBJECT
public:
    ~GridLayoutBase() override;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return static_cast<int>(entries_.size()); }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& rect) override;

protected:
    explicit GridLayoutBase(QWidget* parent);

    struct Entry {
        QLayoutItem* item;
        int tag;
    };
    // The tag addItem gives an item (a layout may tell spacers apart).
    virtual int tagOf(QLayoutItem* item) const;
    void append(QLayoutItem* item, int tag);
    const QList<Entry>& entries() const { return entries_; }
    // Whether the items flow from the right (the parent widget's direction).
    bool rightToLeft() const;

    virtual int arrange(const QRect& rect, bool apply) const = 0;

private:
    QList<Entry> entries_;
};

} // namespace pelvora
