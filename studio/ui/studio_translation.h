// The language of the workstation's captions: the translations of the
// window's texts (Qt Linguist files built into the program) installed for
// Chinese or English.
#pragma once

#include <QString>

namespace tmet::studio {

// "zh" or "en" for the system's locale (Chinese where its language is Chinese).
QString System_language();

// Installs the captions of LANGUAGE ("zh" or "en") for the windows made from
// now on, replacing the ones installed before; answers false when the
// translation is not built into the program.
bool Use_caption_language(const QString& language);

}  // namespace tmet::studio
