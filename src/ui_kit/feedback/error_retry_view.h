#pragma once

#include "core/net/api_exception.h"
#include "ui_kit/style/icons.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace pelvora {

// A failed load: the error icon (48, blue grey), the error's message and one button. For an
// UnauthorizedException the button is "ورود دوباره" (the sign-in page replaces the stack); else
// "تلاش دوباره", which calls onRetry.
class ErrorRetryView : public QWidget {
    Q_OBJECT
public:
    ErrorRetryView(const ApiException& error, std::function<void()> onRetry, QWidget* parent = nullptr);

    QPushButton* button() const { return button_; }
    QLabel* messageLabel() const { return message_; }

private:
    QLabel* message_;
    QPushButton* button_;
};

// The icon of a failed load or an empty result, painted at a size in a colour.
class IconView : public QWidget {
    Q_OBJECT
public:
    IconView(Icon icon, int size, QRgb color, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Icon icon_;
    int size_;
    QRgb color_;
};

} // namespace pelvora
