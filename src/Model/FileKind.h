#pragma once

#include <QString>

// What a file is, told by its extension alone (lower-cased first), from one fixed table: only
// formats this program can read count. No extension, PDF and text are none.
enum class FileKind { none, movie, audio, image };

FileKind fileKind(const QString& extension);
