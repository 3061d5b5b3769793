// Settings for the report's tests: every setting the window shows set, with Polish letters in
// every text; and the report's text as a PDF reader finds it, through poppler's pdftotext.
#pragma once

#include "fields/record_fields.h"
#include "settings/cp1250.h"

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace report_fixture {

inline const QStringList kUserNumbers = {"+48600100201", "+48600100202", "+48600100203",
                                         "+48600100204"};
inline const QStringList kUserNames = {"Jan Kowalski", "Żaneta Wójcik", "Łukasz Ślęzak",
                                       "Grzegorz Bąk"};
inline const QString kPin = "7319";
inline const QString kAccessCode = "K9x4";

// The SMS texts of input i, reaction j and of special index k (1, 2, 3 and 5 are shown).
inline QString inputText(int i, int j) {
    return QStringLiteral("Wejście %1 %2, żółć").arg(i).arg(j == 1 ? "załączone" : "wyłączone");
}
inline QString specialText(int k, int j) {
    return QStringLiteral("Specjalne %1 %2: źdźbło, ąę").arg(k).arg(j);
}
inline const int kShownSpecials[] = {1, 2, 3, 5};

inline std::string cp(const QString& s) {
    return zentaro::cp1250FromUtf8(s.toStdString());
}

inline zentaro::fields::Settings fullySet() {
    zentaro::fields::Settings s;
    auto& r = s.record;
    zentaro::LoadFactoryDefaults(r);
    for (int n = 1; n <= zentaro::kUserCount; ++n) {
        r.setUserNumber(n, cp(kUserNumbers[n - 1]));
        s.notes.setUserName(n, cp(kUserNames[n - 1]));
        s.notes.setUserNotes(
            n, cp(QStringLiteral("Uwagi %1: klucze u sąsiada\r\ndzwonić po 18").arg(n)));
    }
    r.setSimPin(cp(kPin));
    r.setSmsAccessCode(cp(kAccessCode));
    r.setSmsCentre("+48601000310");
    for (int i = 1; i <= zentaro::kInputCount; ++i) {
        r.setReactionTime(i, std::uint8_t(5 * i));
        r.setInputBlockTime(i, std::uint8_t(i));
        for (int j = 1; j <= zentaro::kReactionCount; ++j) {
            r.setInputSmsText(i, j, cp(inputText(i, j)));
            r.setInputReaction(i, j, j == 1 ? 0x0A : 0x10);
            r.setInputNotify(i, j, std::uint8_t(1 << ((i + j) % 8)));
        }
    }
    for (int k : kShownSpecials)
        for (int j = 1; j <= zentaro::kReactionCount; ++j) {
            r.setSpecialSmsText(k, j, cp(specialText(k, j)));
            r.setSpecialNotify(k, j, 0x05);
            r.setSpecialReaction(k, j, 0x28);
        }
    r.setOptionFlags(0x3F);
    r.setClipKnownActions(0x91);
    r.setClipUnknownActions(0x02);
    r.setOutputOnCode(1, "Z1");
    r.setOutputOnCode(2, "Z2");
    r.setOutputOffCode(1, "W1");
    r.setOutputOffCode(2, "W2");
    r.setReportInterval(24);
    r.setOutputOffTime(1, 30);
    r.setOutputOffTime(2, 120);
    r.setCallingTimer(20);
    r.setCallTimer(30);
    r.setSmsConfirmWait(60);
    r.setSmsSendAttempts(3);
    r.setExitTime(30);
    r.setEntryTime(15);
    r.setSirenTime(90);
    return s;
}

// Runs a poppler tool; its standard output, or the reason it could not run.
inline QString runTool(const QString& tool, const QStringList& args, bool& ok) {
    QProcess p;
    p.start(tool, args);
    ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok)
        return tool +
               QStringLiteral(" did not run (poppler-utils, installed by "
                              "scripts/install-deps.sh): ") +
               p.errorString() + QString::fromLocal8Bit(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of a PDF in the order it was written, every run of blanks and line breaks as one
// blank: a text that a table cell wraps reads as typed.
inline QString pdfText(const QString& path, bool& ok) {
    const QString text =
        runTool(QStringLiteral("pdftotext"), {"-raw", "-enc", "UTF-8", path, "-"}, ok);
    return ok ? text.simplified() : text;
}

// The text of each page, as pdfText gives the whole.
inline QStringList pdfPageTexts(const QString& path, bool& ok) {
    const QString text =
        runTool(QStringLiteral("pdftotext"), {"-raw", "-enc", "UTF-8", path, "-"}, ok);
    if (!ok)
        return {text};
    QStringList pages = text.split(QChar('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString& page : pages)
        page = page.simplified();
    return pages;
}

inline int pdfPages(const QString& path, bool& ok) {
    const QString info = runTool(QStringLiteral("pdfinfo"), {path}, ok);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(info);
    ok = ok && m.hasMatch();
    return ok ? m.captured(1).toInt() : 0;
}

} // namespace report_fixture
