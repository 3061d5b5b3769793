// The settings of one module (SettingsRecord) and the installer's names and notes for its
// four users (UserNotesBlock).
//
// Both are fixed byte layouts: they are saved byte for byte in settings files, so every
// offset, width and reserved byte below is part of the file format. All numbers are single
// bytes (no byte order). Texts are raw Windows-1250 bytes and are never converted here;
// see cp1250.h for the conversion the user interface needs.
//
// Indices are 1-based, as on the window: input i = 1..8, reaction j = 1 (input switching
// on) or 2 (switching off), special index k = 1..6, user or output n. An index outside its
// range throws std::out_of_range.
#pragma once

#include "settings/short_string.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zentaro {

inline constexpr int kInputCount = 8;
inline constexpr int kReactionCount = 2;
inline constexpr int kSpecialCount = 6;
inline constexpr int kUserCount = 4;
inline constexpr int kOutputCount = 2;

// Special indices: outputs, the sabotage input, the blocking (on third-generation modules:
// arming) input, and two without controls on the window.
enum SpecialIndex : int {
    kSpecialOutput1 = 1,
    kSpecialOutput2 = 2,
    kSpecialSabotage = 3,
    kSpecialHidden4 = 4,
    kSpecialBlocking = 5,
    kSpecialHidden6 = 6,
};

// Bits of optionFlags (offset 12). Bits 6 and 7 are unused and stored as 0.
enum OptionFlag : std::uint8_t {
    kOptionOutput1BySms = 0x01,
    kOptionOutput2BySms = 0x02,
    kOptionOutput1OffTime = 0x04,
    kOptionOutput2OffTime = 0x08,
    kOptionPeriodicReport = 0x10,
    kOptionSmsProgramming = 0x20,
};

// Bit 7 of a reaction byte: the reaction does nothing.
inline constexpr std::uint8_t kReactionInactive = 0x80;

// The raw layout, offsets in the comments. Only single bytes and byte arrays, so there is
// no padding; the pragma keeps it that way on every compiler.
#pragma pack(push, 1)
struct SettingsLayout {
    std::uint8_t reactionTime[8];         //    0  0.1 s per input
    std::uint8_t outputOffTime[2];        //    8  seconds per output
    std::uint8_t callingTimer;            //   10
    std::uint8_t callTimer;               //   11
    std::uint8_t optionFlags;             //   12  OptionFlag bits
    std::uint8_t reserved13;              //   13
    std::uint8_t smsConfirmWait;          //   14
    std::uint8_t smsSendAttempts;         //   15
    std::uint8_t inputBlockTime[8];       //   16  10 s per input
    std::uint8_t reportInterval;          //   24  hours
    char outputOnCode[2][2];              //   25  two characters per output
    char outputOffCode[2][2];             //   29
    ShortString<4> smsAccessCode;         //   33
    std::uint8_t clipKnownActions;        //   38
    std::uint8_t clipUnknownActions;      //   39
    std::uint8_t reserved40;              //   40
    std::uint8_t inputReaction[8][2];     //   41  [input][reaction]
    std::uint8_t inputNotify[8][2];       //   57
    std::uint8_t specialReaction[6][2];   //   73  [special][reaction]
    std::uint8_t reserved85[4];           //   85
    std::uint8_t specialNotify[6][2];     //   89
    ShortString<7> simPin;                //  101
    ShortString<15> smsCentre;            //  109
    ShortString<15> userNumber[4];        //  125
    ShortString<36> inputSmsText[8][2];   //  189
    ShortString<36> specialSmsText[6][2]; //  781
    std::uint8_t exitTime;                // 1225
    std::uint8_t entryTime;               // 1226
    std::uint8_t sirenTime;               // 1227
};

struct UserNotesEntry {
    ShortString<30> userName; //   0
    ShortString<250> notes;   //  31, line breaks included
};

struct UserNotesLayout {
    UserNotesEntry user[4]; // user n at 282 * (n - 1)
};
#pragma pack(pop)

static_assert(sizeof(SettingsLayout) == 1228);
static_assert(offsetof(SettingsLayout, callingTimer) == 10);
static_assert(offsetof(SettingsLayout, reportInterval) == 24);
static_assert(offsetof(SettingsLayout, smsAccessCode) == 33);
static_assert(offsetof(SettingsLayout, inputReaction) == 41);
static_assert(offsetof(SettingsLayout, reserved85) == 85);
static_assert(offsetof(SettingsLayout, simPin) == 101);
static_assert(offsetof(SettingsLayout, userNumber) == 125);
static_assert(offsetof(SettingsLayout, inputSmsText) == 189);
static_assert(offsetof(SettingsLayout, specialSmsText) == 781);
static_assert(offsetof(SettingsLayout, exitTime) == 1225);
static_assert(sizeof(UserNotesEntry) == 282);
static_assert(offsetof(UserNotesEntry, notes) == 31);
static_assert(sizeof(UserNotesLayout) == 1128);

namespace detail {
// Maps a 1-based index to an array position, refusing anything outside 1..count.
inline std::size_t slot(int index, int count, const char* what) {
    if (index < 1 || index > count)
        throw std::out_of_range(std::string(what) +
                                " index out of range: " + std::to_string(index));
    return static_cast<std::size_t>(index - 1);
}

// Byte-level access shared by the two layouts: the settings file, the dialogs and the tests
// work on the bytes in layout order. `what` names the block in out-of-range errors.
std::size_t checkedOffset(std::size_t offset, std::size_t size, const char* what);

template <class Layout> class ByteBlock {
public:
    static constexpr std::size_t kSize = sizeof(Layout);

    std::span<std::uint8_t, kSize> bytes() {
        return std::span<std::uint8_t, kSize>(reinterpret_cast<std::uint8_t*>(&d_), kSize);
    }
    std::span<const std::uint8_t, kSize> bytes() const {
        return std::span<const std::uint8_t, kSize>(reinterpret_cast<const std::uint8_t*>(&d_),
                                                    kSize);
    }

    // The typed layout, for code that walks the fields in bulk (codec, tests).
    Layout& layout() { return d_; }
    const Layout& layout() const { return d_; }

protected:
    Layout d_{};
};
} // namespace detail

class SettingsRecord : public detail::ByteBlock<SettingsLayout> {
public:
    // A new record is all zero bytes, as the program's record is before the defaults.
    SettingsRecord() = default;

    std::uint8_t byteAt(std::size_t offset) const { return bytes()[checkOffset(offset)]; }
    void setByteAt(std::size_t offset, std::uint8_t v) { bytes()[checkOffset(offset)] = v; }

    bool operator==(const SettingsRecord& o) const;

    // Single bytes.
    std::uint8_t reactionTime(int i) const { return d_.reactionTime[in(i)]; }
    void setReactionTime(int i, std::uint8_t v) { d_.reactionTime[in(i)] = v; }
    std::uint8_t outputOffTime(int n) const { return d_.outputOffTime[out(n)]; }
    void setOutputOffTime(int n, std::uint8_t v) { d_.outputOffTime[out(n)] = v; }
    std::uint8_t callingTimer() const { return d_.callingTimer; }
    void setCallingTimer(std::uint8_t v) { d_.callingTimer = v; }
    std::uint8_t callTimer() const { return d_.callTimer; }
    void setCallTimer(std::uint8_t v) { d_.callTimer = v; }
    std::uint8_t optionFlags() const { return d_.optionFlags; }
    void setOptionFlags(std::uint8_t v) { d_.optionFlags = v; }
    std::uint8_t smsConfirmWait() const { return d_.smsConfirmWait; }
    void setSmsConfirmWait(std::uint8_t v) { d_.smsConfirmWait = v; }
    std::uint8_t smsSendAttempts() const { return d_.smsSendAttempts; }
    void setSmsSendAttempts(std::uint8_t v) { d_.smsSendAttempts = v; }
    std::uint8_t inputBlockTime(int i) const { return d_.inputBlockTime[in(i)]; }
    void setInputBlockTime(int i, std::uint8_t v) { d_.inputBlockTime[in(i)] = v; }
    std::uint8_t reportInterval() const { return d_.reportInterval; }
    void setReportInterval(std::uint8_t v) { d_.reportInterval = v; }
    std::uint8_t clipKnownActions() const { return d_.clipKnownActions; }
    void setClipKnownActions(std::uint8_t v) { d_.clipKnownActions = v; }
    std::uint8_t clipUnknownActions() const { return d_.clipUnknownActions; }
    void setClipUnknownActions(std::uint8_t v) { d_.clipUnknownActions = v; }
    std::uint8_t exitTime() const { return d_.exitTime; }
    void setExitTime(std::uint8_t v) { d_.exitTime = v; }
    std::uint8_t entryTime() const { return d_.entryTime; }
    void setEntryTime(std::uint8_t v) { d_.entryTime = v; }
    std::uint8_t sirenTime() const { return d_.sirenTime; }
    void setSirenTime(std::uint8_t v) { d_.sirenTime = v; }

    // Reaction and notification bytes.
    std::uint8_t inputReaction(int i, int j) const { return d_.inputReaction[in(i)][re(j)]; }
    void setInputReaction(int i, int j, std::uint8_t v) { d_.inputReaction[in(i)][re(j)] = v; }
    std::uint8_t inputNotify(int i, int j) const { return d_.inputNotify[in(i)][re(j)]; }
    void setInputNotify(int i, int j, std::uint8_t v) { d_.inputNotify[in(i)][re(j)] = v; }
    std::uint8_t specialReaction(int k, int j) const { return d_.specialReaction[sp(k)][re(j)]; }
    void setSpecialReaction(int k, int j, std::uint8_t v) { d_.specialReaction[sp(k)][re(j)] = v; }
    std::uint8_t specialNotify(int k, int j) const { return d_.specialNotify[sp(k)][re(j)]; }
    void setSpecialNotify(int k, int j, std::uint8_t v) { d_.specialNotify[sp(k)][re(j)] = v; }

    // Output control codes: always the two raw bytes (two zero bytes when empty). Setting
    // stores the first two bytes of `code`, filling missing ones with 0; deciding which
    // codes count as empty is the caller's business.
    std::string outputOnCode(int n) const { return std::string(d_.outputOnCode[out(n)], 2); }
    void setOutputOnCode(int n, std::string_view code) { setCode(d_.outputOnCode[out(n)], code); }
    std::string outputOffCode(int n) const { return std::string(d_.outputOffCode[out(n)], 2); }
    void setOutputOffCode(int n, std::string_view code) { setCode(d_.outputOffCode[out(n)], code); }

    // Short strings: the getters give the value (length bytes), the setters cut to the
    // capacity and leave the rest of the character area as it was.
    std::string smsAccessCode() const { return d_.smsAccessCode.value(); }
    void setSmsAccessCode(std::string_view v) { d_.smsAccessCode.assign(v); }
    std::string simPin() const { return d_.simPin.value(); }
    void setSimPin(std::string_view v) { d_.simPin.assign(v); }
    std::string smsCentre() const { return d_.smsCentre.value(); }
    void setSmsCentre(std::string_view v) { d_.smsCentre.assign(v); }
    std::string userNumber(int n) const { return d_.userNumber[user(n)].value(); }
    void setUserNumber(int n, std::string_view v) { d_.userNumber[user(n)].assign(v); }
    std::string inputSmsText(int i, int j) const { return d_.inputSmsText[in(i)][re(j)].value(); }
    void setInputSmsText(int i, int j, std::string_view v) {
        d_.inputSmsText[in(i)][re(j)].assign(v);
    }
    std::string specialSmsText(int k, int j) const {
        return d_.specialSmsText[sp(k)][re(j)].value();
    }
    void setSpecialSmsText(int k, int j, std::string_view v) {
        d_.specialSmsText[sp(k)][re(j)].assign(v);
    }

    // Reserved bytes: no meaning, but kept and saved like every other byte.
    std::uint8_t reserved13() const { return d_.reserved13; }
    std::uint8_t reserved40() const { return d_.reserved40; }
    std::uint8_t reserved85(int m) const { return d_.reserved85[detail::slot(m, 4, "reserved")]; }

private:
    static std::size_t in(int i) { return detail::slot(i, kInputCount, "input"); }
    static std::size_t re(int j) { return detail::slot(j, kReactionCount, "reaction"); }
    static std::size_t sp(int k) { return detail::slot(k, kSpecialCount, "special"); }
    static std::size_t user(int n) { return detail::slot(n, kUserCount, "user"); }
    static std::size_t out(int n) { return detail::slot(n, kOutputCount, "output"); }
    static std::size_t checkOffset(std::size_t offset);
    static void setCode(char (&dst)[2], std::string_view code) {
        dst[0] = code.size() > 0 ? code[0] : '\0';
        dst[1] = code.size() > 1 ? code[1] : '\0';
    }
};

static_assert(sizeof(SettingsRecord) == 1228);

class UserNotesBlock : public detail::ByteBlock<UserNotesLayout> {
public:
    // A new block is all zero bytes.
    UserNotesBlock() = default;

    std::uint8_t byteAt(std::size_t offset) const { return bytes()[checkOffset(offset)]; }
    void setByteAt(std::size_t offset, std::uint8_t v) { bytes()[checkOffset(offset)] = v; }

    bool operator==(const UserNotesBlock& o) const;

    // n = 1..4. Names hold up to 30 bytes, notes up to 250.
    std::string userName(int n) const { return d_.user[user(n)].userName.value(); }
    void setUserName(int n, std::string_view v) { d_.user[user(n)].userName.assign(v); }
    std::string userNotes(int n) const { return d_.user[user(n)].notes.value(); }
    void setUserNotes(int n, std::string_view v) { d_.user[user(n)].notes.assign(v); }

private:
    static std::size_t user(int n) { return detail::slot(n, kUserCount, "user"); }
    static std::size_t checkOffset(std::size_t offset);
};

static_assert(sizeof(UserNotesBlock) == 1128);

// Writes the factory defaults into `record`. Only the fields with a default are written:
// the SMS centre, the timers at offsets 8 to 15 and 24, the flag and reserved bytes keep
// their values (zero on a fresh record).
void LoadFactoryDefaults(SettingsRecord& record);

// The program's record and notes block. They start as all zero bytes and live until exit.
// Code that can work on any record (tests, the command-line tool) takes one by reference.
SettingsRecord& settingsRecord();
UserNotesBlock& userNotes();

} // namespace zentaro
