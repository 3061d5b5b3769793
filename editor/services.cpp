#include "editor/services.h"

#include "link/port_tools.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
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

namespace {

QString askFileName(QWidget* parent, QFileDialog::AcceptMode mode, const QString& proposed,
                    const QStringList& filters) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    // Opening a name that does not exist is left to fail with an error naming the file, and
    // saving replaces an existing file without asking.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(filters);
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

} // namespace

QString Services::saveFileName(QWidget* parent, const QString& proposed,
                               const QStringList& filters) {
    return askFileName(parent, QFileDialog::AcceptSave, proposed, filters);
}

QString Services::openFileName(QWidget* parent, const QString& proposed,
                               const QStringList& filters) {
    return askFileName(parent, QFileDialog::AcceptOpen, proposed, filters);
}

void Services::openUrl(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

QStringList Services::serialPorts() {
    QStringList ports;
    link::ListSerialPorts(ports);
    return ports;
}

} // namespace zentaro
