#pragma once

#include "features/ledger/accounts/fund_account_cards.h"
#include "model/funds/bank.h"
#include "model/funds/fund_account.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QToolButton;
class QVariantAnimation;

namespace pelvora {

class RemoteImageCache;

// The mark of a card's bank: the bank's logo, the generic bank icon of an account without a bank, or
// nothing when the account's bank is not among the stored banks.
enum class AccountCardLogo { bankLogo, noBank, unknownBank };

// One account on the accounts tab's carousel: the gradient card, fully opaque when selected and at 40 %
// when not (150 ms), with the bank's mark, the title (two lines at most), the menu button and the three
// number lines in the monospace face, each scaled to the card's width; a bar at the middle of the bottom
// edge shows the selection. A tap on the card asks to toggle it; the menu button asks for its menu.
class FundAccountCard : public QWidget {
    Q_OBJECT
public:
    // `bank`: the stored bank of the account's bank id (none for no bank id, or a bank not stored).
    FundAccountCard(const FundAccount& account, std::optional<Bank> bank, RemoteImageCache* images,
                    QWidget* parent = nullptr);

    qint64 accountId() const { return accountId_; }
    const QString& title() const { return title_; }
    const AccountNumberLines& numberLines() const { return lines_; }
    AccountCardLogo logo() const { return logo_; }
    bool isSelected() const { return selected_; }
    // The opacity now (1 selected, 0.4 not, between while it changes).
    double shownOpacity() const { return opacity_; }
    QToolButton* menuButton() const { return menu_; }

    void setSelected(bool selected);
    // The pixel size at which the line fits the width between its insets.
    static int fittedPixelSize(const QString& line, int width, int inset, bool bold);

signals:
    void toggleRequested();
    void menuRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void paintLogo(QPainter& painter);
    void applyOpacity();

    qint64 accountId_;
    QString title_;
    AccountNumberLines lines_;
    AccountCardLogo logo_;
    QString logoUrl_;
    QPointer<RemoteImageCache> images_;
    bool selected_ = true;
    double opacity_ = 1;
    QVariantAnimation* fade_;
    QToolButton* menu_;
    QPointF pressedAt_;
    bool pressed_ = false;
};

// The card after the accounts: "افزودن حساب" with the add icon; a tap asks for the new-account form.
class AddAccountCard : public QWidget {
    Q_OBJECT
public:
    explicit AddAccountCard(QWidget* parent = nullptr);

signals:
    void addRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The row of twenty dots over the totals: a dot is filled while its slot holds a selected account (150 ms).
class AccountSelectionDots : public QWidget {
    Q_OBJECT
public:
    explicit AccountSelectionDots(QWidget* parent = nullptr);
    void setDots(const QList<bool>& filled);
    const QList<bool>& dots() const { return filled_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<bool> filled_;
    QList<double> shown_;
    QVariantAnimation* fade_;
};

} // namespace pelvora
