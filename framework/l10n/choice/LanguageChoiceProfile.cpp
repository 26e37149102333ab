/*
 * Keeps the player's language code in the user profile under SelectedLanguageKey; the reader's
 * result tells an absent key from a stored text, even an empty one.
 */
#include "framework/l10n/choice/LanguageList.h"

#include "platform/profile/UserProfile.h"

namespace game {

bool readStoredLanguage(std::string& value)
{
    const glimmerix::Properties& properties = UserProfile::getInstance()->getProperties();
    if (!properties.contains(SelectedLanguageKey)) {
        value.clear();
        return false;
    }
    value = properties.getString(SelectedLanguageKey);
    return true;
}

void writeStoredLanguage(const std::string& value)
{
    UserProfile::getInstance()->getProperties().set<std::string>(SelectedLanguageKey, value);
}

} // namespace game
