#pragma once

#include <QFont>
#include <QLabel>
#include <QString>

namespace pelvora {

// The text broken at word boundaries into lines at most `width` pixels wide, joined by '\n'; when it needs
// more than `maxLines`, the last line kept holds the rest cut with "…". A width of 0 or less keeps the text.
QString elidedLines(const QString& text, const QFont& font, int width, int maxLines = 2);

// A plain-text label of at most two lines that cuts the rest with "…" at its current width.
class ElidedLinesLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLinesLabel(const QString& text, QWidget* parent = nullptr);
    const QString& fullText() const { return full_; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void relayout();

    QString full_;
};

} // namespace pelvora
