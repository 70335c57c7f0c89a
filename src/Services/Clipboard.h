#pragma once

#include "Platform/Pasteboard.h"
#include "Platform/Scheduler.h"
#include "Services/Poll.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>
#include <QUuid>

#include <list>
#include <memory>
#include <optional>

class Config;

// The clipboard history: every new copy another program makes, newest first, at most 40 items
// of which at most 10 images, within a budget of bytes, kept in memory only. Once started, a
// change the desktop's clipboard tells of is looked at on the next beat of a half-second poll
// that runs only until it has been; a change is recorded only while the Clipboard section is
// on, and never a copy marked secret or made in a password manager. The copy is read, and its
// picture decoded, on a worker ("quillmere.clipboard"), as the program that made it may answer
// slowly or never; a copy still being read when the clipboard changes again is let go. The
// history itself lives on the main thread.
class Clipboard : public QObject {
    Q_OBJECT
public:
    enum class Kind { text, link, color, image, file };

    // A copied picture kept encoded in its format (a MIME type), with a small decoded preview
    // for the views.
    struct Image {
        QByteArray encoded;
        QString type;
        QImage preview;
        QSize size;
    };

    struct Item {
        Item() = default;
        // An item of a text, of files or of a picture, with a new id and its kind decided here,
        // once: telling a link from a text looks through all of the text, which took each paint
        // of a long copy tens of ms.
        explicit Item(const QString& copied);
        explicit Item(const QList<QUrl>& copiedFiles);
        explicit Item(std::shared_ptr<const Image> copiedImage);

        QUuid id;
        std::optional<QString> text;
        // Compared by identity: the same picture copied twice is two items.
        std::shared_ptr<const Image> image;
        QList<QUrl> files;
        QDateTime date;
        // The desktop-file id of the program the copy came from; empty when unknown.
        QString app;
        // The text in its composed canonical form, which finds an equal text however its
        // accents were written; made with a recorded item, and sharing the text's memory when
        // the two are the same.
        QString canonical;

        Kind kind() const { return kind_; }
        // The trimmed text (of its start for a very long one), the file names one a line,
        // or nothing for a picture.
        QString preview() const;
        // The preview on one line: line feeds become spaces, and it ends where no line of a
        // view could show more (laying out all of a long one cost each paint tens of ms).
        QString line() const;
        std::optional<QColor> color() const;
        QString detail() const;
        // The host of a link item's address; empty for other kinds.
        QString host() const;
        // The memory the item holds, of its payload; a file counts as `fileBytes`.
        qint64 bytes() const;

        bool operator==(const Item& other) const;

    private:
        Kind kind_ = Kind::text;
    };

    static Clipboard& shared();
    explicit Clipboard(Config& config, QObject* parent = nullptr);
    ~Clipboard() override;

    const QList<Item>& items() const { return items_; }
    bool started() const { return poll_.begun(); }
    // A change is being read.
    bool reading() const { return reading_.has_value(); }

    // Watches from now on; what is on the clipboard now is never recorded. A second call does
    // nothing.
    void start();
    // Puts `item` back on the clipboard and moves it to the front with a new date (a first item
    // keeps its date; one no longer held is still written).
    void copy(const Item& item);
    // The same after the views' confirmation, 0.7 s from now. Every call writes once, even when
    // the view that asked has gone.
    void copyLater(const Item& item);
    void remove(const Item& item);
    void clear();
    // The demo's ten samples, without animation.
    void showcase();

    static constexpr int maxItems = 40;
    static constexpr int maxImages = 10;
    static constexpr double pollSeconds = 0.5;
    static constexpr double copyDelay = 0.7;
    // A text longer than `longText` is kept whole, but only its first `previewChars` are
    // previewed, searched and classified.
    static constexpr qsizetype longText = 1024 * 1024;
    static constexpr qsizetype previewChars = 64 * 1024;
    static constexpr qsizetype lineChars = 1024;
    // The longer side of an image's decoded preview, in pixels.
    static constexpr int previewSide = 360;
    // What the history holds at most: older and larger items make way for a new one.
    static constexpr qint64 byteBudget = 64 * 1024 * 1024;
    // The largest copy read: a text of this many bytes fits the budget in any script.
    static constexpr qint64 maxCopyBytes = byteBudget / 2;
    // The largest picture decoded, in pixels; a larger one is not recorded. A picture of this
    // size decodes within Qt's allocation limit.
    static constexpr qint64 maxPixels = 64 * 1024 * 1024;
    static constexpr qint64 fileBytes = 256;

    // Formats that mark a copy as private or transient: the concealed markers of other systems,
    // and the password-manager hint Linux password managers set.
    static const QStringList& skipped();
    // Password managers whose copies are never recorded.
    static const QStringList& ignoredApps();

    // `items` after `fresh` arrives: equal texts and equal file lists leave, `fresh` goes first,
    // then the image and item caps apply, and, newest first, each item that no longer fits the
    // budget leaves. A `fresh` larger than the whole budget leaves `items` as they are.
    static QList<Item> merged(const QList<Item>& items, const Item& fresh);
    // An image item's picture from encoded bytes; none when they are no picture or one of more
    // than `maxPixels`, told from its header before anything is decoded.
    static std::shared_ptr<const Image> picture(const QByteArray& encoded, const QString& type = QStringLiteral("image/png"));
    // The item a reading of the clipboard makes, by the first rule that applies: files, a text
    // that is not blank, a picture; none for a copy marked secret or one no rule reads. It has
    // no date or program yet. Runs on any thread.
    static std::optional<Item> itemOf(const Pasteboard::Content& content);

    static QString id(Kind kind);
    static std::optional<Kind> kindFrom(const QString& id);
    static QString title(Kind kind);
    static QColor tint(Kind kind);
    static QList<Kind> kinds();

    // Whether `item` passes a search: an empty needle (after trimming spaces and tabs) passes
    // everything, otherwise its preview must hold it, case ignored.
    static bool matches(const Item& item, const QString& query);

Q_SIGNALS:
    void changed();

private:
    void check();
    void take(quint64 change, const QString& app, std::optional<Item> item);
    void assign(QList<Item> items);

    Config& config_;
    QList<Item> items_;
    quint64 lastChange_ = 0;
    // The change being read; a reading whose change is no longer this one is let go.
    std::optional<quint64> reading_;
    Poll poll_;
    std::list<Scheduler::Handle> copies_;
    QThreadPool queue_;
};
