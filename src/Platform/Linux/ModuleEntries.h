#pragma once

#include "Platform/Locator.h"
#include "Platform/NotificationDatabase.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <type_traits>

class QObject;

// The types of the modules' entry points (Module.h). The program finds an entry by its name and
// the module defines it extern "C", so neither the compiler nor the linker compares the two
// sides, and a mismatch would be called all the same: both name the type here, and each module
// asserts that its definition has it.
namespace ModuleEntry {

// quillmereSoundServer, quillmereWebClient, quillmereCalendarStore, quillmereCameraSource
// (ModuleObject.h).
using MakeObject = QObject*();
// quillmerePlaySound
using PlaySound = void(const QByteArray& eventId);
// quillmereDownload
using Download = std::optional<QByteArray>(const QUrl& url, qint64 cap, double timeout);
// quillmereFindPosition
using FindPosition = void(const Locator::Completion& done);
// quillmereForegroundMask
using Mask = QImage(const QImage& image);
// quillmereHeifRead
using HeifRead = QImage(const QString& path, int fit);
// quillmereHeifEncode
using HeifEncode = QByteArray(const QImage& image, int quality);
// quillmerePdfFirstPage
using PdfFirstPage = QImage(const QString& path, int fit);
// quillmereReadNotifications
using ReadNotifications = NotificationDatabase::Read(const QStringList& paths, qint64 after);
// quillmereCreateNotifications
using CreateNotifications = bool(const QString& path);
// quillmereAppendNotifications
using AppendNotifications = bool(const QString& path, const QList<NotificationDatabase::Notification>& notifications);

} // namespace ModuleEntry
