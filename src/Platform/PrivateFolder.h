#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A folder only this user can reach, for files the program writes into a shared place (the
// temporary folder) and must not be tricked into writing elsewhere: every folder on the way
// is the user's own real folder (no link) with mode 0700, and files are created without
// following links.
class PrivateFolder {
public:
    // `name` inside the user's private root: $XDG_RUNTIME_DIR when it is the user's own private
    // folder, else "quillmere-<uid>" in the temporary folder. Made when missing; nothing when
    // any step is not private.
    static std::optional<PrivateFolder> open(const QString& name);
    // Same, with the root given (a test's own folder).
    static std::optional<PrivateFolder> open(const QString& root, const QString& name);

    PrivateFolder(PrivateFolder&& other) noexcept;
    PrivateFolder& operator=(PrivateFolder&&) = delete;
    ~PrivateFolder();

    QString path() const { return path_; }
    // Replaces the entry `name` (whatever it was, a link included, is removed, never followed)
    // by a new file of mode 0600 holding `data` and then `zeros` zero bytes. False on any failure.
    bool write(const QString& name, const QByteArray& data, qint64 zeros = 0) const;

private:
    PrivateFolder(int descriptor, QString path) : descriptor_(descriptor), path_(std::move(path)) {}

    int descriptor_ = -1;
    QString path_;
};
