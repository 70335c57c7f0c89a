// The layers of src/ and what each may include:
//   App -> {Settings -> Sections -> Island} -> Services -> {Kit -> Motion, Model} -> Platform
// Platform includes none of our folders, the interfaces in Platform/ none of their Linux
// implementations, and only Platform/Linux includes the headers of system services.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <optional>

namespace {

// Which of our folders each layer may include besides its own.
const QHash<QString, QStringList>& allowed()
{
    static const QHash<QString, QStringList> table{
        {"App", {"Settings", "Sections", "Island", "Services", "Kit", "Motion", "Model", "Platform"}},
        // The settings window shows live miniatures of the island and its sections.
        {"Settings", {"Sections", "Island", "Services", "Kit", "Motion", "Model", "Platform"}},
        // Sections live inside the island and read its state; the island reaches them only
        // through the pane -> view factory that the composition root fills.
        {"Sections", {"Island", "Services", "Kit", "Motion", "Model", "Platform"}},
        // Views observe the services they show.
        {"Island", {"Services", "Kit", "Motion", "Model", "Platform"}},
        {"Services", {"Kit", "Motion", "Model", "Platform"}},
        {"Kit", {"Motion", "Model", "Platform"}},
        {"Motion", {"Platform"}},
        {"Model", {"Platform"}},
        {"Platform", {}},
        {"Platform/Linux", {"Platform"}},
    };
    return table;
}

// Headers of the system's services: only their Linux implementations include them.
const QRegularExpression& systemHeader()
{
    static const QRegularExpression pattern(
        "^(xcb/|X11/|vterm|sqlite3|pulse/|QtDBus/|QDBus|libecal|libical|libedataserver|canberra|libheif/|opencv|poppler)");
    return pattern;
}

struct Exception {
    const char* file;
    const char* include;
    const char* reason;
};

// Includes that break the rule on purpose, each with its reason.
const QList<Exception> exceptions{};

QString layerOf(const QString& file)
{
    if (file.startsWith("Platform/Linux/"))
        return "Platform/Linux";
    return file.section('/', 0, 0);
}

// Why `file` (relative to src/) may not include `header`; nullopt when it may. `quoted` tells
// "header" from <header>.
std::optional<QString> violation(const QString& file, const QString& header, bool quoted)
{
    for (const Exception& exception : exceptions)
        if (file == exception.file && header == exception.include)
            return std::nullopt;
    const QString from = layerOf(file);
    if (!quoted)
        return systemHeader().match(header).hasMatch() && from != "Platform/Linux"
            ? std::optional<QString>("a system service's header outside Platform/Linux")
            : std::nullopt;
    const QString to = layerOf(header);
    if (!allowed().contains(to))
        return std::nullopt; // a file beside this one, or a generated header
    if (to == from || allowed().value(from).contains(to))
        return std::nullopt;
    return QString("%1 may not include %2").arg(from, to);
}

} // namespace

class TestIncludeRule : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rule_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("header");
        QTest::addColumn<bool>("quoted");
        QTest::addColumn<bool>("allowedInclude");
        QTest::newRow("down one layer") << "Island/NotchRoot.cpp" << "Kit/Shadow.h" << true << true;
        QTest::newRow("down to the platform") << "Services/Inbox.cpp" << "Platform/Clock.h" << true << true;
        QTest::newRow("own layer") << "Motion/Animated.h" << "Motion/Ticker.h" << true << true;
        QTest::newRow("root includes all") << "App/main.cpp" << "Settings/SettingsWindow.h" << true << true;
        QTest::newRow("settings shows the island") << "Settings/Stage.cpp" << "Island/NotchRoot.h" << true << true;
        QTest::newRow("island up to a section") << "Island/OpenView.cpp" << "Sections/Home/HomeView.h" << true << false;
        QTest::newRow("island up to settings") << "Island/IslandContextMenu.cpp" << "Settings/SettingsWindow.h" << true << false;
        QTest::newRow("service up to the island") << "Services/Activity.cpp" << "Island/NotchState.h" << true << false;
        QTest::newRow("kit up to the island") << "Kit/Bars.cpp" << "Island/Live.h" << true << false;
        QTest::newRow("motion sideways to model") << "Motion/Motion.cpp" << "Model/Config.h" << true << false;
        QTest::newRow("model up to the root") << "Model/Config.cpp" << "App/AppDelegate.h" << true << false;
        QTest::newRow("platform up to model") << "Platform/Defaults.cpp" << "Model/Config.h" << true << false;
        QTest::newRow("interface to its implementation") << "Platform/Clock.cpp" << "Platform/Linux/X11Display.h"
                                                         << true << false;
        QTest::newRow("implementation to interface") << "Platform/Linux/X11GlobalInput.h" << "Platform/GlobalInput.h"
                                                     << true << true;
        QTest::newRow("implementation up to kit") << "Platform/Linux/X11FrontApp.cpp" << "Kit/Symbols.h" << true
                                                  << false;
        QTest::newRow("xcb in linux") << "Platform/Linux/X11Display.h" << "xcb/xcb.h" << false << true;
        QTest::newRow("xcb in a service") << "Services/Battery.cpp" << "xcb/xcb.h" << false << false;
        QTest::newRow("vterm in a section") << "Sections/Terminal/TerminalView.h" << "vterm.h" << false << false;
        QTest::newRow("sqlite in platform") << "Platform/NotificationDatabase.h" << "sqlite3.h" << false << false;
        QTest::newRow("qt dbus in the island") << "Island/LockWatch.cpp" << "QDBusConnection" << false << false;
        QTest::newRow("pulse in a service") << "Services/Mixer.cpp" << "pulse/context.h" << false << false;
        QTest::newRow("qt widgets anywhere") << "Kit/Bars.cpp" << "QWidget" << false << true;
        QTest::newRow("standard library") << "Platform/Scheduler.h" << "functional" << false << true;
    }

    void rule()
    {
        QFETCH(QString, file);
        QFETCH(QString, header);
        QFETCH(bool, quoted);
        QFETCH(bool, allowedInclude);
        QCOMPARE(!violation(file, header, quoted).has_value(), allowedInclude);
    }

    // Every include line under src/ keeps the rule.
    void sourcesKeepTheRule()
    {
        const QString root = qEnvironmentVariable("QUILLMERE_SOURCE") + "/src";
        QVERIFY2(QFileInfo(root).isDir(), qPrintable(root));
        static const QRegularExpression include("^\\s*#\\s*include\\s*([<\"])([^>\"]+)[>\"]");
        QStringList broken;
        int files = 0;
        QDirIterator it(root, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString file = QDir(root).relativeFilePath(path);
            QFile source(path);
            QVERIFY(source.open(QIODevice::ReadOnly));
            ++files;
            int number = 0;
            while (!source.atEnd()) {
                const QString line = QString::fromUtf8(source.readLine());
                ++number;
                const auto match = include.match(line);
                if (!match.hasMatch())
                    continue;
                if (const auto why = violation(file, match.captured(2), match.captured(1) == "\""))
                    broken << QString("%1:%2: %3 (%4)").arg(file).arg(number).arg(match.captured(2), *why);
            }
        }
        QVERIFY(files > 100);
        QVERIFY2(broken.isEmpty(), qPrintable("\n" + broken.join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestIncludeRule)
#include "tst_includeRule.moc"
