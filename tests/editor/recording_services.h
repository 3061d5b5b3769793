// Services that record what the window asks of the desktop instead of showing it.
#pragma once

#include "editor/services.h"

#include <QDialog>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

struct RecordingServices : zentaro::Services {
    struct Box {
        QString caption;
        QString text;
    };
    QList<Box> warnings;
    QStringList errors;
    QList<QUrl> opened;
    QStringList modalRuns; // object names of the dialogs run
    std::function<int(QDialog&)> answerModal = [](QDialog&) { return int(QDialog::Rejected); };
    // The file dialogs: what each was offered, and the names they give in turn (an empty
    // name, or none left, is a cancel).
    struct FileAsk {
        bool save;
        QString proposed;
        QStringList filters;
    };
    QList<FileAsk> fileAsks;
    QStringList fileAnswers;
    // The folders the folder dialog gives in turn (none left: a cancel).
    QStringList folderAnswers;
    QString folderName(QWidget*, const QString&) override {
        return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
    }
    // The serial ports to report, in the port list's order; the machine's when not set.
    std::optional<QStringList> ports;
    int portLists = 0;
    // What the adapters say they are, with `ports`.
    QHash<QString, QString> portDescriptions;

    void warning(QWidget*, const QString& caption, const QString& text) override {
        warnings.append({caption, text});
    }
    void error(QWidget*, const QString& text) override { errors.append(text); }
    int runModal(QDialog& dialog) override {
        modalRuns.append(dialog.objectName());
        return answerModal(dialog);
    }
    void openUrl(const QUrl& url) override { opened.append(url); }
    QString saveFileName(QWidget*, const QString& proposed, const QStringList& filters) override {
        fileAsks.append({true, proposed, filters});
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }
    QString openFileName(QWidget*, const QString& proposed, const QStringList& filters) override {
        fileAsks.append({false, proposed, filters});
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }

    // The program's options and its backups in a folder of the test's own, never the user's.
    // A second window "after a restart" is given the first one's optionsFile.
    QTemporaryDir folder;
    QString optionsFile = folder.filePath(QStringLiteral("options.ini"));
    std::unique_ptr<QSettings> optionsStore;
    QSettings& options() override {
        if (!optionsStore)
            optionsStore = std::make_unique<QSettings>(optionsFile, QSettings::IniFormat);
        return *optionsStore;
    }
    QString backupsFolder() override { return folder.filePath(QStringLiteral("backups")); }
    QStringList serialPorts() override {
        ++portLists;
        return ports ? *ports : Services::serialPorts();
    }
    QHash<QString, QString> serialPortDescriptions() override {
        return ports ? portDescriptions : Services::serialPortDescriptions();
    }
};
