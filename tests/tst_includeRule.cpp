// Keeps the layering that ARCHITECTURE.md ("Layers") sets out, on every include line, quoted or
// in angle brackets, of src/ and of tools/ (the now-playing adapter, which takes only Platform's
// portable helpers). Tests, benchmarks and fuzz targets stand outside the layers.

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
        {"tools", {"Platform"}},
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

// Why `file` (relative to src/, or tools/... for the adapter) may not include `header`;
// nullopt when it may. Our folders are ours however the include is written.
std::optional<QString> violation(const QString& file, const QString& header)
{
    for (const Exception& exception : exceptions)
        if (file == exception.file && header == exception.include)
            return std::nullopt;
    const QString from = layerOf(file);
    const QString to = layerOf(header);
    if (allowed().contains(to) && to != "tools") {
        if (to == from || allowed().value(from).contains(to))
            return std::nullopt;
        return QString("%1 may not include %2").arg(from, to);
    }
    // The adapter reads players over the bus itself.
    if (systemHeader().match(header).hasMatch() && from != "Platform/Linux" && from != "tools")
        return QString("a system service's header outside Platform/Linux");
    return std::nullopt; // Qt, the standard library, a file beside this one, a generated header
}

struct Include {
    QString header;
    bool quoted = false;
};

// The header an include line names, quoted or in angle brackets; nullopt for any other line.
std::optional<Include> includedHeader(const QString& line)
{
    static const QRegularExpression include("^\\s*#\\s*include\\s*([<\"])([^>\"]+)[>\"]");
    const auto match = include.match(line);
    return match.hasMatch() ? std::optional<Include>({match.captured(2), match.captured(1) == "\""}) : std::nullopt;
}

// Where a name (relative to src/, or from tools/ for the adapter) lies in the source tree.
QString sourcePath(const QString& name)
{
    const QString root = qEnvironmentVariable("QUILLMERE_SOURCE");
    return root + (name.startsWith("tools/") ? "/" : "/src/") + name;
}

// The file an include reaches, named as the sources are (relative to src/, or from tools/), as the
// compiler finds it: a quoted one beside the including file first, then in the include folders.
// So "../Island/Live.h" from Kit/ is Island/Live.h, whatever its first part says.
QString resolved(const QString& file, const Include& include)
{
    if (include.quoted) {
        QString beside = QDir::cleanPath(QFileInfo(file).path() + "/" + include.header);
        if (beside.startsWith("src/"))
            beside = beside.mid(4);
        else if (beside.startsWith("../"))
            beside = beside.mid(3);
        if (QFileInfo(sourcePath(beside)).isFile())
            return beside;
    }
    return include.header;
}

} // namespace

class TestIncludeRule : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rule_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("header");
        QTest::addColumn<bool>("allowedInclude");
        QTest::newRow("down one layer") << "Island/NotchRoot.cpp" << "Kit/Shadow.h" << true;
        QTest::newRow("down to the platform") << "Services/Inbox.cpp" << "Platform/Clock.h" << true;
        QTest::newRow("own layer") << "Motion/Animated.h" << "Motion/Ticker.h" << true;
        QTest::newRow("root includes all") << "App/main.cpp" << "Settings/Window/SettingsWindow.h" << true;
        QTest::newRow("settings shows the island") << "Settings/Stage/SettingsStage.cpp" << "Island/NotchRoot.h" << true;
        QTest::newRow("island up to a section") << "Island/OpenView.cpp" << "Sections/Home/HomeView.h" << false;
        QTest::newRow("island up to settings") << "Island/IslandContextMenu.cpp" << "Settings/Window/SettingsWindow.h" << false;
        QTest::newRow("service up to the island") << "Services/Activity.cpp" << "Island/NotchState.h" << false;
        QTest::newRow("kit up to the island") << "Kit/Bars.cpp" << "Island/Live.h" << false;
        QTest::newRow("motion sideways to model") << "Motion/Motion.cpp" << "Model/Config.h" << false;
        QTest::newRow("model up to the root") << "Model/Config.cpp" << "App/AppDelegate.h" << false;
        QTest::newRow("platform up to model") << "Platform/Defaults.cpp" << "Model/Config.h" << false;
        QTest::newRow("interface to its implementation") << "Platform/Clock.cpp" << "Platform/Linux/X11Display.h"
                                                         << false;
        QTest::newRow("implementation to interface") << "Platform/Linux/X11GlobalInput.h" << "Platform/GlobalInput.h"
                                                     << true;
        QTest::newRow("implementation up to kit") << "Platform/Linux/X11FrontApp.cpp" << "Kit/Symbols.h" << false;
        QTest::newRow("xcb in linux") << "Platform/Linux/X11Display.h" << "xcb/xcb.h" << true;
        QTest::newRow("xcb in a service") << "Services/Battery.cpp" << "xcb/xcb.h" << false;
        QTest::newRow("vterm in a section") << "Sections/Terminal/TerminalView.h" << "vterm.h" << false;
        QTest::newRow("sqlite in platform") << "Platform/NotificationDatabase.h" << "sqlite3.h" << false;
        QTest::newRow("qt dbus in the island") << "Island/LockWatch.cpp" << "QDBusConnection" << false;
        QTest::newRow("pulse in a service") << "Services/Mixer.cpp" << "pulse/context.h" << false;
        QTest::newRow("qt widgets anywhere") << "Kit/Bars.cpp" << "QWidget" << true;
        QTest::newRow("adapter to a platform helper") << "tools/nowplaying/PlayerIds.cpp" << "Platform/AppIds.h" << true;
        QTest::newRow("adapter to a service") << "tools/nowplaying/PlayerIds.cpp" << "Services/Media.h" << false;
        QTest::newRow("adapter to an implementation") << "tools/nowplaying/MprisPlayer.cpp"
                                                      << "Platform/Linux/MprisPlayers.h" << false;
        QTest::newRow("adapter on the bus") << "tools/nowplaying/MprisPlayer.cpp" << "QDBusConnection" << true;
        QTest::newRow("adapter's own file") << "tools/nowplaying/MprisPlayer.cpp" << "MprisValue.h" << true;
        QTest::newRow("standard library") << "Platform/Scheduler.h" << "functional" << true;
        QTest::newRow("kit up to the island by a path of its own") << "Kit/Bars.cpp" << "../Island/Live.h" << false;
        QTest::newRow("a folder beside") << "Sections/Home/HomeView.cpp" << "Widgets/TaskRow.h" << true;
        QTest::newRow("interface to its implementation beside") << "Platform/Clock.cpp" << "Linux/X11Display.h" << false;
        QTest::newRow("adapter to a service by a path of its own") << "tools/nowplaying/PlayerIds.cpp"
                                                                   << "../../src/Services/Media.h" << false;
    }

    // Written quoted, so that a header beside the file is found first, as the compiler finds it.
    void rule()
    {
        QFETCH(QString, file);
        QFETCH(QString, header);
        QFETCH(bool, allowedInclude);
        QCOMPARE(!violation(file, resolved(file, {header, true})).has_value(), allowedInclude);
    }

    void includeLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("header");
        QTest::newRow("quoted") << "#include \"Kit/Shadow.h\"" << "Kit/Shadow.h";
        QTest::newRow("a path of its own") << "#include \"../Island/Live.h\"" << "../Island/Live.h";
        QTest::newRow("brackets") << "#include <Island/Live.h>" << "Island/Live.h";
        QTest::newRow("spaced") << "  #  include <QWidget>" << "QWidget";
        QTest::newRow("commented out") << "// #include \"Island/Live.h\"" << "";
        QTest::newRow("other directive") << "#pragma once" << "";
    }
    void includeLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, header);
        QCOMPARE(includedHeader(line).value_or(Include()).header, header);
    }

    // Every include line under src/ and tools/ keeps the rule.
    void sourcesKeepTheRule_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("atLeast");
        QTest::newRow("program") << "src" << "" << 300;
        QTest::newRow("adapter") << "tools" << "tools/" << 30;
    }
    void sourcesKeepTheRule()
    {
        QFETCH(QString, folder);
        QFETCH(QString, prefix);
        QFETCH(int, atLeast);
        const QString root = qEnvironmentVariable("QUILLMERE_SOURCE") + "/" + folder;
        QVERIFY2(QFileInfo(root).isDir(), qPrintable(root));
        QStringList broken;
        int files = 0;
        QDirIterator it(root, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString file = prefix + QDir(root).relativeFilePath(path);
            QFile source(path);
            QVERIFY(source.open(QIODevice::ReadOnly));
            ++files;
            int number = 0;
            while (!source.atEnd()) {
                const QString line = QString::fromUtf8(source.readLine());
                ++number;
                const auto include = includedHeader(line);
                if (!include)
                    continue;
                if (const auto why = violation(file, resolved(file, *include)))
                    broken << QString("%1:%2: %3 (%4)").arg(file).arg(number).arg(include->header, *why);
            }
        }
        QVERIFY(files >= atLeast);
        QVERIFY2(broken.isEmpty(), qPrintable("\n" + broken.join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestIncludeRule)
#include "tst_includeRule.moc"
