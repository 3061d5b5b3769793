// The reaction dialog: one reaction byte of an input shown as a set of check boxes.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

class QCheckBox;
class QPushButton;

namespace zentaro {
struct Edition;
}

// Which kind of input the edited reaction belongs to; it decides the title and which of the
// three boxes of bits 0 to 2 are shown.
enum class ReactionSource { Input, Sabotage, Blocking };

class TFconfigNumberWeRe : public QDialog {
    Q_OBJECT
public:
    explicit TFconfigNumberWeRe(const zentaro::Edition& edition, QWidget* parent = nullptr);

    // Title, captions and visibility of the variable boxes. `number` is the input (1 to 8)
    // for ReactionSource::Input and is not used otherwise; `reaction` is 1 or 2.
    void Prepare(ReactionSource source, int number, int reaction);

    // Sets every box from its bit, from bit 7 down to bit 0. Each change runs that box's rule
    // straight away, so the enabled states follow from the rules and from what the boxes
    // held before; the loader never sets them itself.
    void LoadByte(std::uint8_t value);

    // The byte the boxes stand for: 0x80 when "inactive" is ticked or nothing is, otherwise
    // the OR of the ticked boxes (hidden and disabled ones included).
    std::uint8_t ComposeByte() const;

    // The box of one bit (0 to 7).
    QCheckBox* BitBox(int bit) const { return m_bits[static_cast<std::size_t>(bit)]; }
    QPushButton* OkButton() const { return BitBtn1; }
    QPushButton* CancelButton() const { return BitBtn2; }

private:
    void ChBNoActivClick();
    void ChBONwy1INClick();
    void ChBOFFwy1InClick();
    void ChBonWy2InClick();
    void ChBOFFWY2iNClick();
    // The shared rule of the four output boxes: a ticked box greys and clears its partner.
    void OutputRule(QCheckBox* box, QCheckBox* partner);

    const zentaro::Edition& m_edition;

    QCheckBox* ChBNoActiv;
    QCheckBox* ChBTimeRaport;
    QCheckBox* ChBTimeOFFWy1;
    QCheckBox* ChBTimeOFFWy2;
    QCheckBox* ChBONwy1IN;
    QCheckBox* ChBOFFwy1In;
    QCheckBox* ChBonWy2In;
    QCheckBox* ChBOFFWY2iN;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    std::array<QCheckBox*, 8> m_bits{}; // indexed by bit

    // True while the "inactive" rule clears the output boxes, so that their own rules do not
    // re-enable each other in the middle of it.
    bool Updating = false;
};
