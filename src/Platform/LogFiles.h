#pragma once

#include <QByteArray>

#include <QHash>
#include <QSet>

#include <optional>
#include <vector>

// The agents' log files: found by walking a folder, and read from an offset on. Only regular
// files are read, so a pipe or a device under a log's name never blocks a scan.
namespace LogFiles {

struct Entry {
    QByteArray path;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    // Nanoseconds since the epoch.
    qint64 modified = 0;
};

// Regular files (symbolic links followed) whose names end in "." + `extension`, anywhere under
// `root`; hidden files and folders are left out, and linked folders are not entered.
std::vector<Entry> list(const QByteArray& root, const char* extension);

// The log files under one folder, kept from one listing to the next. The first listing walks the
// folder and asks the kernel (inotify) to report changes in every folder it enters; later ones
// look again only at the files those reports name, and at linked files (their targets may lie
// elsewhere), so a listing with nothing changed touches no file. A change to the folders
// themselves, reports lost in an overflow, or a root that is no longer the folder watched walks
// again; where the kernel cannot report, every listing walks. Listings equal `list`'s.
class Tree {
public:
    Tree(const QByteArray& root, const char* extension);
    ~Tree();
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    const QByteArray& root() const { return root_; }
    const std::vector<Entry>& list();

private:
    void walk();
    // Takes in the reports that came since the last listing; false when the tree must be walked.
    bool takeReports();
    // Looks again at one file a report named.
    void look(const QByteArray& path);

    QByteArray root_;
    QByteArray suffix_;
    int notices_ = -1;
    quint64 rootDevice_ = 0;
    quint64 rootInode_ = 0;
    // The watched folders by watch number.
    QHash<int, QByteArray> folders_;
    std::vector<Entry> listing_;
    QHash<QByteArray, size_t> index_;
    // Symbolic links among the files: their targets change without a report from the folder.
    QSet<QByteArray> linked_;
};

struct Piece {
    QByteArray bytes;
    // The offset after the last byte read.
    qint64 end = 0;
};

// The bytes of `entry`'s file from `offset` to the size the file had when opened; nothing when
// it cannot be read, is no longer a regular file, or is another file than `entry` names.
std::optional<Piece> read(const Entry& entry, qint64 offset);

} // namespace LogFiles
