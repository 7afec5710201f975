#pragma once

#include <QString>

#include <exception>
#include <string>

namespace pelvora {

// A picked image that cannot be decoded (the image uploads of funds and members). Not an ApiException: it
// says nothing about the server or cached data; screens show its message as it is.
class UnreadableImageError : public std::exception {
public:
    static inline const QString defaultMessage = QStringLiteral("فایل مورد نظر قابل خواندن نیست.");

    explicit UnreadableImageError(QString message = defaultMessage)
        : message(std::move(message)), what_(this->message.toStdString()) {}

    const char* what() const noexcept override { return what_.c_str(); }

    QString message;

private:
    std::string what_;
};

} // namespace pelvora
