#pragma once

#include <QString>

// The process-wide language code. On first use it is the string stored under "language" (as
// stored, "en" when nothing is), afterwards whatever Config.language last wrote.
QString appLanguage();
void setAppLanguage(const QString& code);

// Every visible text is written as an English/Russian pair where it is used; the Russian one is
// chosen exactly when appLanguage() is "ru", at the moment the text is built.
QString L(const char* english, const char* russian);
