#include "ui_kit/lists/row_leading.h"

#include "api/funds/bank_repository.h"
#include "core/base/image_compress.h"
#include "core/l10n/persian_text.h"
#include "ui_kit/elements/avatar.h"
#include "ui_kit/elements/cached_remote_image.h"
#include "ui_kit/lists/row_text.h"
#include "ui_kit/style/theme.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace pelvora {

namespace {

constexpr QRgb badgeGreen = 0xFF4CAF50;
constexpr int badgeIcon = 16;
constexpr int badgeSide = badgeIcon + 8;
constexpr qsizetype decodedPictures = 400;  // pictures kept decoded, at most
constexpr QRgb brokenLogoTint = 0xFF607D8B; // AccountBankIcon's colours
constexpr QRgb noBankTint = 0xFF666666;
constexpr qint64 bankRetryMs = 2000;

QString bytesKey(const QByteArray& bytes) {
    return QStringLiteral("bytes:%1:%2").arg(qHash(bytes)).arg(bytes.size());
}

void paintCovering(QPainter& painter, const QRectF& box, const QImage& image) {
    painter.drawImage(box, image, coveringSource(image.size(), box.size()));
}

} // namespace

RowPictures::RowPictures(PictureSources sources, QObject* parent)
    : QObject(parent), decoded_(decodedPictures) {
    setSources(std::move(sources));
}

void RowPictures::setSources(PictureSources sources) {
    disconnect(ready_);
    cache_ = sources.images;
    banks_ = std::move(sources.banks);
    decoded_.clear();
    logoUrls_.clear();
    missedBanks_.clear();
    if (cache_)
        ready_ = connect(cache_, &RemoteImageCache::ready, this, [this](const QString& url) {
            decoded_.remove(url); // the fresh file replaces the cached copy
            emit changed();
        });
}

QImage RowPictures::picture(const ListRowContent& row) {
    QString key;
    std::optional<QByteArray> bytes;
    if (row.leadingPicture && !row.leadingPicture->isEmpty()) {
        key = bytesKey(*row.leadingPicture);
        bytes = row.leadingPicture;
    } else if (row.leadingPictureUrl && !row.leadingPictureUrl->isEmpty()) {
        key = *row.leadingPictureUrl;
        if (const QImage* known = decoded_.object(key))
            return *known;
        if (!cache_)
            return {};
        bytes = cache_->bytes(key);
        if (!bytes)
            return {};
    } else {
        return {};
    }
    if (const QImage* known = decoded_.object(key))
        return *known;
    auto* image = new QImage(QImage::fromData(*bytes));
    QImage shown = *image; // shares the pixels with the cached copy
    decoded_.insert(key, image);
    return shown;
}

RowPictures::BankLogo RowPictures::bankLogo(const RowBankIcon& icon, QImage* logo) {
    if (!icon.bankId)
        return BankLogo::noBank;
    auto known = logoUrls_.constFind(*icon.bankId);
    if (known == logoUrls_.constEnd()) {
        // A bank missing from the stored list is asked for again a little later: the list may be on its way.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (const auto missed = missedBanks_.constFind(*icon.bankId);
            missed != missedBanks_.constEnd() && now - *missed < bankRetryMs)
            return BankLogo::broken;
        std::optional<Bank> bank;
        if (banks_)
            bank = banks_->findCachedBank(*icon.bankId);
        if (!bank) {
            missedBanks_.insert(*icon.bankId, now);
            return BankLogo::broken;
        }
        missedBanks_.remove(*icon.bankId);
        known = logoUrls_.insert(*icon.bankId, bank->logoURL);
    }
    const QString& url = *known;
    if (url.isEmpty())
        return BankLogo::broken;
    if (const QImage* decoded = decoded_.object(url)) {
        *logo = *decoded;
        return decoded->isNull() ? BankLogo::broken : BankLogo::logo;
    }
    if (!cache_)
        return BankLogo::broken;
    const std::optional<QByteArray> bytes = cache_->bytes(url);
    if (!bytes)
        return cache_->isLoaded(url) ? BankLogo::broken : BankLogo::loading;
    auto* image = new QImage(QImage::fromData(*bytes));
    *logo = *image;
    decoded_.insert(url, image);
    return logo->isNull() ? BankLogo::broken : BankLogo::logo;
}

void paintRowBankIcon(QPainter& painter, const QRectF& box, const RowBankIcon& icon, RowPictures* pictures) {
    QImage logo;
    using Shown = RowPictures::BankLogo;
    const Shown shown = pictures      ? pictures->bankLogo(icon, &logo)
                        : icon.bankId ? Shown::loading
                                      : Shown::noBank;
    switch (shown) {
    case Shown::noBank:
        paintIcon(painter, box, Icon::accountBalanceWallet, theme::color(noBankTint));
        break;
    case Shown::broken:
        paintIcon(painter, box, Icon::brokenImage, theme::color(brokenLogoTint));
        break;
    case Shown::loading:
        break;
    case Shown::logo:
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(box, logo);
        painter.restore();
        break;
    }
}

void paintRowLeading(QPainter& painter, const QRect& box, const ListRowContent& row, const QImage& picture) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(box);
    const QColor tint = theme::color(row.leadingColor);
    if (row.hasPicture()) {
        paintPlaceholderCircle(painter, circle);
        QPainterPath clip;
        clip.addEllipse(circle);
        painter.save();
        painter.setClipPath(clip, Qt::IntersectClip);
        if (!picture.isNull()) {
            paintCovering(painter, circle, picture);
        } else if (row.leading) {
            // the placeholder person, larger than the circle and moved toward the left
            const double icon = circle.width() + 12;
            paintIcon(
                painter,
                QRectF(circle.center().x() - icon / 2 - 6, circle.center().y() - icon / 2 + 6, icon, icon),
                *row.leading, tint);
        }
        painter.restore();
    } else if (row.leadingText) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawEllipse(circle);
        const int room = box.width() - 6;
        QFont font = theme::TextStyle{16, QFont::Bold}.font();
        const QString leadingText = withoutBidiControls(*row.leadingText);
        while (font.pixelSize() > 9 && QFontMetrics(font).horizontalAdvance(leadingText) > room)
            font.setPixelSize(font.pixelSize() - 1); // long numbers get smaller before they are cut
        const QString text = QFontMetrics(font).elidedText(leadingText, Qt::ElideRight, room);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(box, int(Qt::AlignCenter | Qt::TextSingleLine), rowLineText(text));
    } else if (row.leading) {
        paintIcon(painter, circle, *row.leading, tint);
    }
    if (row.leadingBadge) {
        // over the lower starting corner (the right one, right to left), 4 outside the view
        const QRectF badge(box.right() + 1 + 4 - badgeSide, box.bottom() + 1 + 4 - badgeSide, badgeSide,
                           badgeSide);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::color(badgeGreen));
        painter.drawRoundedRect(badge, 12, 12);
        paintIcon(painter, badge.adjusted(4, 4, -4, -4), Icon::phoneEnabled, Qt::white);
    }
    painter.restore();
}

} // namespace pelvora
