#pragma once

#include <QLatin1String>
#include <QString>

namespace pelvora::prefkey {

// The keys of the preferences store that the core itself owns. The keys of funds and lists are in
// model/funds/fund_preference_keys.h and model/lists/list_preference_keys.h; no two keys may be equal.
inline constexpr QLatin1String jwt{"jwt"};
inline constexpr QLatin1String currency{"currency"};
inline constexpr QLatin1String passcode{"passcode"};
inline constexpr QLatin1String passcodeHint{"passcodeHint"};
inline constexpr QLatin1String saveSort{"saveSort"};
inline constexpr QLatin1String lastVersion{"lastVersion"};
// The folder a file was last saved to: the save dialogs open there.
inline constexpr QLatin1String lastSaveFolder{"lastSaveFolder"};
inline constexpr QLatin1String fcmTopicTokenSuffix{"FcmTopicToken"};

// topic is "user" or "visitor".
inline QString fcmTopicToken(const QString& topic) {
    return topic + fcmTopicTokenSuffix;
}

} // namespace pelvora::prefkey
