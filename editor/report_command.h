// "Plik" -> "Raport PDF ...": the settings report (report/) of the settings in the window.
#pragma once

class QMenu;

namespace zentaro {

class TGlownaF;

// Adds the entry to the window's "Plik" menu, wired to writeReport.
void addReportEntry(TGlownaF& window, QMenu& menu);

// Asks whether the SIM PIN and the SMS access code are to be shown, then for the PDF's name
// (proposing the settings file's name with ".pdf"), and writes the report there. An existing
// file is replaced only by a complete report; a failure is shown in the error box.
void writeReport(TGlownaF& window);

} // namespace zentaro
