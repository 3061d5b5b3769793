// The differences between the settings in the window (or those just sent) and the settings a
// module holds: one row per setting, with its tab, its caption as the window shows it and the
// two values in words. Accepting the dialog ("load the module's settings") asks for the
// module's settings to be loaded into the window; closing it leaves everything as it is.
#pragma once

#include "fields/settings_view.h"

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace zentaro {
struct Edition;
}

class DifferencesDialog : public QDialog {
    Q_OBJECT
public:
    // Compared: the window's settings with a module's. Verified: the settings sent in the
    // last programming with what the module holds afterwards.
    enum class Kind { Compared, Verified };

    DifferencesDialog(const zentaro::Edition& edition, Kind kind,
                      const std::vector<zentaro::fields::ViewDifference>& differences,
                      QWidget* parent = nullptr);

    // Columns: tab, setting, the window's (or sent) value, the module's value.
    QTableWidget* table() const { return table_; }
    QLabel* noDifferences() const { return none_; }
    QPushButton* loadButton() const { return load_; }
    QPushButton* closeButton() const { return close_; }

private:
    QTableWidget* table_ = nullptr;
    QLabel* none_ = nullptr;
    QPushButton* load_ = nullptr;
    QPushButton* close_ = nullptr;
};
