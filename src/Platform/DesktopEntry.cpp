/*
 * Finds .desktop files and turns them into launchable entries. `find` and `installed` go through
 * the folders in order and hand a matching file to `readFile`, which reads it within a size bound
 * and passes its text to `parse`. `parse` accepts an entry only if `arguments` can split its Exec
 * value, so a returned entry has a command line that splits. Nothing is kept between calls.
 */
#include "Platform/DesktopEntry.h"

#include "Platform/RegularFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QStandardPaths>

namespace {

// The escapes every string value may use: \s \n \t \r and \\.
QString unescaped(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end has nothing to escape and stays; the test on `i + 1` also
        // keeps the `++i` below inside the string.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        switch (value.at(++i).unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case '\\': out += QLatin1Char('\\'); break;
        // An unknown escape keeps its backslash, so `\"` and `\$` in an Exec value reach
        // `arguments` intact, which resolves them inside quotes.
        default: out += QLatin1Char('\\'); out += value.at(i); break;
        }
    }
    return out;
}

// Field codes the launcher fills with files, links, the icon, the name or the entry's path; we
// start applications with none of these, so they go.
bool droppedFieldCode(QChar code) { return QStringLiteral("fFuUickdDnNvm").contains(code); }

// The id of the entry at `path` under `folder`: subfolders joined by '-', without ".desktop".
QString idOf(const QDir& folder, const QString& path)
{
    QString id = folder.relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('-'));
    // Cuts the eight characters of ".desktop", which the callers' name filter ensures are there:
    // `kde/viewer.desktop` gives `kde-viewer`.
    id.chop(8);
    return id;
}

} // namespace

QStringList DesktopEntry::applicationFolders()
{
    return QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
}

bool DesktopEntry::validId(const QString& id)
{
    // `find` builds a file name from the id, so a slash would let one such as `../x` lead out of
    // the folder.
    return !id.isEmpty() && !id.contains(QLatin1Char('/')) && !id.startsWith(QLatin1Char('.'))
        && !id.contains(QChar(0));
}

std::optional<DesktopEntry> DesktopEntry::find(const QString& id, const QStringList& folders)
{
    if (!validId(id))
        return std::nullopt;
    const QString fileName = id + QStringLiteral(".desktop");
    for (const QString& folder : folders) {
        const QDir root(folder);
        QString path = root.filePath(fileName);
        if (!QFile::exists(path)) {
            // An entry in a subfolder has the folders joined by '-' in its id.
            path.clear();
            // An id cannot be turned back into one path, as `a-b-c` may stand for `a/b-c` or
            // `a-b/c`, so the id of each candidate is computed and compared instead.
            QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString candidate = it.next();
                if (idOf(root, candidate) == id) {
                    path = candidate;
                    break;
                }
            }
        }
        if (path.isEmpty())
            continue;
        // The first folder that has the id decides, as it hides the others' entry.
        return readFile(id, path);
    }
    return std::nullopt;
}

QList<DesktopEntry> DesktopEntry::installed(const QStringList& folders)
{
    QList<DesktopEntry> entries;
    QSet<QString> seen;
    for (const QString& folder : folders) {
        const QDir root(folder);
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString id = idOf(root, path);
            if (seen.contains(id))
                continue;
            // Marked before the file is read, so a hidden or unreadable entry in an earlier folder
            // still masks the same id in later ones, as in `find`.
            seen.insert(id);
            if (auto entry = readFile(id, path))
                entries.append(*entry);
        }
    }
    return entries;
}

std::optional<DesktopEntry> DesktopEntry::readFile(const QString& id, const QString& path)
{
    const RegularFile::Contents file = RegularFile::read(path, largestFile);
    if (file.outcome != RegularFile::Outcome::read)
        return std::nullopt;
    // `parse` sees only text, so the path is added here and stays empty on an entry parsed
    // directly.
    auto entry = parse(id, QString::fromUtf8(file.bytes));
    if (entry)
        entry->path = path;
    return entry;
}

std::optional<DesktopEntry> DesktopEntry::parse(const QString& id, const QString& text)
{
    DesktopEntry entry;
    entry.id = id;
    bool inGroup = false;
    QString type;
    bool hidden = false;
    const auto lines = QStringView(text).split(QLatin1Char('\n'));
    for (QStringView line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Any other group header ends the taking of keys, so the Name or Exec of a later group
            // does not overwrite the entry's own.
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inGroup || equals < 0)
            continue;
        // Keys match exactly, so a translated `Name[de]` is passed over, and a key given twice
        // keeps its last value. Only the first '=' splits the line: `Exec=env A=1 app` keeps `env
        // A=1 app`.
        const QStringView key = line.left(equals).trimmed();
        const QString value = unescaped(line.mid(equals + 1).trimmed().toString());
        if (key == QLatin1String("Type"))
            type = value;
        else if (key == QLatin1String("Name"))
            entry.name = value;
        else if (key == QLatin1String("Exec"))
            entry.exec = value;
        else if (key == QLatin1String("Icon"))
            entry.icon = value;
        else if (key == QLatin1String("StartupWMClass"))
            entry.startupWMClass = value;
        else if (key == QLatin1String("Hidden"))
            hidden = value == QLatin1String("true");
    }
    // Checked after the last line because keys may come in any order. A missing Exec leaves an
    // empty string, which yields no arguments and so no entry.
    if (type != QLatin1String("Application") || hidden || !arguments(entry.exec))
        return std::nullopt;
    return entry;
}

std::optional<QStringList> DesktopEntry::arguments(const QString& exec)
{
    QStringList out;
    QString current;
    // Tells an empty argument from none: `""` adds an empty string, while a dropped field code
    // standing alone adds nothing. So `view "a b" %U 100%%` gives `view`, `a b` and `100%`.
    bool started = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        // Inside quotes blanks and '%' are plain text, and a backslash goes only before a quote,
        // backtick, dollar sign or another backslash.
        if (quoted) {
            if (c == QLatin1Char('"')) {
                quoted = false;
            } else if (c == QLatin1Char('\\') && i + 1 < exec.size()
                       && QStringLiteral("\"`$\\").contains(exec.at(i + 1))) {
                current += exec.at(++i);
            } else {
                current += c;
            }
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (started)
                out << current;
            current.clear();
            started = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            started = true;
        } else if (c == QLatin1Char('%')) {
            // A '%' at the very end, like an unknown code below, rejects the whole line.
            if (i + 1 == exec.size())
                return std::nullopt;
            const QChar code = exec.at(++i);
            if (code == QLatin1Char('%')) {
                current += code;
                started = true;
            } else if (!droppedFieldCode(code)) {
                return std::nullopt;
            }
        } else {
            current += c;
            started = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (started)
        out << current;
    // A value of only blanks and dropped field codes names no program.
    if (out.isEmpty())
        return std::nullopt;
    return out;
}
