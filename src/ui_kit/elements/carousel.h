#pragma once

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace pelvora {

// The page arithmetic of the carousel at an available width.
namespace carousel {
inline constexpr int pageMs = 500;
inline constexpr int minHeight = 150;
inline constexpr double cardAspect = 1.6;
int cardsPerPage(int width);
double pageShare(int cardsPerPage);
int height(int width, int cardsPerPage);
int pageCount(int maxCards, int cardsPerPage);
// The height of a page `distance` pages from the centre, as a share: 1 at the centre, `sideScale` from one
// page away.
inline constexpr double sideScale = 0.7;
double pageScale(double distance);
} // namespace carousel

enum class CarouselPageReason { drag, wheel, tap, controller };

// A horizontally paged row of cards: each page holds n cards sharing the page's width, the pages snap and
// neighbouring pages show at the sides. Cards of other pages do not take input: a tap on one moves to its
// page. The mouse wheel moves a page. Laid out in the reading direction (page 0 at the right).
class Carousel : public QWidget {
    Q_OBJECT
public:
    // Builds the card of a slot: the item's index when the slot holds an item, none for a slot beyond the
    // items (the loading card); the slot's index; its page.
    using CardBuilder = std::function<QWidget*(std::optional<int> item, int slot, int page)>;

    Carousel(int itemCount, int maxCards, CardBuilder builder, int initialItem = 0,
             QWidget* parent = nullptr);

    void setItemCount(int count);
    // Builds every card again (the items changed in place), keeping the current page.
    void refreshCards() { rebuild(); }
    void setPageListener(std::function<void(int, CarouselPageReason)> listener) {
        onPage_ = std::move(listener);
    }
    void setInitialPageListener(std::function<void(int)> listener) { onInitialPage_ = std::move(listener); }

    std::optional<int> currentPage() const { return current_; }
    int cardsPerPage() const { return perPage_; }
    int pageCount() const { return carousel::pageCount(maxCards_, perPage_); }
    // The card of a slot while it is built (null otherwise).
    QWidget* card(int slot) const;

    void nextPage();
    void previousPage();
    void animateToPage(int page, CarouselPageReason reason = CarouselPageReason::controller);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {800, heightForWidth(800)}; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void place();
    void setOffset(double offset);
    void settle(int page, CarouselPageReason reason);
    int pageOfSlot(int slot) const { return perPage_ > 0 ? slot / perPage_ : 0; }

    int itemCount_;
    int maxCards_;
    CardBuilder builder_;
    int initialItem_;
    std::function<void(int, CarouselPageReason)> onPage_;
    std::function<void(int)> onInitialPage_;
    std::optional<int> current_;
    int perPage_ = 0;
    double offset_ = 0;       // in pages
    QList<QWidget*> cards_;   // slot order
    QList<QWidget*> shields_; // one over each card; shown while its page is not the current one
    QVariantAnimation* animation_;
    bool dragging_ = false;
    double pressX_ = 0;
    double pressOffset_ = 0;
};

} // namespace pelvora
