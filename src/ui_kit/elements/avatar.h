#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace pelvora {

// A square picture clipped to a circle: the placeholder, then the first picture, then the second, each
// covering the square. Pictures that are not shown at once fade in (the empty image fading out over 300 ms,
// the picture in over 700 ms). Bytes that do not decode leave their layer empty.
class Avatar : public QWidget {
    Q_OBJECT
public:
    static constexpr int fadeOutMs = 300;
    static constexpr int fadeInMs = 700;

    // `initAvatar`: the bytes shown at once over the placeholder.
    static Avatar* shownAtOnce(const std::optional<QByteArray>& bytes, QWidget* placeholder = nullptr,
                               QWidget* parent = nullptr);
    // Both pictures fade in over the placeholder.
    Avatar(const std::optional<QByteArray>& first, const std::optional<QByteArray>& second,
           QWidget* placeholder = nullptr, bool showAtOnce = false, QWidget* parent = nullptr);

    bool hasFirst() const { return !first_.isNull(); }
    bool hasSecond() const { return !second_.isNull(); }
    QSize sizeHint() const override { return {48, 48}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect square() const;
    QVariantAnimation* fade(double& opacity, int ms);

    QImage first_;
    QImage second_;
    QPointer<QWidget> placeholder_;
    double firstOpacity_ = 1;
    double secondOpacity_ = 1;
};

// The default placeholder: a circle of 0xFFF0F0F0 with a thin border.
void paintPlaceholderCircle(QPainter& painter, const QRectF& box);

} // namespace pelvora
