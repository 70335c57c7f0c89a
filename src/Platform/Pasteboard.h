#pragma once

#include "Platform/Installable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QObject;

// The desktop's clipboard (on X11 the CLIPBOARD selection). A counter goes up with every change
// made by another program, and `onChange` tells of each one; our own writes do neither. What
// another program offers is read with `read`, away from the main thread, as the program may
// answer late or never; so are the primary selection, which only pastes read, and what a
// drag-and-drop carries.
class Pasteboard : public Installable<Pasteboard> {
public:
    enum class Selection {
        clipboard,
        // The text last selected, which X11 desktops paste with the middle button. No counter
        // follows it.
        primary,
        // What a drag-and-drop under way carries. No counter follows it.
        drag,
    };

    // What a reading fetches past the list of formats.
    enum class Fetch {
        // The first of files, text and picture the owner offers, as a copy keeps.
        first,
        // Nothing but a text, as a paste takes.
        text,
        // Nothing but a picture, as a drop of one without files takes.
        picture,
    };

    // What one reading asks for.
    struct Reading {
        // The change the reading is for: it gives up as soon as the clipboard changes again.
        // None for a paste, which takes what is there when asked, and gives up only at the time
        // limits.
        std::optional<quint64> change;
        // Formats that end the reading once offered: then nothing but the list of formats is read.
        QStringList refused;
        // The most bytes one format may bring; a larger one is not read.
        qint64 maxBytes = 0;
        // The formats on offer where they are known without asking, as a drag announces them
        // (sources built on Qt answer no request for the list during a drag); empty: asked.
        QStringList offered{};
        Selection selection = Selection::clipboard;
        Fetch fetch = Fetch::first;
        // The window system's time the requests carry (GlobalInput::dragTime for a drag's
        // source that wants it); 0 for the present.
        quint32 time = 0;
    };

    // What a reading found: the formats on offer by name (MIME types, and on X11 also its own
    // names such as UTF8_STRING; empty when the clipboard holds nothing), then the first of these
    // the copy offers: local file URLs in their order, a text that is not blank, a picture as
    // encoded bytes (PNG where the owner gives it) and its format.
    struct Content {
        QStringList types;
        QList<QUrl> files;
        std::optional<QString> text;
        QByteArray image;
        QString imageType;
    };

    virtual ~Pasteboard() = default;

    virtual quint64 changeCount() const = 0;
    // The desktop-file id of the program that made the latest counted change, told when the
    // change happened; empty when it cannot be told.
    virtual QString owner() const = 0;

    // Reads the clipboard as it is now. It waits for the owning program within time limits,
    // and nothing it gives up on is asked again: call it on a worker thread, never the main one.
    virtual Content read(const Reading& reading) = 0;

    // A paste: reads the text on offer on a worker of its own ("quillmere.paste") and hands it
    // to `done` on the main thread, if `context` still lives then. The text is empty when there
    // is none, it is over `maxBytes`, or the owner did not answer within the time limits.
    void readText(Selection selection, qint64 maxBytes, QObject* context, std::function<void(const QString&)> done);

    virtual void writeText(const QString& text) = 0;
    virtual void writeFiles(const QList<QUrl>& files) = 0;
    virtual void writeImage(const QByteArray& encoded, const QString& type) = 0;
    virtual void clear() = 0;

    // Called on the main thread each time the counter moves.
    std::function<void()> onChange;

private:
    friend class Installable<Pasteboard>;
    static Pasteboard& system();
};
