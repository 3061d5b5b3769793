#include "editor/services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QMessageBox>
#include <QUrl>

namespace zentaro {

Services::~Services() = default;

void Services::warning(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox::warning(parent, caption, text, QMessageBox::Ok);
}

void Services::error(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QApplication::applicationName(), text, QMessageBox::Ok);
}

int Services::runModal(QDialog& dialog) {
    return dialog.exec();
}

void Services::openUrl(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

} // namespace zentaro
