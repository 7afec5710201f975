#pragma once

#include "core/session/fund_permissions.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QTextLayout>
#include <QWidget>

#include <memory>
#include <optional>

namespace pelvora {

enum class RibbonLocation { topStart };

// `RibbonBannerPainter`: a band across the view's starting top corner (the top right in right-to-left)
// holding at most two lines of text. The text layout is made on the first paint.
class RibbonBannerPainter {
public:
    static constexpr double bandTop = 19;
    static constexpr double bandHeight = 15;
    static constexpr double bandHalfWidth = 34;

    RibbonBannerPainter(QString message, QColor color, QColor textColor = Qt::white);
    void paint(QPainter& painter, const QSize& size, Qt::LayoutDirection direction);
    bool differsFrom(const RibbonBannerPainter& other) const;
    int lineCount() const { return lines_; }

private:
    void layOut();

    QString message_;
    QColor color_;
    QColor textColor_;
    std::unique_ptr<QTextLayout> layout_;
    double textHeight_ = 0;
    int lines_ = 0;
};

// A view with a ribbon over its starting top corner.
class Ribbon : public QWidget {
    Q_OBJECT
public:
    Ribbon(QWidget* view, const QString& message, QColor color,
           RibbonLocation location = RibbonLocation::topStart, QWidget* parent = nullptr);
    void setRibbon(const QString& message, QColor color);
    QWidget* view() const { return view_; }
    const RibbonBannerPainter& painter() const { return *painter_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Band;
    QPointer<QWidget> view_;
    std::unique_ptr<RibbonBannerPainter> painter_;
    QWidget* band_;
};

// `roleTitle`: "مدیر کل" with full management, else "مدیر" when a section is readWrite, else "ناظر" when one
// is read, else none.
std::optional<QString> roleTitle(const FundPermissions& permissions);
// The ribbon colour of a role title.
QColor roleColor(const QString& title);

// A member's picture with its role ribbon ("مدیر کل", "مدیر", "ناظر") in the role's colour.
class RoleBadge : public Ribbon {
    Q_OBJECT
public:
    RoleBadge(QWidget* view, const QString& title, QWidget* parent = nullptr);
};

// A member's picture with its role ribbon; the picture alone without a title.
QWidget* makeRoleBadge(const std::optional<QString>& title, QWidget* view);

} // namespace pelvora
