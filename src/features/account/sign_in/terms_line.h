#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

namespace pelvora {

// A word or two that act as a link: underlined in the primary colour, reached with Tab, activated by a click
// or by Enter or Space.
class InlineLink : public QLabel {
    Q_OBJECT
public:
    InlineLink(const QString& text, QString href, QWidget* parent = nullptr);

signals:
    void activated(const QString& href);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString href_;
    bool pressed_ = false;
};

// The sign-in page's line accepting the terms of use and the privacy policy, with a link to each. It is built
// of plain labels: a rich-text label would lay out a whole text document for every size the layout asks.
class TermsLine : public QWidget {
    Q_OBJECT
public:
    explicit TermsLine(QWidget* parent = nullptr);
    InlineLink* termsLink() const { return terms_; }
    InlineLink* privacyLink() const { return privacy_; }
    QString text() const; // the whole sentence, as read

signals:
    void linkActivated(const QString& sitePath); // the path of the page on the product's site

private:
    InlineLink* terms_;
    InlineLink* privacy_;
};

} // namespace pelvora
