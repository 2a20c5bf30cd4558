#pragma once

#include <QLocale>
#include <QString>

#include "text/UserLocale.h"

namespace qv {

// The language to use when nothing else is known: the language file when it
// holds one of the four codes, else the user locale's language, else "en".
QString loadLanguage(const QLocale& aLocale = userLocale());

// Writes the language file (an explicit choice) or, with an empty code,
// deletes it (back to the system language). False when it cannot be written.
bool saveLanguage(const QString& aCode);

} // namespace qv
