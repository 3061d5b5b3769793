// Builds the main window of one edition, shows each tab page in turn and saves a picture of
// the whole window per page. Used by scripts/screenshots.sh to check the layout by eye.
//
//   zentaro-screenshots <output folder> [pl|en|g3]
#include "app/edition.h"
#include "editor/main_window.h"
#include "editor/services.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: zentaro-screenshots <output folder> [pl|en|g3]\n");
        return 2;
    }
    const QString id = args.size() > 2 ? args.at(2) : QStringLiteral("pl");
    const zentaro::Edition* edition = nullptr;
#ifdef ZENTARO_HAS_EDITION_PL
    if (id == "pl")
        edition = &zentaro::editionPl();
#endif
#ifdef ZENTARO_HAS_EDITION_EN
    if (id == "en")
        edition = &zentaro::editionEn();
#endif
#ifdef ZENTARO_HAS_EDITION_G3
    if (id == "g3")
        edition = &zentaro::editionG3();
#endif
    if (edition == nullptr) {
        std::fprintf(stderr, "unknown edition: %s\n", qPrintable(id));
        return 2;
    }
    QDir out(args.at(1));
    if (!out.mkpath("."))
        return 1;

    zentaro::Services services;
    zentaro::TGlownaF window(*edition, services);
    window.show();
    QTextStream log(stdout);
    for (int i = 0; i < window.PageControl2->count(); ++i) {
        window.PageControl2->setCurrentIndex(i);
        for (int round = 0; round < 5; ++round)
            QApplication::processEvents();
        const QString file =
            out.filePath(QString("%1-tab%2.png").arg(edition->programName).arg(i + 1));
        if (!window.grab().save(file))
            return 1;
        log << file << " " << window.width() << "x" << window.height() << "\n";
    }
    return 0;
}
