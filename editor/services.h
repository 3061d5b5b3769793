// The window's ways out to the desktop: message boxes, modal dialogs and the shell.
//
// The main window and the dialogs call these instead of QMessageBox, QDialog::exec or
// QDesktopServices directly, so that tests can answer them without a person. The base class
// is the real implementation; a test derives from it and overrides what it needs to record.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

class QDialog;
class QSettings;
class QUrl;
class QWidget;

namespace zentaro {

class Services {
public:
    Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;
    virtual ~Services();

    // A modal warning with a single OK button, e.g. the "Uwaga" boxes of the field checks.
    virtual void warning(QWidget* parent, const QString& caption, const QString& text);

    // A modal question with the buttons Yes and No, No being the default; true for Yes.
    virtual bool question(QWidget* parent, const QString& caption, const QString& text);

    // The application's standard error box, showing an error's own message.
    virtual void error(QWidget* parent, const QString& text);

    // Runs a dialog modally and returns its result (QDialog::Accepted or Rejected).
    virtual int runModal(QDialog& dialog);

    // The file dialogs of the settings-file commands. `proposed` is the name offered at first
    // (empty for none), `filters` the entries of the file-type list as "name (pattern)", shown
    // by their names alone. The result is the name as the user chose or typed it, or an empty
    // string when the user cancelled; the caller adds the default extension.
    virtual QString saveFileName(QWidget* parent, const QString& proposed,
                                 const QStringList& filters);
    virtual QString openFileName(QWidget* parent, const QString& proposed,
                                 const QStringList& filters);

    // The folder dialog: an existing folder, starting at `proposed`; empty when cancelled.
    virtual QString folderName(QWidget* parent, const QString& proposed);

    // Asks the desktop to open a link (mailto: or a web address); the result is not examined.
    virtual void openUrl(const QUrl& url);

    // The machine's serial ports in the order the port list shows them (link::ListSerialPorts).
    virtual QStringList serialPorts();
    // What the adapters behind those ports say they are, by port name
    // (link::serialPortDescriptions); read when the port list is opened, not at start-up.
    virtual QHash<QString, QString> serialPortDescriptions();

    // A modal question with the buttons Yes, No and Cancel, Yes being the default; Escape and
    // the close box give Cancel.
    enum class Answer { Yes, No, Cancel };
    virtual Answer questionWithCancel(QWidget* parent, const QString& caption, const QString& text);

    // The program's own options, kept between runs: the user's settings store of this
    // program (its name is the program's), made when first asked for.
    virtual QSettings& options();

    // The folder under the user's application data that backups of modules go to; it may not
    // exist yet.
    virtual QString backupsFolder();

private:
    std::unique_ptr<QSettings> options_;
};

} // namespace zentaro
