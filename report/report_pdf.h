// The settings report laid out on A4 pages as a PDF, with Qt's own PDF writer: every piece of
// text broken into lines once, the tables' cells sized from them, the pieces then put onto
// pages top to bottom, each page with a footer naming it and the number of pages. A table's
// heading row comes back at the top of every page the table runs onto, a group of rows that
// belong together is not parted, and a heading never stands alone at the foot of a page.
//
// Needs a QGuiApplication, for the fonts; the fonts are embedded, so the PDF reads the same
// everywhere.
#pragma once

#include "report/settings_report.h"

#include <QByteArray>

namespace zentaro::report {

QByteArray reportPdf(const SettingsReport& report);

} // namespace zentaro::report
