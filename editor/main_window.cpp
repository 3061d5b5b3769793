/*
 * Builds the main window and keeps its information list. The constructor lays out the menu, the
 * top strip with the port box and link buttons, five tab pages, the information list, the status
 * bar and the reply-watch timer. It then names and wires the controls and runs FormCreate, which
 * fills the controls, creates the port and the link, and loads the factory settings. Lines for the
 * list go straight in, or wait in HeldLines while painting is held during an exchange. Waiting
 * lines are written with the next progress frame, and ProgressLine marks the row that frame
 * rewrites.
 */
#include "editor/main_window.h"

#include "edition/edition.h"
#include "editor/module_menu.h"
#include "editor/paced_text.h"
#include "editor/report_command.h"
#include "editor/services.h"
#include "editor/settings_baseline.h"
#include "editor/widgets.h"
#include "link/exchange_log.h"
#include "link/port_messages.h"
#include "settings/settings_record.h"

#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace zentaro {

namespace {

// The list never holds more: DropOldestInfoLine removes item 0 once the count reaches 7, so 7
// lines become 6 and the new line makes 7 again.
constexpr int kInfoListLines = 7;
// Timer1's interval, the reply watch. A coarse timer may fire a twentieth early, at 5700 ms, which
// is why the link code asks for a precise one.
constexpr int kWatchMs = 6000;
// How long the status bar tells which pasted characters were left out.
constexpr int kStatusMessageMs = 30000;

} // namespace

// portMessages_ and exchangeLog_ are made before the body runs, because CreateComPort, called from
// FormCreate, hands both to the port.
TGlownaF::TGlownaF(const Edition& edition, Services& services, QWidget* parent)
    : QMainWindow(parent), edition_(edition), services_(services),
      portMessages_(std::make_unique<link::EditionPortMessages>(edition.messages)),
      exchangeLog_(std::make_unique<link::ExchangeLog>()) {
    setObjectName("GlownaF");
    setWindowTitle(QString::fromUtf8(edition_.windowCaption));
    resize(751, 686);

    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    buildMenu();
    buildTopStrip(central);
    // PageControl1 exists only after buildTopStrip, so that call must come first.
    column->addWidget(PageControl1);

    PageControl2 = new QTabWidget(central);
    PageControl2->setObjectName("PageControl2");
    const char* pageNames[] = {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4", "TabSheet5"};
    QWidget* pages[5];
    for (int i = 0; i < 5; ++i) {
        pages[i] = new QWidget;
        pages[i]->setObjectName(pageNames[i]);
        PageControl2->addTab(pages[i], caption(pageNames[i]));
    }
    buildTabBasic(pages[0]);
    buildTabNumbers(pages[1]);
    buildTabInputs(pages[2]);
    buildTabSpecialInputs(pages[3]);
    buildTabOutputs(pages[4]);
    compactLayouts(PageControl2);
    PageControl2->setCurrentIndex(0);
    // A fixed height for the tabs leaves all spare height to GroupBox1, which is added with
    // stretch 1.
    PageControl2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column->addWidget(PageControl2);

    GroupBox1 = new QGroupBox(caption("GroupBox1"), central);
    GroupBox1->setObjectName("GroupBox1");
    auto* infoLayout = new QVBoxLayout(GroupBox1);
    infoLayout->setContentsMargins(4, 2, 4, 4);
    ListBox1 = new QListWidget(GroupBox1);
    ListBox1->setObjectName("ListBox1");
    // The list is for display only: nothing can be selected or focused in it.
    ListBox1->setSelectionMode(QAbstractItemView::NoSelection);
    ListBox1->setFocusPolicy(Qt::NoFocus);
    infoLayout->addWidget(ListBox1);
    column->addWidget(GroupBox1, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(true);
    setStatusBar(StatusBar1);

    Timer1 = new WindowTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(kWatchMs);

    controls_ = std::make_unique<ControlIndex>(this);
    nameControls();
    wireHandlers();
    // Every text field holds what the settings store in Windows-1250; pasted characters
    // beyond it are left out, and the status bar says which.
    for (Edit* e : findChildren<Edit*>())
        connect(e, &Edit::charactersLeftOut, this, &TGlownaF::ShowCharactersLeftOut);
    for (Memo* m : findChildren<Memo*>())
        connect(m, &Memo::charactersLeftOut, this, &TGlownaF::ShowCharactersLeftOut);
    guarded([this] { FormCreate(); });
    // After start-up: the menu's exchanges share its port, and its settings are the first
    // that count as unchanged.
    if (Link) {
        // Link is set by CreatePacketSplitter inside FormCreate. Without it, neither the menu nor
        // the baseline exists, and the code that uses them checks for null first.
        moduleMenu = new ModuleMenu(*this);
        baseline_ = std::make_unique<SettingsBaseline>(*this);
    }
}

TGlownaF::~TGlownaF() = default;

// The dialogs are only recorded here. Until this is called, AboutBox is null and InfoClick does
// nothing.
void TGlownaF::attachForms(QDialog* reactionDialog, QDialog* notificationDialog,
                           QDialog* aboutBox) {
    FconfigNumberWeRe = reactionDialog;
    FConfigWorkWeRe = notificationDialog;
    AboutBox = aboutBox;
}

void TGlownaF::showError(const QString& text) {
    services_.error(this, text);
}

void TGlownaF::showUnknownError() {
    showError(QString::fromUtf8(edition_.messages.unknownError));
}

void TGlownaF::ShowCharactersLeftOut(const QString& characters) {
    StatusBar1->showMessage(QString::fromUtf8(edition_.messages.charactersLeftOut).arg(characters),
                            kStatusMessageMs);
}

// With no text in the edition, the control's own name is shown, so "Plik1" would appear as
// "Plik1".
QString TGlownaF::caption(const char* controlName) const {
    const char* text = edition_.caption(controlName);
    return text ? QString::fromUtf8(text) : QString::fromLatin1(controlName);
}

void TGlownaF::buildMenu() {
    auto* bar = menuBar();
    bar->setObjectName("MainMenu1");

    auto* plik = bar->addMenu(caption("Plik1"));
    plik->setObjectName("Plik1");
    plik->menuAction()->setObjectName("Plik1Action");
    // Each action gets its caption key as object name, the same key caption() looked up.
    auto addEntry = [this](QMenu* menu, const char* name) {
        QAction* a = menu->addAction(caption(name));
        a->setObjectName(name);
        return a;
    };
    QAction* open = addEntry(plik, "Odczytaj3");
    QAction* save = addEntry(plik, "Zapiszjako2");
    addReportEntry(*this, *plik);
    QAction* separator = plik->addSeparator();
    separator->setObjectName("N1");
    QAction* exit = addEntry(plik, "Wyjscie1");

    auto* pomoc = bar->addMenu(caption("Pomoc1"));
    pomoc->setObjectName("Pomoc1");
    pomoc->menuAction()->setObjectName("Pomoc1Action");
    QAction* info = addEntry(pomoc, "Info");
    auto* trouble = pomoc->addMenu(caption("Rozwiazywanieproblemw1"));
    trouble->setObjectName("Rozwiazywanieproblemw1");
    trouble->menuAction()->setObjectName("Rozwiazywanieproblemw1Action");
    QAction* contact = addEntry(trouble, "Kotaktzdziaemtechnicznym1");

    // Each action passes itself as the sender, and its handler runs through guarded.
    connect(open, &QAction::triggered, this,
            [this, open] { guarded([&] { Button2Click(open); }); });
    connect(save, &QAction::triggered, this,
            [this, save] { guarded([&] { Button1Click(save); }); });
    connect(exit, &QAction::triggered, this,
            [this, exit] { guarded([&] { Wyjscie1Click(exit); }); });
    connect(info, &QAction::triggered, this, [this, info] { guarded([&] { InfoClick(info); }); });
    connect(contact, &QAction::triggered, this,
            [this, contact] { guarded([&] { Kotaktzdziaemtechnicznym1Click(contact); }); });
}

void TGlownaF::buildTopStrip(QWidget* central) {
    PageControl1 = new QWidget(central);
    PageControl1->setObjectName("PageControl1");
    auto* row = new QHBoxLayout(PageControl1);
    CBcom = new ComboBox(PageControl1);
    CBcom->setObjectName("CBcom");
    // This caption stays in the field when no port is found, since FillPortList then restores the
    // text it found.
    CBcom->setEditText(caption("CBcom"));
    CBcom->setMinimumWidth(145);
    row->addWidget(CBcom);
    Bprogramuj = new QPushButton(caption("Bprogramuj"), PageControl1);
    Bprogramuj->setObjectName("Bprogramuj");
    row->addWidget(Bprogramuj);
    BBload = new QPushButton(caption("BBload"), PageControl1);
    BBload->setObjectName("BBload");
    row->addWidget(BBload);
    // Bodswierz stays null in other editions, hence the null checks below and in SetLinkBusy.
    if (edition_.hasRefreshButton) {
        Bodswierz = new QPushButton(caption("Bodswierz"), PageControl1);
        Bodswierz->setObjectName("Bodswierz");
        row->addWidget(Bodswierz);
    }
    // A caption longer than the style's narrowest button would run to the button's edges:
    // keep an average character's width clear on either side, as the short captions have.
    for (QPushButton* b : {Bprogramuj, BBload, Bodswierz})
        if (b != nullptr) {
            const QFontMetrics fm = b->fontMetrics();
            // A caption 60 pixels wide with 7-pixel average characters gets a minimum width of 74.
            b->setMinimumWidth(fm.horizontalAdvance(b->text()) + 2 * fm.averageCharWidth());
        }
    row->addStretch(1);
}

// The order matters. The presets must be in the box before CBcentrumChange copies item 0's number
// into Ecsms. The port must exist before CreatePacketSplitter binds the link to it. The option
// rules run only after the controls hold the loaded settings.
void TGlownaF::FormCreate() {
    FillPortList();
    FillSmsCentrePresets();
    CBcentrumChange();
    CreateComPort();
    LoadFactoryDefaults(settingsRecord());
    LoadRecordControls();
    LoadUserNotes();
    RunOptionRules();
    ApplyPortSettings();
    CreatePacketSplitter();
    ResetLinkState();
}

void TGlownaF::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // shown_ stops the suffix being appended again each time the window is shown anew.
    if (!shown_) {
        shown_ = true;
        if (edition_.appendsTestSuffix)
            guarded([this] { FormShow(); });
    }
}

void TGlownaF::FormShow() {
    setWindowTitle(windowTitle() + QString::fromUtf8(edition_.captionSuffix));
}

void TGlownaF::TrimInfoList() {
    // The progress written late, and lines held back, must not land after a line that came
    // after them.
    if (ProgressText)
        ProgressText->flush();
    // Anything held or paced is written first, so older lines keep their place before the new one.
    WriteHeldLines();
    DropOldestInfoLine();
}

void TGlownaF::DropOldestInfoLine() {
    // Uses >= so the line about to be added never takes the count past 7.
    if (ListBox1->count() >= kInfoListLines)
        delete ListBox1->takeItem(0);
}

void TGlownaF::AddInfoLine(const QString& line) {
    // While an exchange holds painting, the line waits in HeldLines with progress false.
    // writeLater writes it with the next progress frame.
    if (Painting && Painting->holding() && ProgressText) {
        HeldLines.append({line, false});
        ProgressText->writeLater();
        return;
    }
    TrimInfoList();
    ListBox1->addItem(line);
}

void TGlownaF::WriteHeldLines() {
    // The list is taken whole and left empty, so each held line is written once.
    const QList<HeldLine> lines = std::exchange(HeldLines, {});
    for (const HeldLine& line : lines) {
        DropOldestInfoLine();
        ListBox1->addItem(line.text);
        // ProgressLine is a persistent index, so it follows the row as older rows are removed. If
        // its own row goes, it becomes invalid, and the progress writer checks for that.
        if (line.progress)
            ProgressLine = ListBox1->model()->index(ListBox1->count() - 1, 0);
    }
}

void TGlownaF::Wyjscie1Click(QObject*) {
    close();
}

void TGlownaF::InfoClick(QObject*) {
    if (AboutBox)
        services_.runModal(*AboutBox);
}

void TGlownaF::Kotaktzdziaemtechnicznym1Click(QObject*) {
    // The mailto address and subject come from the edition, with the subject tail added directly
    // after the subject.
    const QString link = QStringLiteral("mailto:") + QString::fromUtf8(edition_.supportAddress) +
                         QStringLiteral("?subject=") + QString::fromUtf8(edition_.mailSubject) +
                         QString::fromUtf8(edition_.mailSubjectTail);
    // Tolerant mode lets QUrl accept unencoded characters in the edition's texts.
    services_.openUrl(QUrl(link, QUrl::TolerantMode));
}

} // namespace zentaro
