#pragma once

#include <QByteArray>

#include <QHash>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// The agents' log files: found by walking a folder, and read line by line from where the last
// reading stopped. Only regular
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

// How far a file's lines have been read.
struct Position {
    // Just after the last line feed read: where the unfinished line starts.
    qint64 offset = 0;
    // Where reading stopped: the size the file had when it was last opened.
    qint64 end = 0;
    // The unfinished line is longer than `Lines::maxLine`: it is passed over, and reading goes
    // on from `end`, looking only for its line feed.
    bool overlong = false;
};

// Reads files line by line in slices through one buffer that is kept from one read to the next,
// so a log of any size costs no more memory than its longest line, and the same pages serve
// every file. A line longer than `maxLine` is passed over unread; the lines after it are read.
class Lines {
public:
    static constexpr qint64 maxLine = 16 << 20;
    static constexpr qint64 slice = 1 << 20;

    Lines() = default;
    Lines(const Lines&) = delete;
    Lines& operator=(const Lines&) = delete;

    // Reads `entry`'s file on from `at` to the size it has when opened, handing `whole` the
    // whole lines in runs (each run ends in a line feed; an overlong line is left out), and
    // moves `at` on. Returns the unfinished last line, valid until the next read (empty when
    // overlong), or nothing, with `at` untouched, when the file cannot be read, is no longer a
    // regular file, or is another file than `entry` names.
    std::optional<std::string_view> read(const Entry& entry, Position& at, const std::function<void(std::string_view)>& whole);
    // Gives back what a long line took, once its last line is no longer needed.
    void trim();

private:
    // Room for `size` bytes, the first `kept` of them kept.
    void reserve(qint64 size, qint64 kept);

    std::unique_ptr<char[]> buffer_;
    qint64 capacity_ = 0;
};

} // namespace LogFiles
