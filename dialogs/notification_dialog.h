// The notification dialog: one notification byte as an SMS and a CLIP box per user.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

class QCheckBox;
class QLabel;
class QPushButton;

namespace zentaro {
struct Edition;
}

// What the edited notification byte belongs to; it decides the title and whether the CLIP
// column is shown (outputs confirm by SMS only).
enum class NotifySource { Input, Sabotage, Blocking, Output1, Output2 };

class TFConfigWorkWeRe : public QDialog {
    Q_OBJECT
public:
    static constexpr int kUsers = 4;

    explicit TFConfigWorkWeRe(const zentaro::Edition& edition, QWidget* parent = nullptr);

    // Title and CLIP column. `number` is the input (1 to 8) for NotifySource::Input and is
    // not used otherwise; `reaction` is 1 or 2.
    void Prepare(NotifySource source, int number, int reaction);

    // User n's SMS box from bit 2(n-1), the CLIP box from bit 2(n-1)+1.
    void LoadByte(std::uint8_t value);

    // Row labels from the users' names ("user n" for an empty name); rows of users without a
    // telephone number are greyed and cleared. Run after LoadByte.
    void SetUsers(const std::array<QString, kUsers>& names,
                  const std::array<QString, kUsers>& numbers);

    // The OR of the ticked boxes, hidden and disabled ones included; 0x00 is a valid answer.
    std::uint8_t ComposeByte() const;

    QCheckBox* SmsBox(int user) const { return m_sms[static_cast<std::size_t>(user - 1)]; }
    QCheckBox* ClipBox(int user) const { return m_clip[static_cast<std::size_t>(user - 1)]; }
    QLabel* UserLabel(int user) const { return m_labels[static_cast<std::size_t>(user - 1)]; }
    QLabel* ClipHeading() const { return m_clipHeading; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

private:
    void SetClipColumnVisible(bool visible);
    // The names screen readers announce for a row's boxes: the user, the name typed for them
    // (if any) and the column, e.g. "Użytkownik 2, SMS".
    void NameRow(int user, const QString& name);

    const zentaro::Edition& m_edition;
    std::array<QLabel*, kUsers> m_labels{};
    std::array<QCheckBox*, kUsers> m_sms{};
    std::array<QCheckBox*, kUsers> m_clip{};
    QLabel* m_smsHeading = nullptr;
    QLabel* m_clipHeading = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
