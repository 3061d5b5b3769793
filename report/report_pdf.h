// The settings report laid out on A4 pages as a PDF, with Qt's own PDF writer: the text as a
// QTextDocument broken into pages, each page with a footer naming it and the number of pages.
// A table's heading row comes back at the top of every page the table runs onto, and a
// heading never stands alone at the foot of a page.
//
// Needs a QGuiApplication, for the fonts; the fonts are embedded, so the PDF reads the same
// everywhere.
#pragma once

#include "report/settings_report.h"

#include <QByteArray>

namespace zentaro::report {

QByteArray reportPdf(const SettingsReport& report);

} // namespace zentaro::report
