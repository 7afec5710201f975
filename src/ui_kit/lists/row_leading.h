#pragma once

#include "ui_kit/elements/cached_remote_image.h"
#include "ui_kit/lists/paged_list_model.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>

#include <memory>

class QPainter;

namespace pelvora {

// The pictures of the rows' leading views, decoded once: from the row's bytes, else from its address
// through the picture cache, which loads each address once (cached copy, then the fresh file); the bank
// logos through the stored bank list and the same cache. Without a cache no address is loaded; without a
// bank list every bank's logo is broken.
class RowPictures : public QObject {
    Q_OBJECT
public:
    explicit RowPictures(PictureSources sources = {}, QObject* parent = nullptr);
    void setSources(PictureSources sources);

    // The row's picture; a null image while it loads, without one, or when it does not decode.
    QImage picture(const ListRowContent& row);
    // What a bank logo shows now (RowBankIcon), and the decoded logo once it has loaded.
    enum class BankLogo { noBank, loading, broken, logo };
    BankLogo bankLogo(const RowBankIcon& icon, QImage* logo);

signals:
    // A picture arrived or changed: the rows showing it repaint.
    void changed();

private:
    QPointer<RemoteImageCache> cache_;
    std::shared_ptr<BankRepository> banks_;
    QMetaObject::Connection ready_;
    QCache<QString, QImage> decoded_;
    QHash<qint64, QString> logoUrls_;   // each bank's logo address, looked up once (empty: none to load)
    QHash<qint64, qint64> missedBanks_; // banks not in the stored list: when they were last asked for
};

// Paints a bank logo (RowBankIcon) into its box; without pictures only the wallet of an account without a
// bank is drawn.
void paintRowBankIcon(QPainter& painter, const QRectF& box, const RowBankIcon& icon, RowPictures* pictures);

// Paints the leading view of a row into its 48 by 48 box (see ListRowContent).
void paintRowLeading(QPainter& painter, const QRect& box, const ListRowContent& row, const QImage& picture);

} // namespace pelvora
