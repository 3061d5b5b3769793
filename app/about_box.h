// The About box: product name, version, maker and the maker's web address.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace zentaro {

struct Edition;
class Services;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    TAboutBox(const Edition& edition, Services& services, QWidget* parent = nullptr);

    // Opens the maker's web site through the desktop.
    void CommentsClick(QObject* Sender = nullptr);

    // Shown in the middle of the screen its main window is on, not over the main window.
    void setVisible(bool visible) override;

    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Maker = nullptr;
    QLabel* Comments = nullptr;
    QPushButton* OKButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const Edition& edition_;
    Services& services_;
};

} // namespace zentaro
