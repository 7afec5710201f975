#pragma once

#include <QWidget>

class QPushButton;

namespace pelvora {

class AsyncButton;

// The bottom bar of every form screen (object name "bottomButtonsBar"): a white bar with a block exactly 384
// wide in its middle holding "بازگشت" (grey; the back action of the page, so a busy save keeps the page) and
// the submit button beside it, both of equal width 12 apart; without a submit button "بازگشت" takes all 384.
class FormBottomBar : public QWidget {
    Q_OBJECT
public:
    explicit FormBottomBar(AsyncButton* submitButton = nullptr, QWidget* parent = nullptr);
    QPushButton* backButton() const { return back_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* back_;
};

} // namespace pelvora
