// What the commands that talk to a module share: the window's information list on a console
// and the tool's own words for the port's failures.
#pragma once

#include "cli/cli_app.h"
#include "link/port_messages.h"

#include <QString>

namespace zentaro::cli {

// The window's information list on a console: the lines it shows, one after another, and the
// progress line redrawn in place on a terminal or printed anew at each step otherwise.
class InfoLines {
public:
    explicit InfoLines(const Console& console) : console_(console) {}
    ~InfoLines() { endProgress(); }

    void line(const QString& text) {
        endProgress();
        console_.out(text.toStdString() + "\n");
    }
    void progressStarted(const QString& text) {
        endProgress();
        if (console_.terminal) {
            console_.out(text.toStdString());
            progressShown_ = true;
        } else {
            console_.out(text.toStdString() + "\n");
        }
    }
    void progress(const QString& text) {
        if (console_.terminal) {
            // Back to the line's start, the new text, and clear what a longer one left.
            console_.out("\r" + text.toStdString() + "\x1b[K");
            progressShown_ = true;
        } else {
            console_.out(text.toStdString() + "\n");
        }
    }
    void endProgress() {
        if (progressShown_)
            console_.out("\n");
        progressShown_ = false;
    }

private:
    const Console& console_;
    bool progressShown_ = false;
};

// The tool's own words for the port's failures, in English like its other errors.
class CliPortMessages : public link::PortMessages {
public:
    QString openFailed(const link::OpenFailure& f) const override {
        const QString start = QStringLiteral("Unable to open com port %1: ").arg(f.port);
        switch (f.cause) {
        case link::OpenFailure::Cause::InUse:
            return start +
                   (f.ownerPid > 0 ? QStringLiteral("it is in use by another program (process %1).")
                                         .arg(f.ownerPid)
                                   : QStringLiteral("it is in use by another program.")) +
                   QStringLiteral(" Close that program or choose another port.");
        case link::OpenFailure::Cause::NoPermission:
            return start + f.reason + QLatin1Char('.') +
                   (f.groupAdvice ? QStringLiteral(" Serial ports belong to the group \"dialout\": "
                                                   "add your user to it (sudo usermod -aG dialout "
                                                   "$USER) and log in again.")
                                  : QString());
        case link::OpenFailure::Cause::NotFound:
        case link::OpenFailure::Cause::Other:
            break;
        }
        return start + f.reason + QLatin1Char('.');
    }
    QString deviceLost(const QString& port, const QString& reason) const override {
        return QStringLiteral("the device on com port %1 was disconnected or stopped answering%2; "
                              "the port has been closed.")
            .arg(port, reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason));
    }
    QString writeFailed(const QString& port, const QString& reason) const override {
        return QStringLiteral("Unable to write to com port %1: %2.").arg(port, reason);
    }
    QString notOpen(const QString& port) const override {
        return QStringLiteral("Com port %1 is not open.").arg(port);
    }
};

} // namespace zentaro::cli
