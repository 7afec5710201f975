#pragma once

#include <QObject>

namespace pelvora {

// The dashboard's observable "ready to print" flag, shared by the dashboard and the tab it shows: the tab
// sets it while it has data ready to print, the print button follows it.
class PrintReady : public QObject {
    Q_OBJECT
public:
    bool value() const { return value_; }
    void set(bool ready) {
        if (ready == value_)
            return;
        value_ = ready;
        emit changed(ready);
    }

signals:
    void changed(bool ready);

private:
    bool value_ = false;
};

// The page of each dashboard tab: prints what it shows. `canPrint` is false while the printed form of the
// page is not available in this program, which keeps the print button disabled.
class PrintablePage {
public:
    virtual ~PrintablePage() = default;
    virtual bool canPrint() const { return true; }
    virtual void printPage() = 0;
};

} // namespace pelvora
