/*
 * Builds the styled line edit; the parent passed in owns it, and with a null parent the caller
 * does.
 */
#include "Sections/Clipboard/SearchField.h"

#include "Model/AppLanguage.h"
#include "Model/Font.h"

#include <QLineEdit>

QLineEdit* SearchField::make(double fontSize, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setFrame(false);
    field->setFont(Font::inter(fontSize, QFont::Normal));
    field->setPlaceholderText(L("Search", "Поиск"));
    field->setAttribute(Qt::WA_TranslucentBackground);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: white; }"));
    // Starting from the field's own palette leaves the roles other than placeholder and text as
    // they were.
    QPalette palette = field->palette();
    palette.setColor(QPalette::PlaceholderText, QColor::fromRgbF(1, 1, 1, 0.4f));
    palette.setColor(QPalette::Text, Qt::white);
    field->setPalette(palette);
    return field;
}
