// The window's ways out to the desktop: message boxes, modal dialogs and the shell.
//
// The main window and the dialogs call these instead of QMessageBox, QDialog::exec or
// QDesktopServices directly, so that tests can answer them without a person. The base class
// is the real implementation; a test derives from it and overrides what it needs to record.
#pragma once

#include <QString>

class QDialog;
class QUrl;
class QWidget;

namespace zentaro {

class Services {
public:
    Services() = default;
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;
    virtual ~Services();

    // A modal warning with a single OK button, e.g. the "Uwaga" boxes of the field checks.
    virtual void warning(QWidget* parent, const QString& caption, const QString& text);

    // The application's standard error box, showing an error's own message.
    virtual void error(QWidget* parent, const QString& text);

    // Runs a dialog modally and returns its result (QDialog::Accepted or Rejected).
    virtual int runModal(QDialog& dialog);

    // Asks the desktop to open a link (mailto: or a web address); the result is not examined.
    virtual void openUrl(const QUrl& url);
};

} // namespace zentaro
