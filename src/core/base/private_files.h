#pragma once

#include <QFileDevice>
#include <QString>

namespace pelvora {

// The per-user data folder and the files in it that hold personal data (database, preferences, token, crash
// log) belong to their owner alone: the folder 0700, each file 0600.
inline constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions ownerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Creates the folder (its parents as the platform makes them) with ownerOnlyFolder, or takes the group's and
// others' rights from an existing one. A folder that is plainly shared (sticky like /tmp, the home or root
// folder, another user's) is left as it is. False when the folder is missing afterwards or cannot be
// tightened.
bool ensurePrivateFolder(const QString& dir);

// Takes the group's and others' rights from an existing file (ownerOnlyFile). True when the file is missing
// or already tight.
bool restrictToOwner(const QString& path);

// Creates a missing file empty with ownerOnlyFile, or tightens an existing one. False on failure.
bool createPrivateFile(const QString& path);

} // namespace pelvora
