#pragma once

#include "model/funds/fund_account_ref.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace pelvora {

class BankRepository;
class RemoteImageCache;

// The text centred on a pill, 8 at the sides and 1 above and below.
class PillLabel : public QWidget {
    Q_OBJECT
public:
    PillLabel(QString text, int fontSize, QColor textColor, QColor background, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QFont font_;
    QColor textColor_;
    QColor background_;
};

// A count in white on a coloured pill, at least 22 wide.
class CountBadge : public QWidget {
    Q_OBJECT
public:
    CountBadge(int count, QColor color, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QColor color_;
};

// A view with a green icon badge over its lower starting corner, 4 outside the view.
class CornerIconBadge : public QWidget {
    Q_OBJECT
public:
    explicit CornerIconBadge(QWidget* view, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* view_;
    QWidget* badge_;
};

// The tint of a member's person icon by gender ("مرد", "زن", anything else).
QRgb genderTint(const QString& gender);

// The picture placeholder of a member: a grey circle holding a person tinted by gender ("مرد", "زن").
class GenderBadge : public QWidget {
    Q_OBJECT
public:
    GenderBadge(QString gender, int size, QWidget* parent = nullptr);
    QColor tint() const;
    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString gender_;
    int size_;
};

// The 16×16 bank logo of an account: the logo when it loads, a broken-picture icon when it cannot be loaded
// or the bank is not in the stored list, a wallet icon when the account has no bank (never a request).
class AccountBankIcon : public QWidget {
    Q_OBJECT
public:
    enum class Shown { logo, loading, noLogo, noBank };
    static constexpr int side = 16;

    // Null `banks`: only a bank the account already carries is known; null `images`: no logo is loaded (the
    // broken-logo icon shows).
    AccountBankIcon(FundAccountRef account, const std::shared_ptr<BankRepository>& banks = nullptr,
                    RemoteImageCache* images = nullptr, QWidget* parent = nullptr);
    Shown shown() const;
    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FundAccountRef account_;
    QPointer<RemoteImageCache> images_;
    QString logoUrl_;
    bool bankKnown_ = false;
};

} // namespace pelvora
