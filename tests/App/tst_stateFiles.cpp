#include "helpers/ProcessChildren.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Whether `pid` ignores or catches SIGXFSZ, from the masks the kernel shows.
bool handlesFileSizeSignal(int pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const quint64 bit = quint64(1) << (SIGXFSZ - 1);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigIgn:") || line.startsWith("SigCgt:"))
            if (line.mid(7).trimmed().toULongLong(nullptr, 16) & bit)
                return true;
    return false;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// The real program and its own state files when writes are cut short: under a file-size limit,
// and after a start that was killed in the middle of one.
class TestStateFiles : public QObject {
    Q_OBJECT
private:
    QTemporaryDir home_;

    QString config(const QString& name) const { return home_.filePath("config/" + name); }
    QProcessEnvironment environment() const
    {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home_.path());
        env.insert("XDG_CONFIG_HOME", home_.filePath("config"));
        env.insert("XDG_DATA_HOME", home_.filePath("data"));
        env.insert("XDG_CACHE_HOME", home_.filePath(".cache"));
        env.insert("XDG_RUNTIME_DIR", home_.filePath("runtime"));
        env.insert("SHELL", "/bin/sh");
        env.remove("QT_QPA_PLATFORM");
        env.remove("QUILLMERE_SHOWCASE");
        return env;
    }
    QString program() const { return qEnvironmentVariable("QUILLMERE_BUILD") + "/quillmere"; }
    // Asks the running program to reopen, which it answers once its start-up has run. Asked only
    // once it listens: a launch before that would be the first copy itself.
    bool answers() const
    {
        const QString socket = home_.filePath("runtime/quillmere/reopen");
        if (!QTest::qWaitFor([&] { return QFileInfo(socket).exists(); }, 15000))
            return false;
        QProcess second;
        second.setProcessEnvironment(environment());
        second.start(program(), QStringList());
        if (second.waitForFinished(15000))
            return second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0;
        second.kill();
        second.waitForFinished();
        return false;
    }
    static void end(QProcess& process)
    {
        process.terminate();
        if (!process.waitForFinished(10000))
            process.kill();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(qEnvironmentVariableIsSet("DISPLAY"));
        for (const char* folder : {"config", "data", "runtime"})
            QVERIFY(QDir(home_.path()).mkpath(folder));
        QFile::setPermissions(home_.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void cleanup()
    {
        QDir(home_.filePath("config")).removeRecursively();
        QDir(home_.filePath("data")).removeRecursively();
        QFile::remove(home_.filePath("runtime/quillmere/reopen"));
    }

    // Started with a file-size limit smaller than its settings file (ulimit -f), the program
    // lives on: the write at start-up fails as on a full disk, the file keeps its bytes, no half
    // temporary stays, and the programs it starts get the signal's usual meaning back.
    void fileSizeLimitIsAFailedWrite()
    {
        // No migration marker: the first start writes the settings at once.
        const QByteArray stored = "{\"notes\": \"" + QByteArray(20000, 'n') + "\", \"lockScreen\": false}\n";
        QVERIFY(put(config("Quillmere/defaults.json"), stored));
        QProcess limited;
        limited.setProcessEnvironment(environment());
        limited.setChildProcessModifier([] {
            rlimit limit{8192, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        limited.start(program(), QStringList());
        QVERIFY(limited.waitForStarted());
        QVERIFY(answers());
        QList<int> children;
        QTRY_VERIFY_WITH_TIMEOUT(!(children = childrenOf(limited.processId()).keys()).isEmpty(), 15000);
        for (const int child : children)
            QVERIFY2(!handlesFileSizeSignal(child), qPrintable(QString::number(child)));
        // Past the first retry of the failed write.
        QTest::qWait(3000);
        QCOMPARE(limited.state(), QProcess::Running);
        QVERIFY(answers());
        QCOMPARE(contents(config("Quillmere/defaults.json")), stored);
        QCOMPARE(QDir(config("Quillmere")).entryList(QDir::Files | QDir::Hidden), QStringList{"defaults.json"});
        end(limited);
        QCOMPARE(limited.exitStatus(), QProcess::NormalExit);
    }

    // What writes of a killed program left beside its state files is gone after the next start;
    // a temporary that a write under way holds, and files of other names, stay.
    void leftoversGoAtTheNextStart()
    {
        const QByteArray half(64 * 1024, 'x');
        const QStringList leftovers{config("Quillmere/defaults.json.new-3kq9z1"), config("Quillmere/tasks.json.new-8p"),
            config("autostart/quillmere.desktop.new-1a"), home_.filePath("data/Quillmere/sound-levels.json.new-zz"),
            home_.filePath("Applications/Quillmere.AppImage.new-Xy12Ab"),
            home_.filePath(".cache/Quillmere/nowplaying-cover.new-q7Rt2z")};
        const QStringList others{config("Quillmere/defaults.json.unreadable"), config("Quillmere/notes.txt.new-2b"),
            config("autostart/other.desktop.new-4c"), config("Quillmere/defaults.json.new-held")};
        for (const QString& path : leftovers + others)
            QVERIFY(put(path, half));
        const int held = ::open(QFile::encodeName(others.last()).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(held >= 0);
        QVERIFY(::flock(held, LOCK_EX) == 0);

        QProcess next;
        next.setProcessEnvironment(environment());
        next.start(program(), QStringList());
        QVERIFY(next.waitForStarted());
        QVERIFY(answers());
        const auto remaining = [&] {
            QStringList there;
            for (const QString& path : leftovers)
                if (QFile::exists(path))
                    there << path;
            return there;
        };
        QTRY_COMPARE_WITH_TIMEOUT(remaining(), QStringList(), 10000);
        for (const QString& path : others)
            QVERIFY2(QFile::exists(path), qPrintable(path));
        ::close(held);
        end(next);
    }
};

QTEST_GUILESS_MAIN(TestStateFiles)
#include "tst_stateFiles.moc"
