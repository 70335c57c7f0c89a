/*
 * Starts a helper that has the program's children at work, kills it outright, and follows the
 * children through /proc until they are gone. The real program then starts on the same temporary
 * home and has to clear what the killed run left in the films folder. The test becomes a subreaper
 * before anything starts, so orphaned children pass to it and can be reaped here.
 */
#include "fakes/MediaFixtures.h"
#include "helpers/HelperProcess.h"
#include "helpers/ProcessChildren.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Ended: reaped here (the test is the subreaper of what it starts) or no longer running.
bool ended(int pid)
{
    ::waitpid(pid, nullptr, WNOHANG);
    // The line reads like "412 (sh) Z 1 ...". The name in parentheses may itself hold spaces or a
    // parenthesis, so the state is taken two characters after the last one. Z is a zombie, which
    // has ended but awaits its parent.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

QStringList scratchFolders(const QString& folder)
{
    // The names start with a dot, so they are listed only with the Hidden flag.
    return QDir(folder).entryList({".quillmere-*"}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// Children of the program end when it does, however it ends: killed with -9 in the middle of a
// stream and a conversion, it leaves no process behind within 2 s, and its next start removes
// the conversion's scratch folder.
class TestChildrenEnd : public QObject {
    Q_OBJECT
private:
    QTemporaryDir home_;

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home_.path());
        env.insert("XDG_CONFIG_HOME", home_.filePath("config"));
        env.insert("XDG_DATA_HOME", home_.filePath("data"));
        env.insert("XDG_RUNTIME_DIR", home_.filePath("runtime"));
        env.insert("SHELL", "/bin/sh");
        env.remove("QUILLMERE_SHOWCASE");
        return env;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Without this, orphans would go to another ancestor or to init, and waitpid() could not
        // reap them here.
        QVERIFY(prctl(PR_SET_CHILD_SUBREAPER, 1) == 0);
        QVERIFY(qEnvironmentVariableIsSet("DISPLAY"));
        for (const char* folder : {"config", "data", "runtime", "films"})
            QVERIFY(QDir(home_.path()).mkpath(folder));
        QFile::setPermissions(home_.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Long enough that its conversion is still running when the program is killed.
        QVERIFY(MediaFixtures::clip(home_.filePath("films/Trip.mov"), 60, "640x360"));
    }

    void killedMidWayLeavesNothing()
    {
        QProcess helper;
        QProcessEnvironment env = environment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        helper.setProcessEnvironment(env);
        helper.start(qEnvironmentVariable("QUILLMERE_BUILD") + "/tests/childrenAtWork",
            {qEnvironmentVariable("QUILLMERE_BUILD") + "/quillmere-nowplaying", home_.filePath("films/Trip.mov")});
        QVERIFY(helper.waitForStarted());
        QCOMPARE(nextLine(helper, 10000), QString("ready"));
        const QString films = home_.filePath("films");
        QHash<int, QString> children;
        // Linux cuts process names to 15 characters, which turns quillmere-nowplaying into
        // quillmere-nowpl.
        const QSet<QString> kinds{"quillmere-nowpl", "sh", "ffmpeg"};
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // Each poll overwrites the outer map, so the last one leaves the ids to follow
                // after the kill. Killing waits until all three kinds run and a scratch folder
                // exists; earlier, the checks below could pass with nothing to end.
                children = childrenOf(helper.processId());
                const QList<QString> names = children.values();
                return QSet<QString>(names.begin(), names.end()).contains(kinds) && !scratchFolders(films).isEmpty();
            }(),
            20000);

        ::kill(pid_t(helper.processId()), SIGKILL);
        QVERIFY(helper.waitForFinished());
        // Gives names rather than a count, so a failure tells which child survived.
        const auto running = [&] {
            QStringList names;
            for (auto child = children.cbegin(); child != children.cend(); ++child)
                if (!ended(child.key()))
                    names << child.value();
            return names;
        };
        QTRY_COMPARE_WITH_TIMEOUT(running(), QStringList(), 2000);
        // SIGKILL leaves no chance to tidy up, so the folder must still be there; this proves that
        // the next start is what removes it.
        QCOMPARE(scratchFolders(films).size(), 1);

        QProcess next;
        QProcessEnvironment nextEnv = environment();
        // The helper ran offscreen, but this start uses the real display.
        nextEnv.remove("QT_QPA_PLATFORM");
        next.setProcessEnvironment(nextEnv);
        next.start(qEnvironmentVariable("QUILLMERE_BUILD") + "/quillmere", QStringList());
        QVERIFY(next.waitForStarted());
        // Comparing the whole listing, hidden entries included, shows both that the scratch folder
        // is gone and that the film was kept.
        QTRY_COMPARE_WITH_TIMEOUT(QDir(films).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"Trip.mov"}, 15000);
        next.terminate();
        QVERIFY(next.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(TestChildrenEnd)
#include "tst_childrenEnd.moc"
