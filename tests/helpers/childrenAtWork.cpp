// The program's kinds of children at work, each started the program's own way, for a test to
// kill this process under them: `childrenAtWork ADAPTER FILM` runs the now-playing stream, a
// shell on a terminal and a conversion of FILM, then prints "ready".
#include "Platform/TerminalProcess.h"
#include "Services/Converter.h"
#include "Services/Media.h"
#include "Services/Shelf.h"

#include <QDir>
#include <QGuiApplication>
#include <QUrl>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 3)
        return 2;
    Media::shared().setAdapter(QString::fromLocal8Bit(argv[1]));
    Media::shared().start();
    TerminalProcess terminal([](const char*, size_t) {});
    terminal.start({QStringLiteral("/bin/sh"), {}, {QStringLiteral("PATH=/usr/bin:/bin")}, QStringLiteral("-sh"),
        QDir::homePath()});
    Shelf::shared().convert(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[2])),
        {QStringLiteral("HEVC"), QString(), true, &Converter::shrinkVideo}, [](std::optional<QUrl>) {});
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}
