// Writes a PNG of SIDE × SIDE black pixels to FILE, a picture that claims far more memory than
// its few bytes (bench/island-freeze copies it). Usage: png_bomb SIDE FILE
#include "fakes/Png.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const int side = argc == 3 ? std::atoi(argv[1]) : 0;
    if (side <= 0) {
        std::fputs("usage: png_bomb SIDE FILE\n", stderr);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[2]));
    const QByteArray bytes = blackPng(side);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? 0 : 1;
}
