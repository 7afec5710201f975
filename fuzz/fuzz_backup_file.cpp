// The first-generation backup reader. After an even first byte the rest is a backup file, decrypted with a
// test key and converted; after an odd one the rest is the decrypted database itself, so that the fuzzer
// reaches the database reader without first guessing a ciphertext. BackupFailure is the documented refusal,
// and so are the faults the conversion reports (std::runtime_error, std::out_of_range); whatever it writes
// must be one JSON object holding "m" and "ie".

#include "fuzz_input.h"

#include "core/base/json_kit.h"
#include "import/backup/backup_failure.h"
#include "import/backup/backup_file.h"
#include "import/backup/v1_database.h"

#include <cstdlib>
#include <stdexcept>

PELVORA_FUZZ_TARGET(backup_file) {
    using namespace pelvora;
    if (size == 0)
        return 0;
    static const QByteArray key = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    const QByteArray rest = fuzz::bytesOf(data + 1, size - 1);
    V1ConversionLimits limits;
    limits.timeLimit = std::chrono::milliseconds(2000);
    limits.maxJsonBytes = 16 * 1024 * 1024;
    fuzz::tolerate<BackupFailure, std::runtime_error, std::out_of_range>([&] {
        const QByteArray json =
            (data[0] & 1) == 0 ? convertBackupBytes(rest, key, limits) : convertV1Database(rest, limits);
        const Json root = parseJson(json);
        if (!root.is_object() || root.size() != 2 || !root["m"].is_array() || !root["ie"].is_array())
            std::abort();
    });
    return 0;
}
