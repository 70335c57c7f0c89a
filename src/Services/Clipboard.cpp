/*
 * Keeps a history of what was copied, newest first. check() compares the pasteboard's change count
 * with the last one handled, applies the ignore rules, and hands the reading and decoding to a
 * one-thread queue; the result returns as a queued call to take(), which dates it and merges it
 * into the list. reading_ names the change still awaited, so a result that was overtaken is
 * dropped. copy() goes the other way and must record the new change count, or the history would
 * pick up its own write. New lists are stored through assign(), which emits changed().
 */
#include "Services/Clipboard.h"

#include "Model/AppLanguage.h"
#include "Model/Config.h"
#include "Model/SearchNeedle.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Platform/Clock.h"
#include "Platform/Pasteboard.h"

#include <QBuffer>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// Keeps trimming, previews and the colour and link tests cheap on huge texts. The result points
// into `text`, which must outlive it, and previewChars must not exceed longText, since first()
// needs that many characters to be there.
QStringView headOf(const QString& text)
{
    return text.size() > Clipboard::longText ? QStringView(text).first(Clipboard::previewChars) : QStringView(text);
}

// Counts characters as a reader sees them: an "e" followed by a combining accent is one, and so is
// an emoji stored as two QChars. An empty text gives 0.
qsizetype graphemes(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

// Composed form, so that "é" as one character and as "e" plus an accent compare equal.
QString canonicalOf(const QString& text) { return text.normalized(QString::NormalizationForm_C); }

// Recorded items carry their canonical text; one made otherwise has it worked out here.
bool sameText(const Clipboard::Item& a, const Clipboard::Item& b)
{
    if (*a.text == *b.text)
        return true;
    const auto canonical = [](const Clipboard::Item& item) {
        return item.canonical.isNull() ? canonicalOf(*item.text) : item.canonical;
    };
    return canonical(a) == canonical(b);
}

Clipboard::Item sample(const QString& text, double age)
{
    Clipboard::Item item(text);
    // `age` is in seconds and counts back from now.
    item.date = Clock::now().addMSecs(qint64(-age * 1000));
    return item;
}

QByteArray gradientSquare()
{
    constexpr int side = 400;
    QImage image(side, side, QImage::Format_RGB32);
    QPainter painter(&image);
    // -50 degrees across the whole square.
    const QPointF centre(side / 2.0, side / 2.0);
    const double angle = qDegreesToRadians(-50.0);
    // The y part is negated because a painter's y axis points down. Here reach is about (129,
    // 153), so the gradient runs from (71, 47) at the upper left to (329, 353) at the lower right.
    const QPointF reach(std::cos(angle) * side / 2, -std::sin(angle) * side / 2);
    QLinearGradient gradient(centre - reach, centre + reach);
    gradient.setColorAt(0, QColor::fromRgbF(0.21f, 0.82f, 0.86f));
    gradient.setColorAt(1, QColor::fromRgbF(0.36f, 0.53f, 0.9f));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return encoded;
}

} // namespace

// color() and host() read `text`, so they can be asked only once the initialisers have set it. A
// text that is neither a colour nor a link keeps the default kind_.
Clipboard::Item::Item(const QString& copied) : id(QUuid::createUuid()), text(copied), canonical(canonicalOf(copied))
{
    if (color())
        kind_ = Kind::color;
    else if (!copied.contains(QLatin1Char(' ')) && !host().isEmpty())
        kind_ = Kind::link;
}

Clipboard::Item::Item(const QList<QUrl>& copiedFiles) : id(QUuid::createUuid()), files(copiedFiles), kind_(Kind::file) {}

Clipboard::Item::Item(std::shared_ptr<const Image> copiedImage)
    : id(QUuid::createUuid()), image(std::move(copiedImage)), kind_(Kind::image)
{
}

QString Clipboard::Item::host() const
{
    if (!text || image || !files.isEmpty())
        return {};
    const QStringView trimmed = headOf(*text).trimmed();
    // The scheme is read as written: QUrl would lower-case "HTTPS".
    if (!trimmed.startsWith(QLatin1String("http://")) && !trimmed.startsWith(QLatin1String("https://")))
        return {};
    // Strict parsing turns a malformed address into an invalid URL, hence an empty host and no
    // link.
    const QUrl url(trimmed.toString(), QUrl::StrictMode);
    return url.isValid() ? url.host() : QString();
}

QString Clipboard::Item::preview() const
{
    if (text)
        return headOf(*text).trimmed().toString();
    QStringList names;
    for (const QUrl& file : files)
        names.append(file.fileName());
    return names.join(QLatin1Char('\n'));
}

QString Clipboard::Item::line() const
{
    // Painted often: a text's line is cut from the text itself, not from a copy of its preview.
    QString start = text ? headOf(*text).trimmed().left(lineChars).toString() : preview().left(lineChars);
    // File names are joined with line breaks and texts may hold some, so both are flattened to fit
    // one row.
    return start.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

std::optional<QColor> Clipboard::Item::color() const
{
    if (!text)
        return std::nullopt;
    const QStringView trimmed = headOf(*text).trimmed();
    // Seven characters are the "#" and six digits; the short form "#abc" is not taken as a colour.
    if (trimmed.size() != 7 || !trimmed.startsWith(QLatin1Char('#')))
        return std::nullopt;
    // Hexadecimal digits only: a sign in place of a digit is no colour.
    uint value = 0;
    for (QChar digit : trimmed.mid(1)) {
        const int nibble = QStringLiteral("0123456789abcdef").indexOf(digit.toLower());
        if (nibble < 0 || digit.unicode() > 127)
            return std::nullopt;
        // Each digit adds four bits: "#1A2B3C" becomes 0x1A2B3C, which is then split into red 26,
        // green 43 and blue 60.
        value = value * 16 + uint(nibble);
    }
    return QColor::fromRgb(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

QString Clipboard::Item::detail() const
{
    const bool ru = appLanguage() == QLatin1String("ru");
    if (text) {
        // This walks the whole text, not just its head, so the cost grows with the length.
        const qsizetype count = graphemes(*text);
        return ru ? QStringLiteral("Символов: %1").arg(count) : QStringLiteral("%1 characters").arg(count);
    }
    if (!files.isEmpty())
        return ru ? QStringLiteral("Файлов: %1").arg(files.size()) : QStringLiteral("%1 files").arg(files.size());
    if (image)
        return QStringLiteral("%1 × %2").arg(image->size.width()).arg(image->size.height());
    return {};
}

// The item's weight against byteBudget in merged(). Files count a flat fileBytes each, since only
// their addresses are held; an image counts both its encoded data and its decoded preview.
qint64 Clipboard::Item::bytes() const
{
    qint64 bytes = files.size() * fileBytes;
    if (text)
        bytes += text->size() * qint64(sizeof(QChar));
    // QString shares its buffer between copies, so a canonical text with the same data pointer
    // takes no extra room. 1000 characters weigh 2000 bytes when shared, and 4000 when the
    // canonical form is a separate buffer of equal length.
    if (!canonical.isNull() && !(text && canonical.constData() == text->constData()))
        bytes += canonical.size() * qint64(sizeof(QChar));
    if (image)
        bytes += image->encoded.size() + image->preview.sizeInBytes();
    return bytes;
}

bool Clipboard::Item::operator==(const Item& other) const
{
    // Images compare by pointer, so two decodings of the same picture are not equal.
    return id == other.id && text == other.text && image == other.image && files == other.files && date == other.date
        && app == other.app;
}

Clipboard& Clipboard::shared()
{
    static auto* clipboard = new Clipboard(Config::shared());
    return *clipboard;
}

Clipboard::Clipboard(Config& config, QObject* parent)
    : QObject(parent), config_(config), lastChange_(Pasteboard::shared().changeCount())
{
    // A single thread makes the reads run one after another, in the order they were queued.
    queue_.setMaxThreadCount(1);
    queue_.setObjectName("quillmere.clipboard");
}

// Queued reads hold `this`, so they must finish before the members go away.
Clipboard::~Clipboard() { queue_.waitForDone(); }

void Clipboard::start()
{
    if (poll_.begun())
        return;
    Pasteboard& board = Pasteboard::shared();
    // Taken again here, so that whatever was copied before the start stays out of the history.
    lastChange_ = board.changeCount();
    poll_.begin(pollSeconds, [this] { check(); });
    // The desktop's clipboard may outlive this history.
    board.onChange = [self = QPointer(this)] {
        if (self)
            self->poll_.run(true);
    };
}

void Clipboard::check()
{
    // The change is taken now; the next one resumes the poll.
    poll_.run(false);
    Pasteboard& board = Pasteboard::shared();
    const quint64 change = board.changeCount();
    if (change == lastChange_)
        return;
    // Marked as handled before the tests below, so a change that came while the history was off or
    // from an ignored program is not picked up later. Resetting reading_ also drops an older read
    // still under way.
    lastChange_ = change;
    reading_.reset();
    if (!config_.showClipboard())
        return;
    // The program behind the change was told when it happened, not whatever is in front now.
    const QString app = board.owner();
    if (ignoredApps().contains(app))
        return;
    reading_ = change;
    // Reading and decoding may be slow, so they run on the queue; the lambda there uses no member
    // data of this object. The queued call brings the result back to this object's thread, where
    // items_ and reading_ can be touched without a lock.
    queue_.start([this, &board, change, app] {
        std::optional<Item> item = itemOf(board.read({change, skipped(), maxCopyBytes}));
        QMetaObject::invokeMethod(this, [this, change, app, item = std::move(item)] { take(change, app, item); },
                                  Qt::QueuedConnection);
    });
}

std::optional<Clipboard::Item> Clipboard::itemOf(const Pasteboard::Content& content)
{
    // One marked type is enough to leave out the whole content, whatever else it offers.
    for (const QString& type : content.types)
        if (skipped().contains(type))
            return std::nullopt;
    // The first usable form wins: files, then text, then image. Files lead because a file manager
    // commonly offers the paths as text as well. A blank text does not count, so an image beside
    // it is still taken.
    if (!content.files.isEmpty())
        return Item(content.files);
    if (content.text && !headOf(*content.text).trimmed().isEmpty())
        return Item(*content.text);
    if (!content.image.isEmpty()) {
        if (std::shared_ptr<const Image> image = picture(content.image, content.imageType))
            return Item(std::move(image));
    }
    return std::nullopt;
}

void Clipboard::take(quint64 change, const QString& app, std::optional<Item> item)
{
    // If change 8 arrives while 7 is being read, reading_ holds 8 and the result for 7 ends here.
    if (reading_ != change)
        return;
    reading_.reset();
    if (!item)
        return;
    item->date = Clock::now();
    item->app = app;
    withAnimation(Motion::pop, [&] { assign(merged(items_, *item)); });
}

// Builds the new list from the fresh item and as many older ones as the limits allow, going from
// newest to oldest, so the oldest give way first. Equal texts and equal file lists are replaced by
// the fresh copy; images are not compared, so the same picture copied twice is held twice.
QList<Clipboard::Item> Clipboard::merged(const QList<Item>& items, const Item& fresh)
{
    qint64 room = byteBudget - fresh.bytes();
    // An item that exceeds the budget by itself is not recorded, and the history stays as it was.
    if (room < 0)
        return items;
    QList<Item> result;
    result.reserve(items.size() + 1);
    result.append(fresh);
    int images = fresh.image ? 1 : 0;
    for (const Item& item : items) {
        if (item.text && fresh.text && sameText(item, fresh))
            continue;
        // The emptiness test matters: two items without files have equal lists, and every text
        // would otherwise count as a repeat of the next.
        if (!item.files.isEmpty() && item.files == fresh.files)
            continue;
        const qint64 bytes = item.bytes();
        // Skips the item but goes on. With room for 10 and older items of 6, 7 and 3, the 6 and
        // the 3 are kept and the 7 is dropped.
        if (bytes > room)
            continue;
        // The count includes the fresh item. If maxImages were 5, a fresh image would leave room
        // for four older ones; texts and files pass without being counted.
        if (item.image && ++images > maxImages)
            continue;
        room -= bytes;
        result.append(item);
    }
    if (result.size() > maxItems)
        result.resize(maxItems);
    return result;
}

// Called on the queue's thread, so it has to work with QImage; QPixmap belongs to the GUI thread.
std::shared_ptr<const Clipboard::Image> Clipboard::picture(const QByteArray& encoded, const QString& type)
{
    QBuffer buffer;
    buffer.setData(encoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The size is asked for before decoding, so an oversized picture is refused without allocating
    // its pixels. The product is taken in 64 bits because two int sides can overflow.
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > maxPixels)
        return nullptr;
    // boundedTo() stops small pictures from being enlarged. If previewSide were 400, 1600 × 800
    // would shrink to 400 × 200, while 100 × 50 would stay as it is.
    reader.setScaledSize(size.scaled(QSize(previewSide, previewSide), Qt::KeepAspectRatio).boundedTo(size));
    const QImage preview = reader.read();
    if (preview.isNull())
        return nullptr;
    // The encoded data is kept untouched, so copying the item again gives back the full picture
    // rather than the preview.
    return std::make_shared<const Image>(Image{encoded, type, preview, size});
}

void Clipboard::copy(const Item& item)
{
    Pasteboard& board = Pasteboard::shared();
    board.clear();
    if (item.text)
        board.writeText(*item.text);
    else if (!item.files.isEmpty())
        board.writeFiles(item.files);
    else if (item.image)
        board.writeImage(item.image->encoded, item.image->type);
    // Read after the write, so that check() finds nothing new and the item is not recorded a
    // second time.
    lastChange_ = board.changeCount();
    // A copy another program made just before is no longer on the clipboard.
    reading_.reset();

    const auto at = std::find_if(items_.cbegin(), items_.cend(), [&](const Item& held) { return held.id == item.id; });
    // An item no longer held is still put on the clipboard but not added back, and one already
    // first keeps its place and date.
    if (at == items_.cend() || at == items_.cbegin())
        return;
    withAnimation(Motion::soft, [&] {
        QList<Item> next = items_;
        // `at` points into items_, which stays unchanged until assign(), so its offset is also
        // right for the copy.
        Item moved = next.takeAt(at - items_.cbegin());
        moved.date = Clock::now();
        next.prepend(moved);
        assign(next);
    });
}

void Clipboard::copyLater(const Item& item)
{
    // Several copies may be waiting at once; finished handles are cleared out here so the list
    // does not keep growing.
    copies_.remove_if([](const Scheduler::Handle& handle) { return !handle.pending(); });
    // The item is captured by value, so it can still be copied if it leaves the history during the
    // delay.
    copies_.push_back(Scheduler::shared().after(copyDelay, [this, item] { copy(item); }));
}

void Clipboard::remove(const Item& item)
{
    QList<Item> next = items_;
    // Compared by id alone, so an item is found even if its date has changed since the caller got
    // it.
    next.removeIf([&](const Item& held) { return held.id == item.id; });
    if (next.size() != items_.size())
        withAnimation(Motion::soft, [&] { assign(next); });
}

// Empties the history only; the desktop's clipboard keeps its content.
void Clipboard::clear()
{
    withAnimation(Motion::soft, [&] { assign({}); });
}

// Replaces the history with fixed samples. They bypass merged(), so they must be listed newest
// first by hand: the ages rise from 20 to 10200 seconds, with the picture at 620 between 130 and
// 3700.
void Clipboard::showcase()
{
    Item picture(Clipboard::picture(gradientSquare()));
    picture.date = Clock::now().addSecs(-620);
    withoutAnimation([&] {
        assign({
            sample(QStringLiteral("Обложка в плеере теперь во всю высоту и больше не обрезается по краям"), 20),
            sample(QStringLiteral("https://github.com/quillmere/quillmere/releases"), 130),
            picture,
            sample(QStringLiteral("ffmpeg -i demo.mov -vf scale=1280:-2 -c:v libx264 demo.mp4"), 3700),
            sample(QStringLiteral("Созвон перенесли на четыре, ссылка та же"), 7200),
            sample(QStringLiteral("git push origin main"), 7800),
            sample(QStringLiteral("Купить: кофе, молоко, батарейки"), 8400),
            sample(QStringLiteral("kseniya.orlova"), 9000),
            sample(QStringLiteral("Высота островка 138, с панелью звука 314"), 9600),
            sample(QStringLiteral("rsync -av --progress ~/Projects/ backup:/srv/projects/"), 10200),
        });
    });
}

void Clipboard::assign(QList<Item> items)
{
    // Stored before the signal, so that slots already see the new list. The signal goes out even
    // if the list is the same.
    items_ = std::move(items);
    Q_EMIT changed();
}

// Type names that mark content as secret, short-lived or machine-made. The list is used from the
// main thread and the queue; C++ initialises a local static once even then, and it is constant
// afterwards.
const QStringList& Clipboard::skipped()
{
    static const QStringList types{
        QStringLiteral("org.nspasteboard.ConcealedType"), QStringLiteral("org.nspasteboard.TransientType"),
        QStringLiteral("org.nspasteboard.AutoGeneratedType"), QStringLiteral("com.agilebits.onepassword"),
        QStringLiteral("x-kde-passwordManagerHint")};
    return types;
}

// Compared with the pasteboard's owner exactly, upper and lower case included, which is why one
// program may need several spellings.
const QStringList& Clipboard::ignoredApps()
{
    static const QStringList apps{QStringLiteral("com.apple.keychainaccess"), QStringLiteral("com.apple.Passwords"),
                                  QStringLiteral("org.gnome.seahorse.Application"), QStringLiteral("seahorse"),
                                  QStringLiteral("org.kde.kwalletmanager5"), QStringLiteral("org.kde.kwalletmanager"),
                                  QStringLiteral("kwalletmanager5"), QStringLiteral("org.keepassxc.KeePassXC")};
    return apps;
}

// Untranslated names, unlike title(), so kindFrom() can turn them back into a kind in either
// language.
QString Clipboard::id(Kind kind)
{
    switch (kind) {
    case Kind::text: return QStringLiteral("text");
    case Kind::link: return QStringLiteral("link");
    case Kind::color: return QStringLiteral("color");
    case Kind::image: return QStringLiteral("image");
    case Kind::file: return QStringLiteral("file");
    }
    return {};
}

std::optional<Clipboard::Kind> Clipboard::kindFrom(const QString& id)
{
    // Goes through kinds(), so a new kind must be added there too, or its id would not be
    // recognised.
    for (Kind kind : kinds())
        if (Clipboard::id(kind) == id)
            return kind;
    return std::nullopt;
}

QList<Clipboard::Kind> Clipboard::kinds() { return {Kind::text, Kind::link, Kind::color, Kind::image, Kind::file}; }

QString Clipboard::title(Kind kind)
{
    switch (kind) {
    case Kind::text: return L("Text", "Текст");
    case Kind::link: return L("Link", "Ссылка");
    case Kind::color: return L("Colour", "Цвет");
    case Kind::image: return L("Image", "Картинка");
    case Kind::file: return L("File", "Файл");
    }
    return {};
}

QColor Clipboard::tint(Kind kind)
{
    switch (kind) {
    case Kind::text: return QColor::fromRgbF(0.2f, 0.5f, 1.0f);
    case Kind::link: return QColor::fromRgbF(0.1f, 0.72f, 0.75f);
    case Kind::color: return QColor::fromRgbF(0.62f, 0.4f, 0.98f);
    case Kind::image: return QColor::fromRgbF(0.98f, 0.36f, 0.5f);
    case Kind::file: return QColor::fromRgbF(0.98f, 0.6f, 0.2f);
    }
    return {};
}

bool Clipboard::matches(const Item& item, const QString& query)
{
    const QStringView needle = searchNeedle(query);
    // An empty needle matches everything. Otherwise the preview is searched, so a long text is
    // matched by its head only, and an image, whose preview is empty, is not found.
    return needle.isEmpty() || item.preview().contains(needle, Qt::CaseInsensitive);
}
