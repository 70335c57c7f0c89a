#pragma once

#include <QObject>
#include <QThreadPool>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

// Offers to move a program started from a downloaded AppImage into ~/Applications, the folder
// AppImage integration uses, and restarts it from there. Packages and build trees never get the
// offer. The copy (an image of 50-150 MB) is made on a worker, its progress shown on the offer.
class Installer : public QObject {
    Q_OBJECT
public:
    static Installer& shared();
    // `image` is the running AppImage (empty when not running from one).
    Installer(QString image, QString applications, QObject* parent = nullptr);

    // Whether the offer applies to an image at `image`, with ~/Applications at `applications`.
    static bool applies(const QString& image, const QString& applications, bool stayPut);
    // Copies `image` next to the target, syncs it, and swaps it in only once complete, so a
    // failed copy leaves an older copy in place. `progress` hears the share copied (0 to 1) as it
    // grows by a whole percent. Gives the target path, or nothing on failure.
    static std::optional<QString> copyInto(const QString& image, const QString& applications,
                                           const std::function<void(double)>& progress = {});
    static QString targetName() { return QStringLiteral("Quillmere.AppImage"); }
    // ~/Applications.
    static QString standardFolder();

    void offerIfNeeded();
    void move();
    void later();
    QWidget* window() const { return window_.get(); }

    // Starts the moved copy; false when it could not be started.
    std::function<bool(const QString& program)> launch;

Q_SIGNALS:
    // The share of the copy made so far, 0 to 1.
    void progressed(double share);
    // The copy could not be made: the offer stays open.
    void moveFailed();
    // The copy at `target` was made but could not be started.
    void launchFailed(const QString& target);

private:
    void copied(const std::optional<QString>& target);
    void fail();
    void notStarted(const QString& target);

    QString image_;
    QString applications_;
    // The offer, which goes with the installer; closing it only hides it.
    std::unique_ptr<QWidget> window_;
    // Last, so that a copy under way is done before the rest goes.
    QThreadPool copier_;
};
