#pragma once

#include "core/net/api_exception.h"
#include "ui_kit/style/icons.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QVariantAnimation;

namespace pelvora {

// The banner's text: the error's message, then "اطلاعاتی که مشاهده می‌کنید ممکن
// است
// به‌روز نباشد.", joined by " " after a message that ends with "." and by ". " after any other;
// an empty message gives the sentence alone.
QString staleBannerText(const QString& message);
// The banner takes one row from this window width on, two below it.
inline bool staleBannerIsWide(int windowWidth) {
    return windowWidth >= 848;
}

// Content shown from the response cache, under a banner saying so: the banner (the icon, the text, "بستن" and
// the retry button), the optional header, then the content taking the remaining height. The banner's height
// grows from and collapses to zero in 300 ms.
//
//   error set at creation      -> open; created without error -> no banner
//   "بستن"                     -> closing, then dismissed when collapsed
//   no error -> an error       -> opens again;  an error -> none -> closes
//   one error -> another       -> nothing changes (a banner the user closed stays closed)
class StaleDataBanner : public QWidget {
    Q_OBJECT
public:
    struct Parts {
        QWidget* content = nullptr;
        QPushButton* retryButton = nullptr;
        QWidget* header = nullptr;
        Icon icon = Icon::cloudOff;
        QRgb iconColor = 0xFFFF9800;
    };

    StaleDataBanner(const ApiException* error, Parts parts, QWidget* parent = nullptr);

    // A new error (or none) from the screen; see the table above.
    void setError(const ApiException* error);
    // As if created anew with the error (or none): a banner the user closed opens again, from the top.
    void restart(const ApiException* error);

    bool isDismissed() const { return dismissed_; }
    bool isClosing() const { return closing_; }
    bool isWide() const { return wide_; }
    QString text() const;
    QWidget* bannerWidget() const { return banner_; }
    QWidget* content() const { return content_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void open();
    void close();
    void layOutBanner(bool wide);
    void setReveal(double reveal);
    void animateTo(double target);
    void updateMode();

    QWidget* banner_;
    QLabel* text_;
    QWidget* icon_;
    QPushButton* closeButton_;
    QPointer<QPushButton> retryButton_;
    QWidget* content_;
    QVariantAnimation* animation_;
    bool hasError_ = false;
    bool dismissed_ = true;
    bool closing_ = true;
    bool wide_ = true;
    double reveal_ = 0;
    QPointer<QWidget> watchedWindow_;
};

} // namespace pelvora
