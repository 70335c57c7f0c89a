#include "Model/FileName.h"

QString shownFileName(const QUrl& file)
{
    return shownFileName(file.fileName());
}

QString shownFileName(const QString& name)
{
    QString shown = name;
    for (QChar& character : shown) {
        const char16_t code = character.unicode();
        // The control pictures block holds one for each C0 control, in order, and for DEL.
        if (code < 0x20)
            character = QChar(char16_t(0x2400 + code));
        else if (code == 0x7f)
            character = QChar(char16_t(0x2421));
    }
    return shown;
}
