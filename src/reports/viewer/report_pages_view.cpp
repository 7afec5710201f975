/*
 * Lays equally sized report pages in a column and paints those that meet the repaint area. The
 * viewport's width and the zoom give the page width, the paper's proportions give the height, and
 * pageRect turns both into content coordinates. The scroll bars hold the scroll position, so a
 * change of document, zoom or viewport size has to recompute their ranges as well.
 */
#include "reports/viewer/report_pages_view.h"

#include "ui_kit/style/theme.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace pelvora {

namespace {

constexpr int pageGap = 12; // around and between the pages

} // namespace

ReportPagesView::ReportPagesView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setLayoutDirection(Qt::LeftToRight);
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
}

void ReportPagesView::setDocument(std::shared_ptr<const ReportDocument> document) {
    document_ = std::move(document);
    updateScrollBars();
    viewport()->update();
}

double ReportPagesView::pageWidth() const {
    // The lower bound keeps the width positive in a viewport narrower than the two gaps. A
    // viewport 824 wide gives 824 - 24 = 800 when fitted and 1600 at zoom 2.
    return std::max(1.0, (viewport()->width() - 2.0 * pageGap) * zoom_);
}

double ReportPagesView::pageHeight() const {
    if (!document_)
        return 0;
    const QSizeF paper = document_->pagePixels();
    return paper.width() > 0 ? pageWidth() * paper.height() / paper.width() : 0;
}

QRectF ReportPagesView::pageRect(int page) const {
    return QRectF(pageGap, pageGap + page * (pageHeight() + pageGap), pageWidth(), pageHeight());
}

int ReportPagesView::currentPage() const {
    const double step = pageHeight() + pageGap;
    if (!document_ || step <= 0)
        return 0;
    // Measured a third of the way down the viewport, so a page becomes current before its top
    // reaches the view's. With a step of 1012 and a viewport 900 high, scroll value 800 gives 1100
    // / 1012, page 1.
    const int page = int((verticalScrollBar()->value() + viewport()->height() / 3.0) / step);
    return std::clamp(page, 0, std::max(0, pageCount() - 1));
}

void ReportPagesView::setCurrentPage(int page) {
    // Keeps the gap above the page in sight. The scroll bar clamps the value, so a page near the
    // end may stop short of the top.
    verticalScrollBar()->setValue(int(pageRect(page).top()) - pageGap);
}

void ReportPagesView::setZoomFactor(double factor) {
    zoom_ = std::max(1.0, factor);
    updateScrollBars();
    viewport()->update();
}

void ReportPagesView::updateScrollBars() {
    const int n = pageCount();
    // One gap above the first page and one below each: two pages 1000 high need 12 + 2 * 1012 =
    // 2036.
    const double height = n == 0 ? 0 : pageGap + n * (pageHeight() + pageGap);
    const double width = pageWidth() + 2.0 * pageGap;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(height)) - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(width)) - viewport()->width()));
}

void ReportPagesView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void ReportPagesView::scrollContentsBy(int, int) {
    // The ground's gradient stays with the viewport while the pages move over it, so the old
    // pixels cannot just be shifted.
    viewport()->update();
}

void ReportPagesView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    QLinearGradient ground(0, 0, 0, viewport()->height());
    ground.setColorAt(0, theme::color(theme::colors::previewGroundTop));
    ground.setColorAt(1, theme::color(theme::colors::previewGroundBottom));
    painter.fillRect(event->rect(), ground);
    if (!document_)
        return;
    const double step = pageHeight() + pageGap;
    if (step <= 0)
        return;
    const QPointF scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // The repaint area in content coordinates, where the pages are numbered by whole steps from
    // the top.
    const QRectF seen = QRectF(event->rect()).translated(scrolled);
    const int first = std::max(0, int((seen.top() - pageGap) / step));
    const int last = std::min(pageCount() - 1, int((seen.bottom() - pageGap) / step));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const double scale = pageWidth() / document_->pagePixels().width();
    for (int page = first; page <= last; ++page) {
        const QRectF box = pageRect(page).translated(-scrolled);
        painter.fillRect(box.translated(2, 2), QColor(0, 0, 0, 60));
        painter.fillRect(box, Qt::white);
        // Clip and transform belong to this page alone; without the restore the next page would be
        // placed relative to it.
        painter.save();
        painter.setClipRect(box);
        painter.translate(box.topLeft());
        painter.scale(scale, scale);
        document_->paintPage(painter, page);
        painter.restore();
    }
}

} // namespace pelvora
