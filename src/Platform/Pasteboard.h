#pragma once

#include "Platform/Installable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// The desktop's clipboard (on X11 the CLIPBOARD selection; the primary selection is not part
// of it). A counter goes up with every change made by another program, and `onChange` tells of
// each one; our own writes do neither.
class Pasteboard : public Installable<Pasteboard> {
public:
    virtual ~Pasteboard() = default;

    virtual quint64 changeCount() const = 0;
    // The desktop-file id of the program that made the latest counted change, told when the
    // change happened; empty when it cannot be told.
    virtual QString owner() const = 0;

    // The formats on offer (MIME types); empty when the clipboard holds nothing.
    virtual QStringList types() const = 0;
    // Local file URLs, in the order offered; empty when the content is not files.
    virtual QList<QUrl> files() const = 0;
    virtual std::optional<QString> text() const = 0;
    // An offered image as encoded bytes (PNG where the owner gives it); empty when none.
    virtual QByteArray image() const = 0;

    virtual void writeText(const QString& text) = 0;
    virtual void writeFiles(const QList<QUrl>& files) = 0;
    virtual void writeImage(const QByteArray& encoded) = 0;
    virtual void clear() = 0;

    // Called on the main thread each time the counter moves.
    std::function<void()> onChange;

private:
    friend class Installable<Pasteboard>;
    static Pasteboard& system();
};
