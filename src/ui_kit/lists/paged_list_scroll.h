#pragma once

namespace pelvora {

// The scroll rules of a paged list, given the position p, the viewport height v and the greatest extent m:
// the next page is wanted once p >= m - v; the scroll-to-top button shows after scrolling down beyond 2 v
// and hides on any scroll up, except at the very end.
class PagedListScroll {
public:
    struct Step {
        bool wantsNextPage = false;
        bool topButtonChanged = false;
    };

    Step onScroll(int position, int viewport, int maximum) {
        Step step;
        if (position < lastOffset_ && position != maximum) {
            if (showTopButton_) {
                showTopButton_ = false;
                step.topButtonChanged = true;
            }
        } else if (position > lastOffset_ && position > 2 * viewport && !showTopButton_) {
            showTopButton_ = true;
            step.topButtonChanged = true;
        }
        step.wantsNextPage = position >= maximum - viewport;
        lastOffset_ = position;
        return step;
    }

    bool showTopButton() const { return showTopButton_; }
    void reset() { lastOffset_ = 0, showTopButton_ = false; }

private:
    int lastOffset_ = 0;
    bool showTopButton_ = false;
};

} // namespace pelvora
