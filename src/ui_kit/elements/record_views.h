#pragma once

#include "core/l10n/jalali_date.h"
#include "model/common/person_name.h"
#include "ui_kit/style/icons.h"

#include <QMargins>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <optional>

class QLabel;

namespace pelvora {

class ElidedLinesLabel;

namespace element_texts {
inline const QString created = QStringLiteral("ایجـــاد:");
inline const QString edited = QStringLiteral("ویرایش:");
} // namespace element_texts

// Who created or last changed a record: an icon, the label, the date and the user's name.
class AuditStampLine : public QWidget {
    Q_OBJECT
public:
    AuditStampLine(const JalaliDate& when, const UserName& user, const QString& label, QMargins margins = {},
                   QWidget* parent = nullptr);
    QString dateText() const;
    // The user's name as shown: at most two lines of 240, the rest cut with "…".
    QString userText() const;

private:
    QLabel* date_;
    QLabel* user_;
};

// One item of a drop-down list, at least 48 high: an optional icon (half opaque when disabled), 8, the text
// (the value's own text when none is given) in at most two lines.
class DropdownItemRow : public QWidget {
    Q_OBJECT
public:
    DropdownItemRow(QVariant value, const std::optional<QString>& text = std::nullopt,
                    std::optional<Icon> icon = std::nullopt, bool enabled = true, QWidget* parent = nullptr);
    const QVariant& value() const { return value_; }
    QString text() const;
    // The text as laid out at the row's width.
    QString shownText() const;

private:
    QVariant value_;
    ElidedLinesLabel* text_;
};

// The view of a search or list with no result: a large icon over "موردی یافت نشد.".
class EmptyResultView : public QWidget {
    Q_OBJECT
public:
    explicit EmptyResultView(QWidget* parent = nullptr);
    QString text() const;

private:
    QLabel* text_;
};

} // namespace pelvora
