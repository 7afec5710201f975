#pragma once

#include "model/members/member_brief.h"
#include "ui_kit/style/theme.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace pelvora {

class BusyClock;
class RemoteImageCache;

// The dashboard's member strip, painted: a flat wheel laid on its side, index 0 in the middle at offset 0 and
// increasing indices towards the reading end (to the left in right to left). The middle item is magnified
// 1.2 times on a selection band; items are spaced by the item extent over the squeeze. Each item is the
// member's picture (or the placeholder for the gender) at 56 by 56 and the name below, bold 14, at most two
// lines; a withdrawn member's name sits on a pale yellow pill.
//
// Dragging moves the strip and, on release, it settles onto the nearest item. A tap beside the middle item
// moves one item towards the tapped side (200 ms, ease-out). Every movement is notified: started, updated
// (each step), ended (after settling; also for jumps and for endMovement()).
class DashboardMemberStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int stripHeight = 150;
    static constexpr int avatarSide = 56;
    static constexpr double magnification = 1.2;
    static constexpr double squeeze = 0.9;
    static constexpr int tapMs = 200;
    static constexpr QRgb withdrawnPill = theme::colors::withdrawnPill;

    // The item extent for a window width: 150 + width / 100.
    static double itemExtentFor(int windowWidth) { return 150 + windowWidth / 100.0; }

    // `images` null: no pictures, only the initials.
    explicit DashboardMemberStrip(RemoteImageCache* images, QWidget* parent = nullptr);

    // Before the first list the strip holds one empty placeholder item and ignores pointer input.
    void setMembers(QList<MemberAbstract> members);
    // Back to the empty placeholder item, before any list.
    void reset();
    // After a failed first load: no selection band, the default pointer, no input.
    void setFailed(bool failed);
    // While the member stream runs, a progress line runs along the bottom edge.
    void setRunning(bool running);

    const QList<MemberAbstract>& members() const { return members_; }
    bool isLoaded() const { return loaded_; }
    double itemExtent() const { return extent_; }
    double offset() const { return offset_; }
    // The index under the middle at the current offset (not clamped to the list).
    int middleIndex() const;
    // The member in the middle, none for an empty list.
    std::optional<MemberAbstract> middleMember() const;
    // The horizontal centre of an item at the current offset.
    double itemCentre(int index) const;
    bool isAnimating() const;

    // Jumps without animation, then settles onto the nearest item.
    void jumpTo(double offset);
    // Ends a movement at once, where the strip stands.
    void endMovement();
    // Moves to an item in 200 ms with an ease-out curve.
    void animateToIndex(int index);

    QSize sizeHint() const override { return {800, stripHeight}; }

signals:
    void movementStarted();
    void movementUpdated();
    void movementEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    double direction() const; // +1 when indices grow to the right, -1 when to the left
    double clampedOffset(double offset) const;
    void setOffset(double offset);
    void animateTo(double offset, int ms);
    void updateCursor();
    void recomputeExtent();
    void paintItem(QPainter& painter, int index, double centre, double scale);
    QPixmap placeholderFor(const std::optional<QString>& gender);
    QImage pictureOf(const MemberAbstract& member);

    QPointer<RemoteImageCache> images_;
    QList<MemberAbstract> members_;
    bool loaded_ = false;
    bool failed_ = false;
    double extent_ = itemExtentFor(0);
    double offset_ = 0;
    QVariantAnimation* animation_;
    BusyClock* clock_;
    // Dragging.
    bool pressed_ = false;
    bool dragging_ = false;
    double pressX_ = 0;
    double pressOffset_ = 0;
    QHash<QString, QPixmap> placeholders_;
    QHash<QString, QImage> pictures_;
};

} // namespace pelvora
