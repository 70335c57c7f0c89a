#include "App/Installer.h"

#include "App/MoveView.h"
#include "Kit/AppIcon.h"
#include "Model/AppLanguage.h"
#include "Platform/Defaults.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTemporaryFile>

#include <algorithm>

#include <sys/file.h>
#include <unistd.h>

Installer& Installer::shared()
{
    static Installer* instance = new Installer(qEnvironmentVariable("APPIMAGE"), standardFolder());
    return *instance;
}

QString Installer::standardFolder() { return QDir::homePath() + "/Applications"; }

Installer::Installer(QString image, QString applications, QObject* parent)
    : QObject(parent), image_(std::move(image)), applications_(std::move(applications))
{
    launch = [](const QString& program) { return QProcess::startDetached(program, {}); };
    copier_.setMaxThreadCount(1);
    copier_.setObjectName(QStringLiteral("quillmere.move"));
}

bool Installer::applies(const QString& image, const QString& applications, bool stayPut)
{
    if (image.isEmpty() || stayPut)
        return false;
    if (image.startsWith(applications + "/"))
        return false;
    return !image.contains("/DerivedData/") && !image.contains("/.build/");
}

std::optional<QString> Installer::copyInto(const QString& image, const QString& applications,
                                           const std::function<void(double)>& progress)
{
    QFile source(image);
    if (!QDir().mkpath(applications) || !source.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Named and locked as the program's other whole writes, so that a start removes what a copy
    // cut short left and never a copy under way.
    QTemporaryFile copy(applications + "/" + targetName() + ".new-XXXXXX");
    if (!copy.open())
        return std::nullopt;
    ::flock(copy.handle(), LOCK_EX);
    const qint64 total = source.size();
    qint64 done = 0;
    int percent = 0;
    char buffer[1 << 16];
    for (qint64 read; (read = source.read(buffer, sizeof buffer)) > 0;) {
        if (copy.write(buffer, read) != read)
            return std::nullopt;
        done += read;
        if (const int now = total > 0 ? int(std::min<qint64>(100, done * 100 / total)) : 0; progress && now > percent) {
            percent = now;
            progress(percent / 100.0);
        }
    }
    // Synced before it takes the name: a crash or a power cut must not leave a cut-short program
    // where the whole one was.
    if (source.error() != QFileDevice::NoError || !copy.flush() || ::fsync(copy.handle()) != 0)
        return std::nullopt;
    copy.setPermissions(source.permissions() | QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
    const QString target = applications + "/" + targetName();
    // rename(2) replaces an older copy in one step.
    if (std::rename(QFile::encodeName(copy.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return std::nullopt;
    copy.setAutoRemove(false);
    return target;
}

void Installer::offerIfNeeded()
{
    if (!applies(image_, applications_, Defaults::shared().boolValue("stayPut")))
        return;
    AppIcon::apply();
    auto* view = new MoveView;
    view->setAttribute(Qt::WA_DeleteOnClose, false);
    connect(view, &MoveView::movePressed, this, &Installer::move);
    connect(view, &MoveView::laterPressed, this, &Installer::later);
    connect(this, &Installer::progressed, view, &MoveView::setProgress);
    window_.reset(view);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), view->size());
        frame.moveCenter(screen->availableGeometry().center());
        view->move(frame.topLeft());
    }
    view->show();
    view->raise();
    view->activateWindow();
}

void Installer::later()
{
    Defaults::shared().setBool("stayPut", true);
    if (window_)
        window_->close();
}

void Installer::move()
{
    copier_.start([this, image = image_, applications = applications_] {
        const auto target = copyInto(image, applications, [this](double share) {
            QMetaObject::invokeMethod(this, [this, share] { Q_EMIT progressed(share); }, Qt::QueuedConnection);
        });
        QMetaObject::invokeMethod(this, [this, target] { copied(target); }, Qt::QueuedConnection);
    });
}

void Installer::copied(const std::optional<QString>& target)
{
    if (!target) {
        fail();
        return;
    }
    if (!launch(*target)) {
        notStarted(*target);
        return;
    }
    QCoreApplication::quit();
}

void Installer::fail()
{
    // The offer stays open behind the alert, its Move button still disabled.
    auto* alert = new QMessageBox(window_.get());
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setText(L("Quillmere could not be moved", "Не удалось переместить Quillmere"));
    alert->setInformativeText(L("Drag it into the Applications folder yourself.", "Перетащите его в папку «Программы» вручную."));
    alert->open();
    Q_EMIT moveFailed();
}

void Installer::notStarted(const QString& target)
{
    // The copy is in place, so the offer has done its part; this instance keeps running rather
    // than leave the user with no island at all.
    if (window_)
        window_->close();
    auto* alert = new QMessageBox;
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setText(L("Quillmere was copied but could not be started", "Quillmere скопирован, но не запустился"));
    alert->setInformativeText(L("The copy is at %1. Start it from there.", "Копия лежит здесь: %1. Запустите её оттуда.").arg(target));
    alert->open();
    Q_EMIT launchFailed(target);
}
