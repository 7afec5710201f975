#pragma once

#include <QList>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class QGraphicsOpacityEffect;

namespace pelvora {

// Pages at one place, one of them current, each at its own height from the top. Switching cross-fades them
// in 150 ms (theme::motion::fade): the old page fades out over the new one fading in, and the stack's height
// (its size hints) follows the new page's in the same 150 ms. A switch while one runs turns it around from
// where it stands. Without animations, or while the stack is not shown, the change is immediate. The page
// fading out takes no mouse input and keyboard focus inside it moves to the new page; at the end it is hidden
// and the new page's opacity is 1.
//
// Inside a container that animates its own height (AppDialog), setFollowsHeight(false) hands the new height
// over at once and leaves the motion to the container.
class CrossFadeStack : public QWidget {
    Q_OBJECT
public:
    explicit CrossFadeStack(QWidget* parent = nullptr);
    ~CrossFadeStack() override;

    // Adds a page (the stack takes it); the first one becomes current, the others are hidden.
    int addPage(QWidget* page);
    int count() const { return static_cast<int>(pages_.size()); }
    QWidget* page(int index) const;
    int currentIndex() const { return current_; }
    QWidget* currentPage() const { return page(current_); }
    void setCurrentIndex(int index);
    void setCurrentPage(QWidget* page);

    void setFollowsHeight(bool follows) { followsHeight_ = follows; }
    // The running switch (its value runs from 0 to 1), null when settled.
    QVariantAnimation* transition() const { return transition_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Page {
        QWidget* widget;
        QGraphicsOpacityEffect* effect; // null when the page brought another effect of its own
    };

    int pageHeight(int index, int width) const;
    int shownHeight(int width) const;
    qreal progress() const;
    qreal opacityOf(int index) const;
    void setOpacity(int index, qreal opacity);
    void applyProgress();
    void finish();
    void settle(int index, bool shown);
    void placePages();
    void moveFocusIn();

    QList<Page> pages_;
    int current_ = -1;
    int outgoing_ = -1;
    bool followsHeight_ = true;
    // Where the running switch started: the stack's height and both pages' opacities.
    int fromHeight_ = 0;
    qreal outgoingFrom_ = 1.0;
    qreal incomingFrom_ = 0.0;
    QPointer<QVariantAnimation> transition_;
    QMetaObject::Connection focusWatch_;
};

} // namespace pelvora
