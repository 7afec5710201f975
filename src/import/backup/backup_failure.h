#pragma once

#include <QString>

#include <exception>

namespace pelvora {

// An expected failure of reading a first-generation backup: its text is shown to the user as it is.
class BackupFailure : public std::exception {
public:
    explicit BackupFailure(QString text) : text_(std::move(text)) {}
    const QString& text() const { return text_; }
    const char* what() const noexcept override { return "backup refused"; }

private:
    QString text_;
};

namespace backuptext {
inline const QString invalidFile = QStringLiteral("فایل مورد نظر نامعتبر است.");
inline const QString tooLarge = QStringLiteral("حجم فایل بیشتر از حد مجاز است.");
inline const QString oldVersion =
    QStringLiteral("لطفا فایل پشتیبان را از طریق آخرین نسخه پلورا ۱ تهیه کنید.");
inline const QString conversionError = QStringLiteral("پردازش فایل با خطا مواجه شد.");
} // namespace backuptext

// The decrypted database may be this long at most; a backup file is then at most 32 bytes longer (the
// initialisation vector and a block of padding).
inline constexpr qsizetype maxBackupDatabaseBytes = 5242880;
inline constexpr qsizetype maxBackupFileBytes = maxBackupDatabaseBytes + 32;

} // namespace pelvora
