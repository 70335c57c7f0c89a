#pragma once

#include <QString>

// A file size as the desktop writes it for files: decimal units (1 KB = 1000 bytes), bytes
// counted exactly, whole kilobytes, megabytes to one decimal and larger units to two, with
// trailing zeros left off ("1 MB", "1.5 MB", "1.23 GB"); nothing at all reads "Zero KB". Like
// dates, sizes follow the user's locale (DateTexts), not the program's language: Russian unit
// names in a Russian locale, English ones in any other.
QString byteCountText(qint64 bytes);
