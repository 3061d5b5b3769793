// Build tool: renders the program's picture into the icon files that installation and the
// Windows resource need, so that the drawing in program_icon.cpp stays the only source.
//
//   zentaro_render_icon <output directory>
// writes zentaro-<size>.png for each size of kSizes and zentaro.ico holding all of them.
#include "app/program_icon.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>
#endif

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

void put16(QByteArray& b, quint16 v) {
    b.append(char(v & 0xff)).append(char(v >> 8));
}
void put32(QByteArray& b, quint32 v) {
    put16(b, quint16(v & 0xffff));
    put16(b, quint16(v >> 16));
}

// An icon file with one PNG-compressed image per size; Windows reads PNG entries of any size.
QByteArray icoFile(const QList<QByteArray>& pngs, const QList<int>& sizes) {
    QByteArray ico;
    put16(ico, 0); // reserved
    put16(ico, 1); // icon
    put16(ico, quint16(pngs.size()));
    quint32 offset = 6 + 16 * quint32(pngs.size());
    for (qsizetype i = 0; i < pngs.size(); ++i) {
        const int size = sizes[i];
        ico.append(char(size >= 256 ? 0 : size)); // width, 0 meaning 256
        ico.append(char(size >= 256 ? 0 : size)); // height
        ico.append(char(0));                      // no palette
        ico.append(char(0));                      // reserved
        put16(ico, 1);                            // colour planes
        put16(ico, 32);                           // bits per pixel
        put32(ico, quint32(pngs[i].size()));
        put32(ico, offset);
        offset += quint32(pngs[i].size());
    }
    for (const QByteArray& png : pngs)
        ico += png;
    return ico;
}

// The output folder as Unicode. On Windows, main()'s arguments come in the system's code page,
// which cannot hold every letter a folder name may have.
QString outputFolder([[maybe_unused]] char** argv) {
#ifdef _WIN32
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    const QString folder = wide && count > 1 ? QString::fromWCharArray(wide[1]) : QString();
    LocalFree(wide);
    return folder;
#else
    return QFile::decodeName(argv[1]);
#endif
}

bool writeIfChanged(const QString& path, const QByteArray& content) {
    QFile f(path);
    if (f.open(QIODevice::ReadOnly) && f.readAll() == content)
        return true;
    f.close();
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
        return 2;
    }
    const QDir dir(outputFolder(argv));
    // Drawing needs a GUI application but no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!dir.mkpath(".")) {
        std::fprintf(stderr, "cannot create %s\n",
                     qPrintable(QDir::toNativeSeparators(dir.path())));
        return 1;
    }

    QList<QByteArray> pngs;
    QList<int> sizes;
    for (int size : kSizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!zentaro::programPixmap(size).toImage().save(&buffer, "PNG")) {
            std::fprintf(stderr, "cannot render the %d-pixel icon\n", size);
            return 1;
        }
        const QString path = dir.filePath(QStringLiteral("zentaro-%1.png").arg(size));
        if (!writeIfChanged(path, png)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        pngs.append(png);
        sizes.append(size);
    }
    if (!writeIfChanged(dir.filePath("zentaro.ico"), icoFile(pngs, sizes))) {
        std::fprintf(stderr, "cannot write the icon file\n");
        return 1;
    }
    return 0;
}
