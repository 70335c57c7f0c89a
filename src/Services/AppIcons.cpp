#include "Services/AppIcons.h"

#include "Platform/DesktopEntry.h"
#include "Platform/RegularFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPixmap>
#include <QRegularExpression>

namespace {

QHash<QString, QIcon>& memo()
{
    static QHash<QString, QIcon> icons;
    return icons;
}

// An icon file is a few hundred kilobytes at most; a picture larger than this is no icon.
constexpr qint64 largestIconFile = 4 * 1024 * 1024;
constexpr int largestIconSide = 1024;
// Drawings have no size of their own that fits: they are drawn at this one.
constexpr int drawingSide = 256;

// The image file an entry names is read as entries are: a regular file, small enough, read here
// and now (a QIcon made from the path would open it later, whatever it has become).
QIcon fileIcon(const QString& path)
{
    QByteArray bytes = RegularFile::read(path, largestIconFile).bytes;
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (reader.format().startsWith("svg"))
        reader.setScaledSize(size.isValid() ? size.scaled(drawingSide, drawingSide, Qt::KeepAspectRatio)
                                            : QSize(drawingSide, drawingSide));
    else if (!size.isValid() || size.width() > largestIconSide || size.height() > largestIconSide)
        return {};
    const QImage image = reader.read();
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

QIcon entryIcon(const QString& icon)
{
    if (icon.isEmpty())
        return {};
    if (QFileInfo(icon).isAbsolute())
        return fileIcon(icon);
    return QIcon::fromTheme(icon);
}

} // namespace

namespace AppIcons {

bool validId(const QString& id)
{
    static const QRegularExpression allowed(QStringLiteral("\\A[A-Za-z0-9._-]+\\z"));
    return allowed.match(id).hasMatch();
}

QIcon icon(const QString& id) { return icon(id, DesktopEntry::applicationFolders()); }

QIcon icon(const QString& id, const QStringList& folders)
{
    if (!validId(id))
        return {};
    const auto known = memo().constFind(id);
    if (known != memo().constEnd())
        return *known;
    const std::optional<DesktopEntry> entry = DesktopEntry::find(id, folders);
    if (!entry)
        return {};
    const QIcon found = entryIcon(entry->icon);
    memo().insert(id, found);
    return found;
}

QIcon themed(const QString& name)
{
    if (!validId(name))
        return {};
    // Names come from other programs: a few dozen are kept at most.
    static QHash<QString, QIcon> themedMemo;
    const auto known = themedMemo.constFind(name);
    if (known != themedMemo.constEnd())
        return *known;
    if (themedMemo.size() >= 64)
        themedMemo.clear();
    const QIcon found = QIcon::fromTheme(name);
    themedMemo.insert(name, found);
    return found;
}

}
