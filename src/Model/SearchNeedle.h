#pragma once

#include <QStringView>

// What a search field's text searches for: the text without the spaces and tabs around it, which
// a user types or pastes by accident. An empty needle finds everything.
QStringView searchNeedle(QStringView query);
