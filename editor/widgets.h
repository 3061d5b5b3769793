// Controls of the main window that behave the way the editor's rules expect, and the look-up
// of a control by name.
//
// Check boxes are plain QCheckBox: their `toggled` signal fires on every change of the checked
// state, by the user or by the program, and is the click event the rules are wired to.
#pragma once

#include <QChar>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QString>
#include <QStringView>
#include <QTimer>
#include <QValidator>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QObject;
class QWidget;

namespace zentaro {

// Finds the object named `name` among the descendants of `root` (root itself included),
// ignoring letter case. Hidden and disabled controls are found like the others; dialogs owned
// by `root` are forms of their own and are not searched.
QObject* findControl(const QObject* root, const QString& name);

template <typename T> T* findControl(const QObject* root, const QString& name) {
    return qobject_cast<T*>(findControl(root, name));
}

// A table of the named objects under a form, so that findControl on a form with hundreds of
// controls does not search them all for every name. While it lives, findControl(root, ...)
// looks names up in it; a name it lacks, or whose object has gone, has been renamed or has
// left the form since, is searched for as without the table, and the table learns the answer.
class ControlIndex {
public:
    explicit ControlIndex(QObject* root);
    ~ControlIndex();
    ControlIndex(const ControlIndex&) = delete;
    ControlIndex& operator=(const ControlIndex&) = delete;

    // The table findControl uses for `root`, if it has one.
    static ControlIndex* of(const QObject* root);
    QObject* find(const QString& name);

private:
    bool stillFinds(const QObject* object, const QString& name) const;

    QObject* root_;
    QHash<QString, QPointer<QObject>> byName_; // case-folded name: first object in search order
};

// The control that holds `w` on the form: its nearest named ancestor, skipping the helper
// widgets Qt puts in between (a scroll area's viewport and content widget, a tab widget's
// stack). For a button in ScrollBox1 this is ScrollBox1, for one on a tab page the page.
QWidget* parentControl(const QWidget* w);

// Sets the application-wide busy cursor on or off. The state is not counted: one call with
// `false` resets it whatever came before.
void setBusyCursor(bool busy);

// Puts the focus back into `w`, first bringing forward every tab page that holds it.
void focusBack(QWidget* w);

// Guards the exit hooks of the edits: while one runs (and shows its message box or moves the
// focus back), focus changes it causes do not start other exit hooks.
class ExitHookScope {
public:
    ExitHookScope();
    ~ExitHookScope();
    ExitHookScope(const ExitHookScope&) = delete;
    ExitHookScope& operator=(const ExitHookScope&) = delete;
    static bool active();
};

// True when every character of `text` has a place in Windows-1250, the code page of the
// settings' texts.
bool storableText(QStringView text);

// A single-line edit for a text of the settings.
// - The typing limit stops what the user types or pastes beyond that many characters, but,
//   unlike QLineEdit::setMaxLength, leaves text set by the program as it is (0: no limit).
// - Characters the settings cannot store (outside Windows-1250) are never taken, whatever
//   route the text comes by: typed, pasted, dropped, composed, or set through the
//   accessibility interface (screen readers, dictation) or by the program. They are left out
//   and reported by `charactersLeftOut`.
// - `keyPress` sees every typed character before it reaches the text, Enter (13) included;
//   setting the character to 0 swallows the key.
// - `exited` is emitted when the user moves the focus to another control of the window, once
//   the focus change has finished; not when another application, a message box, a menu or
//   the menu bar (Alt) takes the focus.
// - `exitRefused`, when set, tells at the moment the focus leaves whether the `exited` hook
//   will refuse the text. If so, the clicks and keys already on their way (the release of the
//   click that took the focus) are dropped until the hook has run, so a fast click acts no
//   more than a slow one, which the hook's message box stops.
class Edit : public QLineEdit {
    Q_OBJECT
public:
    explicit Edit(QWidget* parent = nullptr);
    ~Edit() override;

    void setTypingLimit(int characters);
    int typingLimit() const { return limit_; }

    std::function<void(QChar& key)> keyPress;
    std::function<bool()> exitRefused;

signals:
    void exited();
    // The distinct characters left out of a text the user pasted or dropped.
    void charactersLeftOut(const QString& characters);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void userEdited(const QString& text);
    void textSet();

    int limit_ = 0;
    QString before_;                // the text before the user's last change
    std::unique_ptr<QObject> hold_; // drops input while a refused exit waits for its hook
};

// A check box whose caption is shown broken onto two lines at the blank nearest its middle;
// text() stays the caption as given.
class WrappedCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString shownText() const;
};

// A multi-line plain-text edit (memo) for a text of the settings. Like Edit, it takes no
// character the settings cannot store, by whatever route it comes: such characters are left
// out and reported.
class Memo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit Memo(QWidget* parent = nullptr);

    // The text with "\n" between lines, as toPlainText() gives it but with every no-break
    // space kept as typed (toPlainText() makes them plain spaces).
    QString typedText() const;

    // Shows `text`, loaded from the settings' `bytes`. As long as the memo shows it unchanged,
    // `storedBytes` gives those bytes back, so that what the memo cannot show apart (a lone CR
    // or LF, each shown as a line break) is kept as it was stored.
    void setStoredText(const QString& text, const std::string& bytes);
    std::optional<std::string> storedBytes() const;

signals:
    void charactersLeftOut(const QString& characters);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void textSet();

    bool filtering_ = false;
    QString storedShown_; // the text as the memo showed it after setStoredText
    std::optional<std::string> stored_;
};

// An integer field with arrows. Values set by the program are brought into [min, max]; when
// the user leaves it, a text that is not a number becomes the minimum and a number beyond the
// limits the nearest limit. `readValue` gives the value the field stands for at any moment,
// also while the user is still typing.
class SpinEdit : public QSpinBox {
    Q_OBJECT
public:
    SpinEdit(int min, int max, int maxLength, QWidget* parent = nullptr);

    int readValue() const;

    // Any number of digits up to the typing limit is taken as typed, also one beyond the
    // limits: it is brought to the nearest limit when the field is left.
    QValidator::State validate(QString& input, int& pos) const override;

protected:
    void focusOutEvent(QFocusEvent* event) override;
};

// An editable combo box whose `userChanged` signal fires when the user picks an item or edits
// the text, never when the program sets the selection or the text.
//
// Screen readers announce it by its accessible name, or else by its buddy label, on every
// platform; its text is its value. (Qt on Linux would announce the text as the name, so a
// list of ports would say "/dev/ttyS0" rather than what it is for.)
class ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);

    void showPopup() override;

signals:
    void userChanged();
    // The drop-down is about to open: the moment to bring its items up to date.
    void popupAboutToShow();
};

// The window timer: `setEnabled(true)` starts it only when it is not running, so enabling a
// running timer keeps its count; a restart needs setEnabled(false) first.
class WindowTimer : public QTimer {
    Q_OBJECT
public:
    explicit WindowTimer(QObject* parent = nullptr);

    void setEnabled(bool on);
    bool enabled() const { return isActive(); }
};

} // namespace zentaro
