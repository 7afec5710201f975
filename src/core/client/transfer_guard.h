#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

class QNetworkReply;

namespace pelvora {

// Watches one reply: takes its body as it arrives and aborts it when the body outgrows the cap (or its
// declared length does), when the whole exchange outlasts its limit, when an upload's body stops moving, or
// when the received body stops growing. Qt's own inactivity limit counts the bytes on the wire: a compressed
// stream that only adds empty blocks, or a body padded with white space a little at a time, keeps it quiet
// while the body does not move on; the body's own limit counts what the body gains besides white space.
class TransferGuard : public QObject {
public:
    enum class Abort { none, tooLarge, deadline, uploadStalled, bodyStalled };

    // overallTimeoutMs, uploadIdleMs and bodyIdleMs: negative for none.
    TransferGuard(QNetworkReply* reply, qint64 maxBodyBytes, int overallTimeoutMs, int uploadIdleMs,
                  int bodyIdleMs);

    Abort aborted() const { return aborted_; }
    // Everything of the body, once the reply has finished.
    QByteArray takeBody();
    void stop();

private:
    void checkDeclaredLength();
    void take();
    void makeRoom(qint64 size);
    void abort(Abort reason);

    QNetworkReply* reply_;
    qint64 maxBodyBytes_;
    QTimer deadline_;
    QTimer uploadIdle_;
    QTimer bodyIdle_;
    QByteArray body_; // the body so far
    qint64 declared_ = 0;
    qint64 received_ = 0;
    Abort aborted_ = Abort::none;
};

} // namespace pelvora
