#pragma once

#include "reports/pdf/report_document.h"

#include <QAbstractScrollArea>

#include <memory>

namespace pelvora {

// The pages of a laid-out report one under the other, as wide as the view (fitted) or a multiple of that
// (zoomed), on a grey ground; only the pages in sight are painted, each from its steps.
class ReportPagesView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ReportPagesView(QWidget* parent = nullptr);

    // The document shown; null: none (nothing is held).
    void setDocument(std::shared_ptr<const ReportDocument> document);
    const std::shared_ptr<const ReportDocument>& document() const { return document_; }
    int pageCount() const { return document_ ? document_->pageCount() : 0; }
    // The page at the top of the view (from 0).
    int currentPage() const;
    void setCurrentPage(int page);
    // The pages' width as a multiple of the fitted width (1: as wide as the view).
    double zoomFactor() const { return zoom_; }
    void setZoomFactor(double factor);
    bool fitsWidth() const { return zoom_ == 1.0; }
    // The rectangle of page `page` in the content (before scrolling), in pixels.
    QRectF pageRect(int page) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    double pageWidth() const;
    double pageHeight() const;
    void updateScrollBars();

    std::shared_ptr<const ReportDocument> document_;
    double zoom_ = 1.0;
};

} // namespace pelvora
