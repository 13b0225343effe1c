#pragma once

namespace quorvex::app {

// Makes Qt's own texts (standard buttons, file and printer dialogs, context
// menus) Japanese whatever the system's language: installs Qt's Japanese
// translations and the Japanese locale. False when the translations are not
// installed (the texts then stay as Qt has them).
bool installJapaneseTranslations();

} // namespace quorvex::app
