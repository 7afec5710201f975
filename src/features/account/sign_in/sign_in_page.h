#pragma once

#include <QWidget>

class QLineEdit;
class QVBoxLayout;

namespace pelvora {

// The frame of the sign-in screens and the passcode lock: a tiled background and, over it, a scrollable
// column at most 384 wide, centred both ways.
class SignInPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int columnWidth = 384;

    explicit SignInPage(QWidget* parent = nullptr);
    QVBoxLayout* column() const { return column_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* column_;
};

// A field as the sign-in screens draw it: a white filled and outlined box with corner radius 4, centred text,
// its name as a placeholder inside the box.
void styleSignInField(QLineEdit* field, const QString& placeholder);

// The product header: "پلورا" in the primary colour beside the "۲" badge, and the tagline under it.
QWidget* buildProductHeader(QWidget* parent = nullptr);

} // namespace pelvora
