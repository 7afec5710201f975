#pragma once

#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace pelvora {

// The frame of the account screens opened from the settings: a primary title bar with the title, the body,
// and (when given) the form's bottom bar.
class AccountScreenFrame : public QWidget {
    Q_OBJECT
public:
    explicit AccountScreenFrame(const QString& title, QWidget* parent = nullptr);

    QVBoxLayout* body() const { return body_; }
    QString title() const { return title_; }

private:
    QString title_;
    QVBoxLayout* body_;
};

} // namespace pelvora
