#include "editor/widgets.h"

#include "settings/cp1250.h"
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace zentaro {

namespace {

QObject* findIn(const QObject* parent, const QString& name) {
    for (QObject* child : parent->children()) {
        // A dialog owned by a form is a form of its own, with its own controls.
        if (qobject_cast<QDialog*>(child) != nullptr)
            continue;
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
        if (QObject* found = findIn(child, name))
            return found;
    }
    return nullptr;
}

// Every named object findIn can reach, in the order it searches.
void collectNames(const QObject* parent, QHash<QString, QPointer<QObject>>& names) {
    for (QObject* child : parent->children()) {
        if (qobject_cast<QDialog*>(child) != nullptr)
            continue;
        if (const QString name = child->objectName(); !name.isEmpty()) {
            const QString key = name.toCaseFolded();
            if (!names.contains(key))
                names.insert(key, child);
        }
        collectNames(child, names);
    }
}

constexpr char kIndexProperty[] = "_zentaro_control_index";

bool isHelperName(const QString& name) {
    return name.isEmpty() || name.startsWith("qt_");
}

int exitHookDepth = 0;

// The accessible side of ComboBox: named by purpose, valued by its text; its children are the
// drop-down list and, when editable, the edit, as Qt's own combo boxes have them.
class ComboBoxAccessible : public QAccessibleWidget {
public:
    explicit ComboBoxAccessible(QComboBox* combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return value();
        // The accessible name, or else the buddy label's text (or the group's title).
        const QString own = QAccessibleWidget::text(t);
        return own.isEmpty() && t == QAccessible::Name ? value() : own;
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = combo()->view()->isVisible();
        s.editable = combo()->isEditable();
        return s;
    }
    int childCount() const override { return combo()->isEditable() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1 && combo()->isEditable())
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child->object() == combo()->view())
            return 0;
        if (combo()->isEditable() && child->object() == combo()->lineEdit())
            return 1;
        return -1;
    }
    // The combo box takes the focus for its edit, which is where the caret is.
    QAccessibleInterface* focusChild() const override {
        return combo()->isEditable() ? child(1) : nullptr;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override {
        if (action != showMenuAction() && action != pressAction())
            return;
        if (combo()->view()->isVisible())
            combo()->hidePopup();
        else
            combo()->showPopup();
    }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
    QString value() const {
        return combo()->isEditable() ? combo()->lineEdit()->text() : combo()->currentText();
    }
};

QAccessibleInterface* comboBoxAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(ComboBox::staticMetaObject.className()))
        if (auto* combo = qobject_cast<ComboBox*>(object))
            return new ComboBoxAccessible(combo);
    return nullptr;
}

// The code point at `i` of `text` and how many UTF-16 units it takes.
char32_t codePointAt(QStringView text, qsizetype i, qsizetype& units) {
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        units = 2;
        return QChar::surrogateToUcs4(text[i], text[i + 1]);
    }
    units = 1;
    return text[i].unicode();
}

bool storable(char32_t c) {
    return cp1250FromUnicode(c).has_value();
}

// What a memo's document holds between its lines and around its frame: the line breaks that
// typedText gives as "\n".
bool memoLineBreak(char32_t c) {
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == 0xFDD0 ||
           c == 0xFDD1;
}

// Removes from `text` the characters the settings cannot store and gives them, each once;
// `cursor`, a position in `text`, moves with the text before it.
QString dropUnstorable(QString& text, int& cursor) {
    QString kept;
    QString leftOut;
    int newCursor = cursor;
    for (qsizetype i = 0, units = 1; i < text.size(); i += units) {
        const char32_t c = codePointAt(text, i, units);
        const QStringView piece = QStringView(text).mid(i, units);
        if (storable(c)) {
            kept += piece;
            continue;
        }
        if (!leftOut.contains(piece))
            leftOut += piece;
        if (i < cursor)
            newCursor -= int(qMin<qsizetype>(units, cursor - i));
    }
    if (!leftOut.isEmpty()) {
        text = kept;
        cursor = newCursor;
    }
    return leftOut;
}

// The distinct characters, blank-separated, as the user is told about them.
QString listed(const QString& characters) {
    QStringList each;
    for (qsizetype i = 0, units = 1; i < characters.size(); i += units) {
        codePointAt(characters, i, units);
        each << characters.mid(i, units);
    }
    return each.join(QLatin1Char(' '));
}

// While it lives, the clicks and keys on their way to any widget are dropped.
class InputHold : public QObject {
public:
    InputHold() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputHold() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return receiver->isWidgetType();
        default:
            return false;
        }
    }
};

} // namespace

bool storableText(QStringView text) {
    for (qsizetype i = 0, units = 1; i < text.size(); i += units)
        if (!storable(codePointAt(text, i, units)))
            return false;
    return true;
}

QObject* findControl(const QObject* root, const QString& name) {
    if (root == nullptr)
        return nullptr;
    if (root->objectName().compare(name, Qt::CaseInsensitive) == 0)
        return const_cast<QObject*>(root);
    if (ControlIndex* index = ControlIndex::of(root))
        return index->find(name);
    return findIn(root, name);
}

ControlIndex::ControlIndex(QObject* root) : root_(root) {
    collectNames(root_, byName_);
    root_->setProperty(kIndexProperty, QVariant::fromValue(static_cast<void*>(this)));
}

ControlIndex::~ControlIndex() {
    root_->setProperty(kIndexProperty, QVariant());
}

ControlIndex* ControlIndex::of(const QObject* root) {
    const QVariant index = root->property(kIndexProperty);
    return index.isValid() ? static_cast<ControlIndex*>(index.value<void*>()) : nullptr;
}

QObject* ControlIndex::find(const QString& name) {
    const QString key = name.toCaseFolded();
    if (const auto it = byName_.constFind(key); it != byName_.cend() && stillFinds(*it, name))
        return *it;
    QObject* found = findIn(root_, name);
    if (found != nullptr)
        byName_.insert(key, found);
    return found;
}

// Whether findIn would still reach `object` under the name: it lives, bears the name and sits
// under the root without a dialog on the way.
bool ControlIndex::stillFinds(const QObject* object, const QString& name) const {
    if (object == nullptr || object->objectName().compare(name, Qt::CaseInsensitive) != 0)
        return false;
    for (const QObject* o = object; o != root_; o = o->parent())
        if (o == nullptr || qobject_cast<const QDialog*>(o) != nullptr)
            return false;
    return true;
}

QWidget* parentControl(const QWidget* w) {
    for (QWidget* p = w ? w->parentWidget() : nullptr; p != nullptr; p = p->parentWidget())
        if (!isHelperName(p->objectName()))
            return p;
    return nullptr;
}

void setBusyCursor(bool busy) {
    if (busy) {
        if (QApplication::overrideCursor() == nullptr)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::changeOverrideCursor(Qt::WaitCursor);
        return;
    }
    while (QApplication::overrideCursor() != nullptr)
        QApplication::restoreOverrideCursor();
}

void focusBack(QWidget* w) {
    if (w == nullptr)
        return;
    // Walk up and make each enclosing tab page the current one.
    for (QWidget *child = w, *p = w->parentWidget(); p != nullptr;
         child = p, p = p->parentWidget()) {
        if (auto* stack = qobject_cast<QStackedWidget*>(p))
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                tabs->setCurrentWidget(child);
    }
    w->setFocus(Qt::OtherFocusReason);
}

ExitHookScope::ExitHookScope() {
    ++exitHookDepth;
}
ExitHookScope::~ExitHookScope() {
    --exitHookDepth;
}
bool ExitHookScope::active() {
    return exitHookDepth > 0;
}

// ---------------------------------------------------------------------------------------------

Edit::Edit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this] {
        // The routes that bypass textEdited: the accessibility interface and the program.
        textSet();
        // For a user's change textEdited comes first, so `before_` still holds the text from
        // before it there. The text is read afresh: the argument may be stale when the
        // textEdited handler has just cut the text.
        before_ = text();
    });
    connect(this, &QLineEdit::textEdited, this, &Edit::userEdited);
}

Edit::~Edit() = default;

void Edit::setTypingLimit(int characters) {
    limit_ = characters > 0 ? characters : 0;
}

void Edit::userEdited(const QString& edited) {
    QString text = edited;
    int cursor = cursorPosition();
    const QString leftOut = dropUnstorable(text, cursor);
    if (limit_ > 0 && text.size() > limit_ && text.size() > before_.size()) {
        // The user added characters beyond the limit: keep as many of the new ones as fit.
        // The added characters end at the cursor.
        const qsizetype added = text.size() - before_.size();
        const qsizetype room = qMax<qsizetype>(0, limit_ - before_.size());
        const qsizetype drop = added - qMin(added, room);
        text.remove(cursor - drop, drop);
        cursor -= int(drop);
    }
    if (text != edited) {
        const QSignalBlocker block(this); // the result is still the user's edit, reported once
        setText(text);
        setCursorPosition(cursor);
        before_ = text;
    }
    if (!leftOut.isEmpty())
        emit charactersLeftOut(listed(leftOut));
}

void Edit::textSet() {
    QString kept = text();
    int cursor = cursorPosition();
    const QString leftOut = dropUnstorable(kept, cursor);
    if (leftOut.isEmpty())
        return;
    setText(kept); // runs this again, on a text that is all storable
    setCursorPosition(cursor);
    emit charactersLeftOut(listed(leftOut));
}

void Edit::keyPressEvent(QKeyEvent* event) {
    QString typed = event->text();
    // Left out as from a pasted text, and said so.
    int unused = 0;
    if (const QString leftOut = dropUnstorable(typed, unused); !leftOut.isEmpty()) {
        event->accept();
        emit charactersLeftOut(listed(leftOut));
        return;
    }
    // Delete is an editing key like the arrows, not a typed character, even where the platform
    // gives it the text 127: the key filters must not swallow it.
    const bool isChar = typed.size() == 1 && typed.at(0) != QChar(0x7F) &&
                        event->key() != Qt::Key_Delete &&
                        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (isChar && keyPress) {
        QChar key = typed.at(0);
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            key = QChar(13);
        keyPress(key);
        if (key.isNull()) {
            event->accept();
            return;
        }
        if (key != typed.at(0) && key.unicode() >= 32) {
            insert(QString(key));
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void Edit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // The focus has not gone to another control of the window: another window, a menu, or
    // the menu bar reached by Alt (from which Escape or a chosen entry brings it back here).
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
        reason == Qt::MenuBarFocusReason)
        return;
    if (ExitHookScope::active())
        return;
    // The click or key that moved the focus must not act when the hook will refuse the text:
    // it arrives before the hook runs when press and release come together.
    if (exitRefused && exitRefused())
        hold_ = std::make_unique<InputHold>();
    // Run the hook once the focus has arrived at its new place, so that a message box or a
    // focus change made by the hook does not cut into the change still in progress.
    QMetaObject::invokeMethod(
        this,
        [this] {
            hold_.reset(); // the hook's message box takes input again
            const ExitHookScope scope;
            emit exited();
        },
        Qt::QueuedConnection);
}

QString WrappedCheckBox::shownText() const {
    const QString caption = text();
    const qsizetype middle = caption.size() / 2;
    qsizetype best = -1;
    for (qsizetype i = 0; i < caption.size(); ++i)
        if (caption.at(i) == ' ' && (best < 0 || qAbs(i - middle) < qAbs(best - middle)))
            best = i;
    QString shown = caption;
    if (best >= 0)
        shown[best] = '\n';
    return shown;
}

QSize WrappedCheckBox::sizeHint() const {
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, shownText());
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, &opt, this);
    const int spacing = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &opt, this);
    const int indicatorHeight = style()->pixelMetric(QStyle::PM_IndicatorHeight, &opt, this);
    const QSize contents(indicator + spacing + text.width(), qMax(indicatorHeight, text.height()));
    return style()->sizeFromContents(QStyle::CT_CheckBox, &opt, contents, this);
}

void WrappedCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text = shownText();
    painter.drawControl(QStyle::CE_CheckBox, opt);
}

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The routes that bypass the memo's own input handlers: the accessibility interface
    // (which sets or inserts text through the document) and the program.
    connect(this, &QPlainTextEdit::textChanged, this, &Memo::textSet);
}

void Memo::textSet() {
    if (filtering_)
        return;
    const QString raw = document()->toRawText();
    QString leftOut;
    QList<std::pair<qsizetype, qsizetype>> pieces; // position and length, last first
    for (qsizetype i = 0, units = 1; i < raw.size(); i += units) {
        const char32_t c = codePointAt(raw, i, units);
        if (storable(c) || memoLineBreak(c))
            continue;
        pieces.prepend({i, units});
        const QStringView piece = QStringView(raw).mid(i, units);
        if (!leftOut.contains(piece))
            leftOut += piece;
    }
    if (pieces.isEmpty())
        return;
    filtering_ = true;
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    for (const auto& [at, length] : pieces) {
        cursor.setPosition(int(at));
        cursor.setPosition(int(at + length), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.endEditBlock();
    filtering_ = false;
    emit charactersLeftOut(listed(leftOut));
}

void Memo::setStoredText(const QString& text, const std::string& bytes) {
    setPlainText(text);
    storedShown_ = typedText();
    stored_ = bytes;
}

std::optional<std::string> Memo::storedBytes() const {
    if (stored_ && typedText() == storedShown_)
        return stored_;
    return std::nullopt;
}

QString Memo::typedText() const {
    QString text = document()->toRawText();
    for (QChar& c : text) {
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xFDD0: // beginning and end of a frame
        case 0xFDD1:
            c = u'\n';
            break;
        default:
            break;
        }
    }
    return text;
}

void Memo::keyPressEvent(QKeyEvent* event) {
    QString typed = event->text();
    int unused = 0;
    if (const QString leftOut = dropUnstorable(typed, unused); !leftOut.isEmpty()) {
        event->accept();
        emit charactersLeftOut(listed(leftOut));
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void Memo::inputMethodEvent(QInputMethodEvent* event) {
    QString commit = event->commitString();
    int unused = 0;
    const QString leftOut = dropUnstorable(commit, unused);
    if (leftOut.isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent kept(event->preeditString(), event->attributes());
    kept.setCommitString(commit, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&kept);
    emit charactersLeftOut(listed(leftOut));
}

void Memo::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QString text = source->text();
    int unused = 0;
    const QString leftOut = dropUnstorable(text, unused);
    if (leftOut.isEmpty()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QMimeData kept;
    kept.setText(text);
    QPlainTextEdit::insertFromMimeData(&kept);
    emit charactersLeftOut(listed(leftOut));
}

// ---------------------------------------------------------------------------------------------

SpinEdit::SpinEdit(int min, int max, int maxLength, QWidget* parent) : QSpinBox(parent) {
    setRange(min, max);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    setAccelerated(true);
    if (maxLength > 0)
        lineEdit()->setMaxLength(maxLength); // holds numbers up to max, which always fit
}

int SpinEdit::readValue() const {
    bool ok = false;
    const int v = cleanText().trimmed().toInt(&ok);
    if (!ok)
        return minimum();
    return qBound(minimum(), v, maximum());
}

QValidator::State SpinEdit::validate(QString& input, int& pos) const {
    const QString digits = input.trimmed();
    const bool allDigits =
        !digits.isEmpty() &&
        std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!allDigits)
        return QSpinBox::validate(input, pos);
    const int value = digits.toInt();
    return value >= minimum() && value <= maximum() ? QValidator::Acceptable
                                                    : QValidator::Intermediate;
}

void SpinEdit::focusOutEvent(QFocusEvent* event) {
    const int v = readValue();
    if (cleanText().trimmed() != QString::number(v))
        setValue(v);
    QSpinBox::focusOutEvent(event);
}

// ---------------------------------------------------------------------------------------------

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {
    static const bool accessible = [] {
        QAccessible::installFactory(comboBoxAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, &ComboBox::userChanged);
    connect(lineEdit(), &QLineEdit::textEdited, this, &ComboBox::userChanged);
}

void ComboBox::showPopup() {
    emit popupAboutToShow();
    QComboBox::showPopup();
}

WindowTimer::WindowTimer(QObject* parent) : QTimer(parent) {
    setTimerType(Qt::PreciseTimer);
}

void WindowTimer::setEnabled(bool on) {
    if (!on)
        stop();
    else if (!isActive())
        start();
}

} // namespace zentaro
