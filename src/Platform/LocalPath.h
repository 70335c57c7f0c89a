#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

// File paths as the bytes the system gave. A name that is no UTF-8 (common in old archives) has
// no faithful QString: Qt reads each stray byte as U+FFFD, which names another file or none. Such
// a path travels in a file URL, percent-encoded byte for byte, and turns back into bytes where the
// file is used.
namespace LocalPath {

// The path of a local file URL; empty for any other URL.
QByteArray of(const QUrl& file);
// The file URL of exactly these bytes.
QUrl url(const QByteArray& path);
// Absolute, without "." and ".." steps, links resolved where the file exists.
QByteArray normal(const QByteArray& path);
// `normal` for many paths, asking the system about each folder once rather than about every
// step of every path: a drop of a thousand files from one folder costs a look at each file.
class Resolver {
public:
    QByteArray normal(const QByteArray& path);

private:
    QHash<QByteArray, QByteArray> folders_;
};
// Whether Qt's file functions, given the path as text, reach the same file.
bool faithful(const QByteArray& path);
// Size in bytes of a regular file (after links); 0 for anything else or a file that is not there.
qint64 size(const QByteArray& path);
bool isFolder(const QByteArray& path);
// Whether the path names an entry of any kind (a link is one, wherever it leads).
bool exists(const QByteArray& path);
// The names of a folder's entries as the system gives them, hidden ones included, without "."
// and ".."; empty when the folder cannot be listed.
QList<QByteArray> names(const QByteArray& folder);

// A path as text that reaches the file whatever its name, for as long as this object lives: the
// path itself when it is faithful, otherwise the entry in /proc of a handle opened on it (which
// child processes of this program can open too). Empty when the file cannot be opened.
class Reach {
public:
    explicit Reach(const QByteArray& path);
    ~Reach();
    Reach(const Reach&) = delete;
    Reach& operator=(const Reach&) = delete;

    const QString& path() const { return path_; }

private:
    int handle_ = -1;
    QString path_;
};

} // namespace LocalPath
