/*
 * Loads the preferences file on a worker thread and writes it back whole after each change.
 * startReading runs loadFile, which repairs the folder, parses the file and sets a damaged one
 * aside; load then builds the store from the outcome. A change reaches persist, which serializes
 * the values on the calling side and hands the bytes to the store's single writer thread. When a
 * damaged file could not be kept aside, the outcome carries a message in writeBlocked, and persist
 * throws it rather than touch the file.
 */
#include "core/prefs/json_file_preferences.h"

#include "core/base/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>
#include <QtDebug>

#include "core/base/json_kit.h"
#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <limits>

namespace pelvora {

namespace {

// parse accepts this number alone. Raising it without also reading the former one would have
// existing files set aside as wholly bad.
constexpr int formatVersion = 1;

std::string utf8(const QString& text) {
    return text.toStdString();
}

QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// Turns one {"t", "v"} pair into a variant, or gives nothing when the tag is unknown or the value
// does not fit it. The variant must have exactly the type that MemoryPreferences checks on
// reading, hence the explicit qint64, bool, QString and QStringList.
std::optional<QVariant> readEntry(const Json& entry) {
    if (!entry.is_object())
        return std::nullopt;
    const auto type = entry.find("t");
    const auto value = entry.find("v");
    if (type == entry.end() || value == entry.end() || !type->is_string())
        return std::nullopt;
    const std::string& t = type->get_ref<const std::string&>();
    if (t == "int") {
        if (!value->is_number_integer())
            return std::nullopt;
        // The integer check above also passes unsigned numbers beyond the signed range. Without
        // this test 9223372036854775808 would turn into a negative number; it is skipped as a bad
        // entry instead.
        if (value->is_number_unsigned() &&
            value->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return QVariant(value->get<qint64>());
    }
    if (t == "bool") {
        if (!value->is_boolean())
            return std::nullopt;
        return QVariant(value->get<bool>());
    }
    if (t == "text") {
        if (!value->is_string())
            return std::nullopt;
        return QVariant(fromUtf8(value->get_ref<const std::string&>()));
    }
    if (t == "texts") {
        if (!value->is_array())
            return std::nullopt;
        QStringList list;
        list.reserve(int(value->size()));
        for (const auto& item : *value) {
            // One item that is not text rejects the whole list, so a reader never gets a list with
            // items silently missing.
            if (!item.is_string())
                return std::nullopt;
            list.append(fromUtf8(item.get_ref<const std::string&>()));
        }
        return QVariant(list);
    }
    return std::nullopt;
}

// The inverse of readEntry: the tags written here must stay the ones accepted there, or a saved
// value would be skipped at the next start.
Json writeEntry(const QVariant& value) {
    Json entry = Json::object();
    switch (value.metaType().id()) {
    case QMetaType::LongLong:
        entry["t"] = "int";
        entry["v"] = value.value<qint64>();
        break;
    case QMetaType::Bool:
        entry["t"] = "bool";
        entry["v"] = value.toBool();
        break;
    case QMetaType::QString:
        entry["t"] = "text";
        entry["v"] = utf8(value.toString());
        break;
    case QMetaType::QStringList: {
        entry["t"] = "texts";
        Json list = Json::array();
        for (const QString& item : value.toStringList())
            list.push_back(utf8(item));
        entry["v"] = std::move(list);
        break;
    }
    default:
        // MemoryPreferences only ever holds the four types above.
        Q_UNREACHABLE();
    }
    return entry;
}

// A free name for the set-aside copy of a bad file.
QString asideName(const QString& path) {
    // Tries "preferences.json.bad", then ".bad.1", ".bad.2" and so on, so earlier copies are kept.
    // A free name is also needed because QFile::rename and QFile::copy refuse to overwrite.
    QString candidate = path + QLatin1String(JsonFilePreferences::badSuffix);
    for (int n = 1; QFileInfo::exists(candidate); ++n)
        candidate =
            path + QLatin1String(JsonFilePreferences::badSuffix) + QLatin1Char('.') + QString::number(n);
    return candidate;
}

// Removes the temporary copies that a write cut short (a kill, a power loss) left beside the file: QSaveFile
// names them after the file and six characters ("preferences.json.AbC123").
void removeStaleTemporaries(const QString& dir) {
    // The pattern must match the whole name, which spares the copies set aside: "bad" is too short
    // for the six characters, and in "bad.10" the dot is not an allowed one.
    static const QRegularExpression temporary(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(QLatin1String(JsonFilePreferences::fileName)) +
        QStringLiteral("\\.[A-Za-z0-9]{6}")));
    const QDir folder(dir);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (temporary.match(name).hasMatch() && !QFile::remove(folder.filePath(name)))
            qWarning() << "preferences: cannot remove the stale temporary file" << name;
    }
}

// Runs on a worker thread and reports through its result. A folder or permission problem is only
// logged and reading goes on. A missing file, as on a first start, gives no values and leaves
// writing allowed.
JsonFilePreferences::Read loadFile(const QString& dir, const QString& path) {
    JsonFilePreferences::Read result;
    result.path = path;
    if (!ensurePrivateFolder(dir))
        qWarning() << "preferences: cannot create the data folder" << dir;
    removeStaleTemporaries(dir);
    if (!QFileInfo::exists(path))
        return result;
    // Tightened before anything is copied from it, so a copy kept aside is owner-only too.
    if (!restrictToOwner(path))
        qWarning() << "preferences: cannot restrict the file to its owner" << path;

    QFile file(path);
    // Starts out true so that a file that exists but cannot be opened is treated like one that
    // cannot be parsed.
    bool wholeFileBad = true;
    int skipped = 0;
    if (file.open(QIODevice::ReadOnly)) {
        const JsonFilePreferences::Parsed parsed = JsonFilePreferences::parse(file.readAll());
        file.close();
        if (file.error() == QFileDevice::NoError) {
            wholeFileBad = parsed.wholeFileBad;
            skipped = parsed.skippedEntries;
            result.values = parsed.values;
        }
    }
    if (!wholeFileBad && skipped == 0)
        return result;

    // A wholly bad file is moved, which frees its name for the next write. A partly bad one is
    // copied, because its good entries stay in use while the next write will drop the skipped ones
    // from the original.
    const QString aside = asideName(path);
    if (wholeFileBad) {
        qWarning() << "preferences: unreadable file moved aside to" << aside;
        if (!QFile::rename(path, aside)) {
            result.values.clear();
            // The bad file still has its original name here, and a later write would replace the
            // only copy of it. The message makes persist refuse.
            result.writeBlocked =
                QStringLiteral("the unreadable preferences file %1 could not be moved aside").arg(path);
            qWarning() << "preferences:" << result.writeBlocked;
        }
    } else {
        qWarning() << "preferences:" << skipped << "entries of an unknown type skipped; original kept as"
                   << aside;
        if (!QFile::copy(path, aside)) {
            // The good values stay readable for this run; only saving is refused, since it would
            // lose the skipped entries for good.
            result.writeBlocked =
                QStringLiteral("a copy of the preferences file %1 could not be kept").arg(path);
            qWarning() << "preferences:" << result.writeBlocked;
        }
    }
    return result;
}

// Gives the error text, or an empty string on success. It works on its arguments alone and never
// reaches into the store, as it runs on the writer thread. QSaveFile collects the bytes in a
// temporary file, and the real one is replaced only by commit().
QString writeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // Owner only, before any byte is written (also replacing a looser file from before).
    if (!file.setPermissions(ownerOnlyFile)) {
        QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (file.write(bytes) != bytes.size()) {
        // The message is taken first because cancelWriting() sets an error of its own. Cancelling
        // discards the temporary file, so a short write, as on a full disk, leaves the previous
        // file in place.
        QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace

JsonFilePreferences::JsonFilePreferences(QString path, QHash<QString, QVariant> values, QString writeBlocked)
    : path_(std::move(path)), writeBlocked_(std::move(writeBlocked)),
      writer_(std::make_unique<QThreadPool>()) {
    // values_ belongs to the base class, so it cannot be set in the initializer list. Assigning it
    // directly also avoids store(), which would write the file again.
    values_ = std::move(values);
    // One thread: writes reach the disk in the order of the changes.
    writer_->setMaxThreadCount(1);
}

JsonFilePreferences::~JsonFilePreferences() {
    // Let every pending write finish before the file is let go.
    writer_->waitForDone();
}

QFuture<JsonFilePreferences::Read> JsonFilePreferences::startReading(QString dir) {
    // Built before dir is moved into the call below. That call uses the global thread pool, as the
    // writer pool belongs to a store that does not exist yet.
    QString path = QDir(dir).filePath(QLatin1String(fileName));
    return QtConcurrent::run(loadFile, std::move(dir), std::move(path));
}

QCoro::Task<std::shared_ptr<JsonFilePreferences>> JsonFilePreferences::load(QFuture<Read> reading) {
    Read read = co_await reading;
    // The constructor is private, out of reach of std::make_shared, hence the plain new.
    co_return std::shared_ptr<JsonFilePreferences>(
        new JsonFilePreferences(std::move(read.path), std::move(read.values), std::move(read.writeBlocked)));
}

QCoro::Task<std::shared_ptr<JsonFilePreferences>> JsonFilePreferences::load(QString dir) {
    auto loading = load(startReading(std::move(dir)));
    co_return co_await std::move(loading);
}

QByteArray JsonFilePreferences::serialize(const QHash<QString, QVariant>& hash) {
    // The order of a QHash can differ between runs; sorting the keys first gives equal values the
    // same text.
    QStringList keys = hash.keys();
    std::sort(keys.begin(), keys.end());
    Json values = Json::object();
    for (const QString& key : keys)
        values[utf8(key)] = writeEntry(hash.value(key));
    Json document = Json::object();
    document["format"] = formatVersion;
    document["values"] = std::move(values);
    // Indents by one space and leaves non-ASCII text unescaped. Invalid UTF-8 is replaced by a
    // substitute character, where the default handler would throw and the save would fail.
    const std::string text = document.dump(1, ' ', false, Json::error_handler_t::replace);
    return QByteArray::fromStdString(text + '\n');
}

JsonFilePreferences::Parsed JsonFilePreferences::parse(const QByteArray& bytes) {
    Parsed parsed;
    Json document;
    try {
        // When this throws, document stays null, which is not an object, so the next check reports
        // the whole file as bad.
        document = parseJson(bytes);
    } catch (const ParseError&) {
        // Unreadable as a whole: handled below like any document of the wrong shape.
    }
    if (!document.is_object()) {
        parsed.wholeFileBad = true;
        return parsed;
    }
    const auto format = document.find("format");
    const auto values = document.find("values");
    if (format == document.end() || !format->is_number_integer() || format->get<qint64>() != formatVersion ||
        values == document.end() || !values->is_object()) {
        parsed.wholeFileBad = true;
        return parsed;
    }
    // A bad entry costs only itself: it is counted, and the count tells loadFile to keep a copy of
    // the original.
    for (const auto& [key, entry] : values->items()) {
        std::optional<QVariant> value = readEntry(entry);
        if (value)
            parsed.values.insert(fromUtf8(key), *value);
        else
            ++parsed.skippedEntries;
    }
    return parsed;
}

QCoro::Task<void> JsonFilePreferences::persist() {
    // Everything this coroutine needs is copied before it suspends: the store may be gone when it resumes.
    if (!writeBlocked_.isEmpty())
        throw PreferencesWriteError(writeBlocked_);
    const QString path = path_;
    // A snapshot of all values, so a later change cannot mix into this write. Two quick changes
    // queue two complete files and the later one lands last. As the whole store is written each
    // time, the next successful write also saves a value whose own write failed.
    const QByteArray bytes = serialize(values_);
    auto future = QtConcurrent::run(writer_.get(), writeFile, path, bytes);
    const QString error = co_await future;
    if (!error.isEmpty())
        throw PreferencesWriteError(QStringLiteral("cannot write %1: %2").arg(path, error));
}

QCoro::Task<std::shared_ptr<Preferences>> loadPreferences(QString dir) {
    auto task = JsonFilePreferences::load(std::move(dir));
    // A task of the derived pointer is not a task of the base pointer, so the result is awaited
    // and converted here.
    std::shared_ptr<Preferences> prefs = co_await std::move(task);
    co_return prefs;
}

QCoro::Task<std::shared_ptr<Preferences>> loadPreferences(QFuture<JsonFilePreferences::Read> reading) {
    auto task = JsonFilePreferences::load(std::move(reading));
    std::shared_ptr<Preferences> prefs = co_await std::move(task);
    co_return prefs;
}

} // namespace pelvora
