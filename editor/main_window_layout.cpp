// The five tab pages of the main window and the wiring of their controls to the handlers.
//
// Layouts size everything from its text, so captions fit whatever font the desktop uses; rows
// of like controls are built from the tables below. Edits and spin edits take their limits from
// the settings element they hold (field_controls.h).
#include "edition/edition.h"
#include "editor/field_controls.h"
#include "editor/field_rules.h"
#include "editor/main_window.h"
#include "editor/port_list.h"
#include "editor/widgets.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

#include <stdexcept>

namespace zentaro {

namespace {

using ClickHandler = void (TGlownaF::*)(QObject*);

// Special indices with controls on the "Wejścia specjalne" tab.
constexpr int kSpecialSabotageIndex = 3;
constexpr int kSpecialBlockingIndex = 5;

QString num(int n) {
    return QString::number(n);
}

// Short numeric fields get a width for their digits, not the whole column.
void keepNarrow(QWidget* w) {
    w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// An edit just wide enough for `chars` characters plus the frame.
void widthForChars(QWidget* w, int chars) {
    const int text = w->fontMetrics().horizontalAdvance(QString(chars, QChar('W')));
    w->setMinimumWidth(text + 16);
}

// How `text` wraps at word boundaries to `width`: into how many lines, and whether its closing
// unit ("[...]") stays whole on the last line.
struct Wrapping {
    int lines = 0;
    bool unitWhole = true;
};

Wrapping wrapAt(const QString& text, const QFont& font, int width) {
    const qsizetype unit = text.lastIndexOf(u'[');
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    Wrapping w;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++w.lines;
        if (line.textStart() > unit)
            w.unitWhole = false;
    }
    layout.endLayout();
    return w;
}

// Gives a wrapped column heading the narrowest width at which it takes at most three lines and
// its unit does not break across them, with a few pixels to spare where the next widths do as
// well, and the height of its lines.
void keepUnitWhole(QLabel* heading) {
    const QString text = heading->text();
    if (!text.contains(u'[') || !text.endsWith(u']'))
        return;
    const auto fits = [&](int width) {
        const Wrapping w = wrapAt(text, heading->font(), width);
        return w.unitWhole && w.lines <= 3;
    };
    const int from = heading->fontMetrics().horizontalAdvance(text.mid(text.lastIndexOf(u'[')));
    const int full = heading->fontMetrics().horizontalAdvance(text) + 1;
    // Word wrapping never takes more lines at a greater width, so the narrowest width with at
    // most three lines can be halved for; from there on the unit decides, width by width.
    int low = from;
    int high = full;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (wrapAt(text, heading->font(), middle).lines <= 3)
            high = middle;
        else
            low = middle + 1;
    }
    int width = low;
    while (width < full && !fits(width))
        ++width;
    int spare = 0;
    while (spare < 4 && width + spare + 1 <= full && fits(width + spare + 1))
        ++spare;
    width += spare / 2 + spare % 2;
    heading->setFixedWidth(width);
    heading->setMinimumHeight(heading->heightForWidth(width));
}

} // namespace

// Tight spacing for the pages: the window is meant to open at 751 x 686 with every caption
// in full.
void TGlownaF::compactLayouts(QWidget* root) {
    for (QLayout* l : root->findChildren<QLayout*>()) {
        if (l->property("roomy").toBool())
            continue;
        // A combo box's drop-down is a window of its own whose layout Qt sizes exactly for its
        // items; spacing added there would hide the last item behind a scroll bar.
        if (l->parentWidget() != nullptr && l->parentWidget()->window() != root->window())
            continue;
        l->setSpacing(l->property("tight").toBool() ? 2 : 4);
        const bool inGroup = qobject_cast<QGroupBox*>(l->parentWidget()) != nullptr &&
                             l->parentWidget()->layout() == l;
        if (inGroup)
            l->setContentsMargins(4, 2, 4, 4);
        else if (l->parentWidget() != nullptr && l->parentWidget()->layout() == l)
            l->setContentsMargins(2, 2, 2, 2);
    }
}

// ---- Building blocks ------------------------------------------------------------------------

class TGlownaF::Builder {
public:
    explicit Builder(TGlownaF& w) : w_(w) {}

    QLabel* label(QWidget* parent, const char* name) {
        return labelText(parent, name, w_.caption(name));
    }
    QLabel* labelText(QWidget* parent, const QString& name, const QString& text) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(name);
        return l;
    }
    QGroupBox* group(QWidget* parent, const char* name) {
        auto* g = new QGroupBox(w_.caption(name), parent);
        g->setObjectName(name);
        return g;
    }
    // Edits and spin edits hold elements of the settings; their limits are the elements'.
    Edit* edit(QWidget* parent, const QString& name) {
        auto* e = new Edit(parent);
        e->setObjectName(name);
        e->setTypingLimit(typingLimit(elementOf(name), w_.edition_));
        return e;
    }
    // Every spin edit starts at 1, which shows as its minimum where that is higher.
    SpinEdit* spin(QWidget* parent, const QString& name) {
        const fields::FieldElement& element = elementOf(name);
        const SpinLimits limits = spinLimits(element, w_.edition_);
        auto* s = new SpinEdit(limits.min, limits.max, spinDigits(element, w_.edition_), parent);
        s->setObjectName(name);
        s->setValue(1);
        keepNarrow(s);
        return s;
    }
    QCheckBox* check(QWidget* parent, const QString& name) {
        auto* c = new QCheckBox(w_.caption(name.toLatin1().constData()), parent);
        c->setObjectName(name);
        return c;
    }
    QPushButton* button(QWidget* parent, const QString& name, const QString& text) {
        auto* b = new QPushButton(text, parent);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    }
    QFrame* bevel(QWidget* parent, const QString& name) {
        auto* f = new QFrame(parent);
        f->setObjectName(name);
        f->setFrameShape(QFrame::HLine);
        f->setFrameShadow(QFrame::Sunken);
        return f;
    }

private:
    static const fields::FieldElement& elementOf(const QString& name) {
        if (const FieldControl* c = fieldControlNamed(name))
            return c->element;
        throw std::logic_error("no field for the control " + name.toStdString());
    }

    TGlownaF& w_;
};

// ---- Tab "Podstawowe" -------------------------------------------------------------------------

void TGlownaF::buildTabBasic(QWidget* page) {
    Builder b(*this);

    // SIM card and SMS centre
    QGroupBox* g2 = b.group(page, "GroupBox2");
    auto* g2l = new QGridLayout(g2);
    g2l->addWidget(b.label(g2, "Label1"), 0, 0);
    Edit* pin = b.edit(g2, "EPin");
    widthForChars(pin, 6);
    g2l->addWidget(pin, 0, 1, Qt::AlignLeft);
    g2l->addWidget(b.label(g2, "Label49"), 1, 0);
    auto* centre = new ComboBox(g2);
    centre->setObjectName("CBcentrum");
    g2l->addWidget(centre, 1, 1);
    g2l->addWidget(b.label(g2, "Label2"), 2, 0);
    Edit* csms = b.edit(g2, "Ecsms");
    csms->setText(caption("Ecsms"));
    g2l->addWidget(csms, 2, 1);
    g2l->setColumnStretch(1, 1);

    // SMS sending
    QGroupBox* g7 = b.group(page, "GroupBox7");
    auto* g7l = new QGridLayout(g7);
    g7l->addWidget(b.label(g7, "Label29"), 0, 0);
    g7l->addWidget(b.spin(g7, "SEInNONCSTAT18"), 0, 1);
    g7l->addWidget(b.label(g7, "Label22"), 0, 2);
    g7l->addWidget(b.label(g7, "Label30"), 1, 0);
    g7l->addWidget(b.spin(g7, "SEInONstat916"), 1, 1);
    g7l->setColumnStretch(3, 1);

    // Periodic report
    QGroupBox* g10 = b.group(page, "GroupBox10");
    auto* g10l = new QHBoxLayout(g10);
    g10l->addWidget(b.check(g10, "ChBFlags_4"));
    g10l->addWidget(b.spin(g10, "SEtestokr"));
    g10l->addWidget(b.label(g10, "Label40"));
    g10l->addStretch(1);

    // Unidentified SMS
    QGroupBox* g12 = b.group(page, "GroupBox12");
    auto* g12l = new QVBoxLayout(g12);
    auto* unidentified = new WrappedCheckBox(caption("ChbClipVerif7"), g12);
    unidentified->setObjectName("ChbClipVerif7");
    g12l->addWidget(unidentified);

    // SMS programming
    QGroupBox* g6 = b.group(page, "GroupBox6");
    auto* g6l = new QGridLayout(g6);
    g6l->addWidget(b.check(g6, "ChBFlags_5"), 0, 0, 1, 3);
    g6l->addWidget(b.label(g6, "Label28"), 1, 0);
    Edit* accessCode = b.edit(g6, "EPINMOD");
    widthForChars(accessCode, 6);
    g6l->addWidget(accessCode, 1, 1);
    g6l->setColumnStretch(2, 1);

    // CLIP
    QGroupBox* g3 = b.group(page, "GroupBox3");
    auto* g3l = new QGridLayout(g3);
    g3l->addWidget(b.label(g3, "Label3"), 0, 0);
    g3l->addWidget(b.spin(g3, "SEcallingTimer"), 0, 1);
    g3l->addWidget(b.label(g3, "Label41"), 0, 2);
    g3l->addWidget(b.label(g3, "Label21"), 1, 0);
    g3l->addWidget(b.spin(g3, "SECALL_TIMER"), 1, 1);
    g3l->addWidget(b.label(g3, "Label42"), 1, 2);
    g3l->setColumnStretch(3, 1);
    auto* clipSets = new QHBoxLayout;
    clipSets->setProperty("tight", true);
    const struct {
        const char* group;
        const char* prefix;
    } sets[] = {{"GroupBox8", "ChbClipVerif"}, {"GroupBox9", "ChBClipNotVerif"}};
    for (const auto& set : sets) {
        QGroupBox* g = b.group(g3, set.group);
        auto* gl = new QVBoxLayout(g);
        for (int i = 0; i <= 6; ++i)
            gl->addWidget(b.check(g, set.prefix + num(i)));
        gl->addStretch(1);
        clipSets->addWidget(g);
    }
    // The eighth box of the unknown-caller set has no place on the window; it only carries
    // its bit from load to store.
    QCheckBox* hiddenClip = b.check(findControl<QGroupBox>(g3, "GroupBox9"), "ChBClipNotVerif7");
    hiddenClip->setVisible(false);
    g3l->addLayout(clipSets, 2, 0, 1, 4);

    // Additional times
    QGroupBox* g13 = b.group(page, "GroupBox13");
    auto* g13l = new QGridLayout(g13);
    g13l->addWidget(b.check(g13, "CHB_funkcjaczaswy"), 0, 0, 1, 7);
    const struct {
        const char* label;
        const char* spin;
    } times[] = {{"Label63", "SE1191"}, {"Label62", "SE1190"}, {"Label64", "SE1192"}};
    int col = 0;
    for (const auto& t : times) {
        g13l->addWidget(b.label(g13, t.label), 1, col++);
        g13l->addWidget(b.spin(g13, t.spin), 1, col++);
    }
    g13l->setColumnStretch(col, 1);

    auto* left = new QVBoxLayout;
    for (QWidget* g : {static_cast<QWidget*>(g2), static_cast<QWidget*>(g7),
                       static_cast<QWidget*>(g10), static_cast<QWidget*>(g12)})
        left->addWidget(g);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(g6);
    right->addWidget(g3);
    right->addStretch(1);
    auto* grid = new QGridLayout(page);
    grid->setProperty("tight", true);
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->addWidget(g13, 1, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
}

// ---- Tab "numery telefonów" -------------------------------------------------------------------

const TGlownaF::UserLabels TGlownaF::kUserLabels[4] = {
    {"Label4", "Label31", "Label32", "Label50"},
    {"Label5", "Label33", "Label34", "Label51"},
    {"Label6", "Label36", "Label35", "Label52"},
    {"Label7", "Label37", "Label38", "Label53"},
};

void TGlownaF::buildTabNumbers(QWidget* page) {
    Builder b(*this);
    auto* column = new QVBoxLayout(page);
    for (int n = 1; n <= 4; ++n) {
        const UserLabels& u = kUserLabels[n - 1];
        auto* grid = new QGridLayout;
        QLabel* heading = b.label(page, u.heading);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        grid->addWidget(heading, 0, 0, 1, 4);
        grid->addWidget(b.label(page, u.number), 1, 0);
        Edit* number = b.edit(page, "Enruser" + num(n));
        widthForChars(number, 14);
        grid->addWidget(number, 1, 1);
        grid->addWidget(b.label(page, u.name), 2, 0);
        grid->addWidget(b.edit(page, "Eosoba" + num(n)), 2, 1);
        grid->addWidget(b.label(page, u.notes), 1, 2, Qt::AlignTop);
        auto* memo = new Memo(page);
        memo->setObjectName("Muser" + num(n));
        memo->setMinimumHeight(number->sizeHint().height() * 2);
        memo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
        grid->addWidget(memo, 1, 3, 3, 1);
        grid->setColumnStretch(1, 2);
        grid->setColumnStretch(3, 3);
        grid->setRowStretch(3, 1);
        column->addLayout(grid, 1);
        if (n < 4)
            column->addWidget(b.bevel(page, "Bevel" + num(n)));
    }
}

// ---- Tab "Wejścia" ----------------------------------------------------------------------------

void TGlownaF::buildTabInputs(QWidget* page) {
    Builder b(*this);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName("ScrollBox1");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pageLayout->addWidget(scroll);
    // The rows are taller than the page: the page must not ask the tab control for their
    // height, the scroll area shows them.
    page->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);

    auto* content = new QWidget; // unnamed: the buttons' parent control is ScrollBox1
    // Placed while still empty, so that the scroll area does not size the rows before the
    // window is shown.
    scroll->setWidget(content);
    auto* grid = new QGridLayout(content);
    // Wider gaps keep the wrapped headings of neighbouring columns apart.
    grid->setProperty("roomy", true);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    grid->setContentsMargins(4, 4, 4, 4);
    enum { ColLabel, ColReactionTime, ColBlockTime, ColReaction, ColNotify, ColText };

    const char* headings[] = {"Label26", "Label27", "Label55", "Label60", "Label54"};
    for (int c = 0; c < 5; ++c) {
        QLabel* h = b.label(content, headings[c]);
        h->setAlignment(Qt::AlignCenter);
        h->setWordWrap(c < 2);
        grid->addWidget(h, 0, ColReactionTime + c, Qt::AlignBottom | Qt::AlignHCenter);
    }
    // The two spin columns carry long wrapped headings; give them room for a word or two.
    const int headingWidth =
        content->fontMetrics().horizontalAdvance(QStringLiteral("Blokada wej"));
    grid->setColumnMinimumWidth(ColReactionTime, headingWidth);
    grid->setColumnMinimumWidth(ColBlockTime, headingWidth);
    for (const char* name : {"Label26", "Label27"})
        keepUnitWhole(findControl<QLabel>(content, name));

    const char* rowLabels[] = {"Label8",  "Label9",  "Label10", "Label11",
                               "Label12", "Label13", "Label14", "Label23"};
    for (int n = 1; n <= 8; ++n) {
        const int row = 1 + (n - 1) * 3;
        const QString rowText = QString::fromUtf8(edition_.inputRowLabelPrefix) + num(n) +
                                QString::fromUtf8(edition_.inputRowLabelSuffix);
        grid->addWidget(b.labelText(content, rowLabels[n - 1], rowText), row, ColLabel, 2, 1);
        grid->addWidget(b.spin(content, "SEtimerPod" + num(n)), row, ColReactionTime, 2, 1,
                        Qt::AlignCenter);
        grid->addWidget(b.spin(content, "SEtimerTorBuf" + num(n)), row, ColBlockTime, 2, 1,
                        Qt::AlignCenter);
        for (int r = 1; r <= 2; ++r) {
            const QString suffix = "We" + num(n) + "Re" + num(r);
            grid->addWidget(b.button(content, "BB_ConfigNumer" + suffix,
                                     QString::fromUtf8(r == 1 ? edition_.reactionOnButton
                                                              : edition_.reactionOffButton)),
                            row + r - 1, ColReaction);
            grid->addWidget(b.button(content, "BBConfigWork" + suffix,
                                     QString::fromUtf8(r == 1 ? edition_.notifyOnButton
                                                              : edition_.notifyOffButton)),
                            row + r - 1, ColNotify);
            Edit* text = b.edit(content, "ETSMS_We" + num(n) + "_Re" + num(r));
            widthForChars(text, 12);
            grid->addWidget(text, row + r - 1, ColText);
        }
        if (n < 8)
            grid->addWidget(b.bevel(content, "Bevel" + num(n + 3)), row + 2, 0, 1, 6);
    }
    grid->setColumnStretch(ColText, 1);
    grid->setRowStretch(grid->rowCount(), 1);
}

// ---- Tab "Wejścia specjalne" ------------------------------------------------------------------

void TGlownaF::buildTabSpecialInputs(QWidget* page) {
    Builder b(*this);
    // The buttons stand directly on the page: the dialogs tell these inputs by that parent.
    auto* grid = new QGridLayout(page);
    enum { ColLabel, ColReaction, ColNotify, ColText };
    grid->addWidget(b.label(page, "Label59"), 0, ColReaction, Qt::AlignCenter);
    grid->addWidget(b.label(page, "Label61"), 0, ColNotify, Qt::AlignCenter);
    grid->addWidget(b.label(page, "Label56"), 0, ColText, Qt::AlignCenter);

    const struct {
        const char* label;
        int index;
    } rows[] = {{"Label16", kSpecialSabotageIndex}, {"Label18", kSpecialBlockingIndex}};
    int row = 1;
    for (const auto& r : rows) {
        if (row > 1)
            grid->addWidget(b.bevel(page, "Bevel11"), row++, 0, 1, 4);
        grid->addWidget(b.label(page, r.label), row, ColLabel, 2, 1);
        for (int j = 1; j <= 2; ++j) {
            const QString suffix = "We" + num(r.index) + "Re" + num(j);
            grid->addWidget(b.button(page, "BB_ConfigNumerSpec" + suffix,
                                     caption(("BB_ConfigNumerSpec" + suffix).toLatin1())),
                            row + j - 1, ColReaction);
            grid->addWidget(b.button(page, "BBConfigWorkSpec" + suffix,
                                     caption(("BBConfigWorkSpec" + suffix).toLatin1())),
                            row + j - 1, ColNotify);
            grid->addWidget(b.edit(page, "ETSpecSMS_We" + num(r.index) + "_Re" + num(j)),
                            row + j - 1, ColText);
        }
        row += 2;
    }
    grid->setColumnStretch(ColText, 1);
    grid->setRowStretch(row, 1);

    // Texts of the two special inputs without controls: never shown, but carried through
    // every load and store.
    for (int k : {4, 6})
        for (int j = 1; j <= 2; ++j)
            b.edit(page, "ETSpecSMS_We" + num(k) + "_Re" + num(j))->setVisible(false);
}

// ---- Tab "Wyjścia" ----------------------------------------------------------------------------

void TGlownaF::buildTabOutputs(QWidget* page) {
    Builder b(*this);
    const struct {
        const char* group;
        const char* smsFlag;
        const char* onLabel;
        const char* offLabel;
        const char* timeFlag;
        const char* timeLabel;
        const char* unitLabel;
    } outputs[] = {
        {"GroupBox4", "ChBFlags_0", "Label43", "Label45", "ChBFlags_2", "Label24", "Label47"},
        {"GroupBox5", "ChBFlags_1", "Label44", "Label46", "ChBFlags_3", "Label25", "Label48"},
    };
    auto* column = new QVBoxLayout(page);
    auto* pair = new QHBoxLayout;
    for (int n = 1; n <= 2; ++n) {
        const auto& o = outputs[n - 1];
        QGroupBox* g = b.group(page, o.group);
        auto* gl = new QGridLayout(g);
        gl->addWidget(b.check(g, o.smsFlag), 0, 0, 1, 4);
        gl->addWidget(b.label(g, o.onLabel), 1, 0);
        Edit* on = b.edit(g, "EZalWy" + num(n));
        widthForChars(on, 3);
        gl->addWidget(on, 1, 1, Qt::AlignLeft);
        gl->addWidget(b.label(g, o.offLabel), 2, 0);
        Edit* off = b.edit(g, "EwylWy" + num(n));
        widthForChars(off, 3);
        gl->addWidget(off, 2, 1, Qt::AlignLeft);
        gl->addWidget(b.check(g, o.timeFlag), 3, 0, 1, 4);
        gl->addWidget(b.label(g, o.timeLabel), 4, 0);
        auto* time = new QHBoxLayout;
        time->addWidget(b.spin(g, "SEWy_offTimer" + num(n)));
        time->addWidget(b.label(g, o.unitLabel));
        time->addStretch(1);
        gl->addLayout(time, 4, 1, 1, 3);
        gl->setColumnStretch(3, 1);
        pair->addWidget(g);
    }
    column->addLayout(pair);

    // Confirmation of the outputs' reactions: the buttons stand directly in GroupBox11, by
    // which the notification dialog tells them from the input buttons.
    QGroupBox* g11 = b.group(page, "GroupBox11");
    auto* grid = new QGridLayout(g11);
    grid->addWidget(b.label(g11, "Label58"), 0, 1, Qt::AlignCenter);
    grid->addWidget(b.label(g11, "Label57"), 0, 2, Qt::AlignCenter);
    const char* rowLabels[] = {"Label20", "Label19"};
    for (int k = 1; k <= 2; ++k) {
        const int row = 1 + (k - 1) * 2;
        grid->addWidget(b.label(g11, rowLabels[k - 1]), row, 0, 2, 1);
        for (int j = 1; j <= 2; ++j) {
            const QString name = "BBConfigWorkSpecWe" + num(k) + "Re" + num(j);
            grid->addWidget(b.button(g11, name, caption(name.toLatin1())), row + j - 1, 1);
            grid->addWidget(b.edit(g11, "ETSpecSMS_We" + num(k) + "_Re" + num(j)), row + j - 1, 2);
        }
    }
    grid->setColumnStretch(2, 1);
    column->addWidget(g11);
    column->addStretch(1);
}

// ---- Wiring -----------------------------------------------------------------------------------

void TGlownaF::wireHandlers() {
    auto onClick = [this](QPushButton* button, ClickHandler handler) {
        connect(button, &QPushButton::clicked, this,
                [this, button, handler] { guarded([&] { (this->*handler)(button); }); });
    };
    // A check box's click event is every change of its state, the program's changes included.
    auto onToggle = [this](const QString& name, ClickHandler handler) {
        auto* box = findControl<QCheckBox>(this, name);
        connect(box, &QCheckBox::toggled, this,
                [this, box, handler] { guarded([&] { (this->*handler)(box); }); });
    };
    // The rule is known before the hook runs, so that the click that left the field waits for it.
    auto onExit = [this](const char* name, ClickHandler handler, bool (*refused)(const QString&)) {
        auto* e = findControl<Edit>(this, name);
        connect(e, &Edit::exited, this,
                [this, e, handler] { guarded([&] { (this->*handler)(e); }); });
        e->exitRefused = [e, refused] { return refused(e->text()); };
    };
    using KeyHandler = void (TGlownaF::*)(QObject*, QChar&);
    auto onKey = [this](const char* name, KeyHandler handler) {
        auto* e = findControl<Edit>(this, name);
        e->keyPress = [this, e, handler](QChar& key) {
            guarded([&] { (this->*handler)(e, key); });
        };
    };

    // Top strip and timer
    onClick(Bprogramuj, &TGlownaF::BprogramujClick);
    onClick(BBload, &TGlownaF::BBloadClick);
    if (Bodswierz)
        onClick(Bodswierz, &TGlownaF::BodswierzClick);
    // Adapters come and go: the list is read again each time it is opened.
    refreshPortListWhenOpened(*CBcom, services_);
    connect(Timer1, &QTimer::timeout, this, [this] { guarded([&] { Timer1Timer(Timer1); }); });

    // Field rules
    onKey("EPin", &TGlownaF::EPinKeyPress);
    onKey("Enruser1", &TGlownaF::Enruser1KeyPress);
    onExit("EPin", &TGlownaF::EPinExit, pinExitRefused);
    onExit("EPINMOD", &TGlownaF::EPinExit, pinExitRefused);
    for (const char* code : {"EZalWy1", "EwylWy1", "EZalWy2", "EwylWy2"})
        onExit(code, &TGlownaF::EZalWy1Exit, codeExitRefused);
    auto* centre = findControl<ComboBox>(this, "CBcentrum");
    connect(centre, &ComboBox::userChanged, this,
            [this, centre] { guarded([&] { CBcentrumChange(centre); }); });

    const ClickHandler clipKnown[] = {
        &TGlownaF::ChbClipVerif0Click, &TGlownaF::ChbClipVerif1Click, &TGlownaF::ChbClipVerif2Click,
        &TGlownaF::ChbClipVerif3Click, &TGlownaF::ChbClipVerif4Click, &TGlownaF::ChbClipVerif5Click,
    };
    const ClickHandler clipUnknown[] = {
        &TGlownaF::ChBClipNotVerif0Click, &TGlownaF::ChBClipNotVerif1Click,
        &TGlownaF::ChBClipNotVerif2Click, &TGlownaF::ChBClipNotVerif3Click,
        &TGlownaF::ChBClipNotVerif4Click, &TGlownaF::ChBClipNotVerif5Click,
    };
    const ClickHandler flags[] = {
        &TGlownaF::ChBFlags_0Click, &TGlownaF::ChBFlags_1Click, &TGlownaF::ChBFlags_2Click,
        &TGlownaF::ChBFlags_3Click, &TGlownaF::ChBFlags_4Click, &TGlownaF::ChBFlags_5Click,
    };
    for (int i = 0; i < 6; ++i) {
        onToggle("ChbClipVerif" + num(i), clipKnown[i]);
        onToggle("ChBClipNotVerif" + num(i), clipUnknown[i]);
        onToggle("ChBFlags_" + num(i), flags[i]);
    }

    // Dialog openers
    for (int n = 1; n <= 8; ++n)
        for (int r = 1; r <= 2; ++r) {
            const QString suffix = "We" + num(n) + "Re" + num(r);
            onClick(findControl<QPushButton>(this, "BB_ConfigNumer" + suffix),
                    &TGlownaF::BB_ConfigNumerWe1Re1Click);
            onClick(findControl<QPushButton>(this, "BBConfigWork" + suffix),
                    &TGlownaF::BBConfigWorkWe1Re1Click);
        }
    for (int k : {1, 2, 3, 5})
        for (int r = 1; r <= 2; ++r) {
            const QString suffix = "We" + num(k) + "Re" + num(r);
            if (k == kSpecialSabotageIndex || k == kSpecialBlockingIndex)
                onClick(findControl<QPushButton>(this, "BB_ConfigNumerSpec" + suffix),
                        &TGlownaF::BB_ConfigNumerSpecWe1Re1Click);
            onClick(findControl<QPushButton>(this, "BBConfigWorkSpec" + suffix),
                    &TGlownaF::BBConfigWorkSpecWe1Re1Click);
        }
}

} // namespace zentaro
