// The table between the fields library and the window's controls: every element of the
// settings is accounted for (a control, a dialog, or none on purpose), every control it names
// exists once with the kind it says, and every control on the tab pages that holds a value is
// some element's.
#include "edition/edition.h"
#include "editor/field_controls.h"
#include "editor/main_window.h"
#include "editor/widgets.h"
#include "recording_services.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <map>
#include <string>

using namespace zentaro;

Q_DECLARE_METATYPE(const zentaro::Edition*)

namespace {

struct Window {
    RecordingServices services;
    TGlownaF w;
    explicit Window(const Edition& e) : w(e, services) {}
};

// Every object of the window named `name`, ignoring case, outside the dialogs it owns.
int countNamed(const QObject* parent, const QString& name) {
    int count = 0;
    for (const QObject* child : parent->children()) {
        if (child->inherits("QDialog"))
            continue;
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            ++count;
        count += countNamed(child, name);
    }
    return count;
}

const char* classFor(ControlKind kind) {
    switch (kind) {
    case ControlKind::Edit:
    case ControlKind::HiddenEdit:
        return "zentaro::Edit";
    case ControlKind::Spin:
        return "zentaro::SpinEdit";
    case ControlKind::Boxes:
    case ControlKind::Bit0Box:
        return "QCheckBox";
    case ControlKind::Memo:
        return "zentaro::Memo";
    case ControlKind::Presets:
        return "zentaro::ComboBox";
    case ControlKind::Dialog:
        return "QPushButton";
    case ControlKind::None:
        break;
    }
    return "";
}

} // namespace

class TestFieldControls : public QObject {
    Q_OBJECT
private slots:
    void everyElementAccountedFor();
    void controlsOfTheirKind_data();
    void controlsOfTheirKind();
    void everyValueControlHasAnElement_data();
    void everyValueControlHasAnElement();
};

// An element the table forgets (a field added to the library, an index left out of a row)
// fails here, as does a row whose field the library does not have.
void TestFieldControls::everyElementAccountedFor() {
    std::map<std::string, int> rows;
    for (const FieldControl& c : fieldControls())
        ++rows[c.element.name()];
    int elements = 0;
    for (const fields::FieldInfo& f : fields::allFields())
        for (int i = 1; i <= f.count[0]; ++i)
            for (int j = 1; j <= f.count[1]; ++j) {
                const std::string name = fields::FieldElement{&f, i, j}.name();
                QVERIFY2(rows.count(name) == 1, ("no control for " + name).c_str());
                ++elements;
            }
    QCOMPARE(int(rows.size()), elements);
    // The blocking input's second reaction also carries the exit-time option in bit 0.
    QCOMPARE(rows["specialReaction.5.2"], 2);
    QCOMPARE(rows["smsCentre"], 2);
}

void TestFieldControls::controlsOfTheirKind_data() {
    QTest::addColumn<const Edition*>("edition");
    QTest::newRow("pl") << &editionPl();
    QTest::newRow("en") << &editionEn();
    QTest::newRow("g3") << &editionG3();
}

void TestFieldControls::controlsOfTheirKind() {
    QFETCH(const Edition*, edition);
    Window win(*edition);
    for (const FieldControl& c : fieldControls()) {
        const QByteArray what =
            QByteArray::fromStdString(c.element.name()) + " → " + c.name.toLatin1();
        if (c.kind == ControlKind::None) {
            QVERIFY2(c.name.isEmpty(), what);
            continue;
        }
        QStringList names;
        if (c.kind == ControlKind::Boxes)
            for (int b = 0; b < c.bits; ++b)
                names << c.name + QString::number(b);
        else
            names << c.name;
        for (const QString& name : names) {
            QObject* control = findControl(&win.w, name);
            QVERIFY2(control, what + ": no such control");
            QCOMPARE(countNamed(&win.w, name), 1);
            QVERIFY2(control->inherits(classFor(c.kind)), what);
            if (c.kind != ControlKind::Dialog)
                QCOMPARE(fieldControlNamed(name), &c);
            auto* widget = qobject_cast<QWidget*>(control);
            QCOMPARE(widget->isHidden(),
                     c.kind == ControlKind::HiddenEdit || name.compare("ChBClipNotVerif7") == 0);
        }
    }
}

void TestFieldControls::everyValueControlHasAnElement_data() {
    controlsOfTheirKind_data();
}

// A control added to a tab page that holds a value must hold some element's, or the load and
// store steps cannot carry it.
void TestFieldControls::everyValueControlHasAnElement() {
    QFETCH(const Edition*, edition);
    Window win(*edition);
    auto* pages = findControl<QTabWidget>(&win.w, "PageControl2");
    QVERIFY(pages);
    int checked = 0;
    for (QWidget* w : pages->findChildren<QWidget*>()) {
        const bool holdsValue = w->inherits("zentaro::Edit") || w->inherits("zentaro::SpinEdit") ||
                                w->inherits("QCheckBox") || w->inherits("zentaro::Memo") ||
                                w->inherits("zentaro::ComboBox");
        if (!holdsValue)
            continue;
        QVERIFY2(fieldControlNamed(w->objectName()),
                 qPrintable(w->objectName() + " holds no element of the settings"));
        ++checked;
    }
    // And every control the table names stands on a tab page.
    int named = 0;
    for (const FieldControl& c : fieldControls())
        if (c.kind == ControlKind::Boxes)
            named += c.bits;
        else if (c.kind != ControlKind::None && c.kind != ControlKind::Dialog)
            ++named;
    QCOMPARE(checked, named);
}

QTEST_MAIN(TestFieldControls)
#include "tst_field_controls.moc"
