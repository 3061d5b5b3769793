/*
 * Describes every setting as a list of ViewLine records in the configuration window's layout, tab
 * by tab and group by group, with captions from the edition, and renders settings through that
 * list. viewLines alone fixes the order, captions and Place of the lines. renderValue gives the
 * tool's text (hex bytes, bit names, quoted strings), while displayValue gives the words the
 * window's dialogs show. showText prints a whole set of settings. viewDifferences and diffLines
 * compare two sets line by line, and diffLines then lists, with full JSON values, each differing
 * element that no line showed as changed.
 */
#include "fields/settings_view.h"

#include "fields/element_json.h"
#include "settings/cp1250.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

namespace zentaro::fields {

namespace {

// The SMS-centre presets of the window's choice list; their names are the same in every
// edition.
const std::pair<const char*, const char*> kSmsCentrePresets[] = {
    {"PLUS", "+48601000310"},
    {"ERA", "+48602951111"},
    {"IDEA", "+48501200777"},
};
// Shown as the preset's name when the SMS centre matches none of the presets.
constexpr const char* kOtherSmsCentre = "inne";

std::string n(int v) {
    return std::to_string(v);
}

std::string trimRight(std::string s) {
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// A caption of the edition; an edition table that lacks it shows the control's name.
std::string cap(const Edition& ed, const std::string& control) {
    const char* text = ed.caption(control);
    return text ? text : control;
}

// Used where a missing caption has a sensible default, such as the "[s]" unit.
std::string capOr(const Edition& ed, const std::string& control, const char* fallback) {
    const char* text = ed.caption(control);
    return text ? text : fallback;
}

// Indexes default to 1 for fields that have a single element.
FieldElement el(const char* field, int i = 1, int j = 1) {
    return {findField(field), i, j};
}

// Holds the current tab, group and place, so each add stamps them on its line. tab() clears the
// group so none carries into the next tab; place persists across tabs until changed.
class Builder {
public:
    explicit Builder(std::vector<ViewLine>& out) : out_(out) {}
    void tab(std::string t) { tab_ = std::move(t), group_.clear(); }
    void group(std::string g) { group_ = std::move(g); }
    void place(ViewLine::Place p) { place_ = p; }
    void add(ViewLine::Kind kind, std::string label, FieldElement e, int bit = -1,
             std::string unit = {}) {
        out_.push_back({tab_, group_, std::move(label), e, kind, bit, std::move(unit), place_});
    }

private:
    std::vector<ViewLine>& out_;
    std::string tab_, group_;
    ViewLine::Place place_ = ViewLine::Place::Window;
};

// The text of a short string or code, quoted, with control characters escaped.
// `asShown`: as the window's edit shows it, which is what the record holds up to the first zero
// byte, and a code only when both its characters are set.
std::string quoted(const FieldElement& e, const Settings& s, bool asShown = false) {
    const auto b = e.bytes(s);
    // A code is shown only when both characters are set; otherwise the window's view is empty,
    // while the tool's view is empty only when both are zero.
    if (e.field->kind == FieldKind::Code) {
        if (asShown && (b[0] == 0 || b[1] == 0))
            return "\"\"";
        return b[0] == 0 && b[1] == 0 ? "\"\"" : elementJson(e, s);
    }
    // A blank Settings holds only the copied bytes, so elementJson sees just the shown text. The
    // length byte is capped at the capacity so a corrupt length cannot read past the field.
    Settings only;
    int length = std::min<int>(b[0], e.field->capacity);
    if (asShown)
        length = int(std::find(b.begin() + 1, b.begin() + 1 + length, 0) - (b.begin() + 1));
    auto dst = e.bytes(only);
    dst[0] = static_cast<std::uint8_t>(length);
    std::copy_n(b.begin() + 1, length, dst.begin() + 1);
    return elementJson(e, only);
}

std::string hexByte(std::uint8_t v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", v);
    return buf;
}

// Runs of blanks in a caption as one, none at the ends: the English captions carry trailing
// blanks that only served their layout.
std::string simplified(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == ' ' && (out.empty() || out.back() == ' '))
            continue;
        out += c;
    }
    return trimRight(std::move(out));
}

std::string joined(const std::vector<std::string>& words, const char* sep = ", ") {
    std::string out;
    for (const std::string& w : words)
        out += (out.empty() ? "" : sep) + w;
    return out;
}

// Names are indexed by bit, and bit 0 of a reaction that is not an input has no caption, so it
// prints as "bit 0". Bits are listed from the highest down: 0x88 gives "0x88 " followed by
// names[7] and names[3].
std::string reactionText(std::uint8_t v, bool input, const Edition& ed) {
    const std::string names[8] = {
        input ? ed.texts.reactionBit0Input : "bit 0",
        ed.texts.reactionBit1,
        ed.texts.reactionBit2,
        cap(ed, "ChBONwy1IN"),
        cap(ed, "ChBOFFwy1In"),
        cap(ed, "ChBonWy2In"),
        cap(ed, "ChBOFFWY2iN"),
        cap(ed, "ChBNoActiv"),
    };
    std::string out = hexByte(v);
    const char* sep = " ";
    for (int bit = 7; bit >= 0; --bit)
        if (v & (1 << bit)) {
            out += sep + trimRight(names[bit]);
            sep = ", ";
        }
    return out;
}

// Each user has two bits, 2(u-1) for SMS and the next for CLIP; 0x06 gives "0x06 SMS: 2 CLIP: 1".
// Four users are fixed here.
std::string notifyText(std::uint8_t v) {
    std::string out = hexByte(v);
    for (int kind = 0; kind < 2; ++kind) {
        std::string users;
        for (int user = 1; user <= 4; ++user)
            if (v & (1 << (2 * (user - 1) + kind)))
                users += (users.empty() ? "" : ", ") + n(user);
        if (!users.empty())
            out += std::string(kind == 0 ? " SMS: " : " CLIP: ") + users;
    }
    return out;
}

// Code points, which is as wide as these texts print.
std::size_t width(const std::string& s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Only pads; a longer text is left as it is.
std::string padTo(std::string s, std::size_t w) {
    const std::size_t have = width(s);
    if (have < w)
        s.append(w - have, ' ');
    return s;
}

// A check box's reference adds " bit N", because several lines share one byte.
std::string fieldRef(const ViewLine& l) {
    std::string ref = l.element.name();
    if (l.kind == ViewLine::Kind::Check)
        ref += " bit " + n(l.bit);
    return ref;
}

std::string captionPath(const ViewLine& l) {
    std::string path = l.tab;
    if (!l.group.empty())
        path += " / " + l.group;
    if (!l.label.empty())
        path += " / " + l.label;
    return path;
}

} // namespace

// The order here is the order of showText's headings and of every difference list. Captions come
// from the edition by control name, and a few are built from edition texts.
std::vector<ViewLine> viewLines(const Edition& ed) {
    using K = ViewLine::Kind;
    std::vector<ViewLine> lines;
    Builder b(lines);

    b.tab(cap(ed, "TabSheet1"));
    b.group(cap(ed, "GroupBox2"));
    b.add(K::Text, cap(ed, "Label1"), el("simPin"));
    b.add(K::Text, cap(ed, "Label2"), el("smsCentre"));
    b.group(cap(ed, "GroupBox6"));
    b.add(K::Check, cap(ed, "ChBFlags_5"), el("optionFlags"), 5);
    b.add(K::Text, cap(ed, "Label28"), el("smsAccessCode"));
    b.group(cap(ed, "GroupBox3"));
    b.add(K::Number, cap(ed, "Label3"), el("callingTimer"), -1, capOr(ed, "Label41", "[s]"));
    b.add(K::Number, cap(ed, "Label21"), el("callTimer"), -1, capOr(ed, "Label42", "[s]"));
    b.group(cap(ed, "GroupBox3") + " / " + cap(ed, "GroupBox8"));
    for (int bit = 0; bit <= 6; ++bit)
        b.add(K::Check, cap(ed, "ChbClipVerif" + n(bit)), el("clipKnownActions"), bit);
    b.group(cap(ed, "GroupBox3") + " / " + cap(ed, "GroupBox9"));
    for (int bit = 0; bit <= 7; ++bit)
        b.add(K::Check, cap(ed, "ChBClipNotVerif" + n(bit)), el("clipUnknownActions"), bit);
    b.group(cap(ed, "GroupBox7"));
    b.add(K::Number, cap(ed, "Label29"), el("smsConfirmWait"), -1, capOr(ed, "Label22", "[s]"));
    b.add(K::Number, cap(ed, "Label30"), el("smsSendAttempts"));
    b.group(cap(ed, "GroupBox10"));
    b.add(K::Check, cap(ed, "ChBFlags_4"), el("optionFlags"), 4);
    // The report interval takes the caption of the check box that enables it.
    b.add(K::Number, cap(ed, "ChBFlags_4"), el("reportInterval"), -1, capOr(ed, "Label40", "[h]"));
    b.group(cap(ed, "GroupBox12"));
    b.add(K::Check, cap(ed, "ChbClipVerif7"), el("clipKnownActions"), 7);
    b.group(cap(ed, "GroupBox13"));
    b.add(K::Check, cap(ed, "CHB_funkcjaczaswy"), el("specialReaction", kSpecialBlocking, 2), 0);
    b.add(K::Number, cap(ed, "Label63"), el("entryTime"));
    b.add(K::Number, cap(ed, "Label62"), el("exitTime"));
    b.add(K::Number, cap(ed, "Label64"), el("sirenTime"));

    b.tab(cap(ed, "TabSheet2"));
    // One row per user (group, number, name and notes captions); indexing assumes kUserCount is at
    // most 4.
    const char* userLabels[4][4] = {{"Label4", "Label31", "Label32", "Label50"},
                                    {"Label5", "Label33", "Label34", "Label51"},
                                    {"Label6", "Label36", "Label35", "Label52"},
                                    {"Label7", "Label37", "Label38", "Label53"}};
    for (int u = 1; u <= kUserCount; ++u) {
        const auto& l = userLabels[u - 1];
        b.group(cap(ed, l[0]));
        b.add(K::Text, cap(ed, l[1]), el("userNumber", u));
        b.add(K::Text, cap(ed, l[2]), el("userName", u));
        b.add(K::Text, cap(ed, l[3]), el("userNotes", u));
    }

    b.tab(cap(ed, "TabSheet3"));
    // Indexed by j - 1, which assumes kReactionCount is at most 2.
    const std::string reactionButton[2] = {ed.reactionOnButton, ed.reactionOffButton};
    for (int i = 1; i <= kInputCount; ++i) {
        b.group(ed.inputRowLabelPrefix + n(i) + ed.inputRowLabelSuffix);
        b.add(K::Number, cap(ed, "Label26"), el("reactionTime", i));
        b.add(K::Number, cap(ed, "Label27"), el("inputBlockTime", i));
        for (int j = 1; j <= kReactionCount; ++j) {
            const std::string& which = reactionButton[j - 1];
            // The bit field 1 marks an input reaction, which renderValue passes on to
            // reactionText; the special reactions below use 0.
            b.add(K::Reaction, cap(ed, "Label55") + " / " + which, el("inputReaction", i, j), 1);
            b.add(K::Notify, cap(ed, "Label60") + " / " + which, el("inputNotify", i, j));
            b.add(K::Text, cap(ed, "Label54") + " / " + which, el("inputSmsText", i, j));
        }
    }

    b.tab(cap(ed, "TabSheet4"));
    for (auto [k, row] : {std::pair{kSpecialSabotage, "Label16"}, {kSpecialBlocking, "Label18"}}) {
        b.group(cap(ed, row));
        for (int j = 1; j <= kReactionCount; ++j) {
            const std::string which = cap(ed, "BB_ConfigNumerSpecWe" + n(k) + "Re" + n(j));
            b.add(K::Reaction, cap(ed, "Label59") + " / " + which, el("specialReaction", k, j), 0);
            b.add(K::Notify, cap(ed, "Label61") + " / " + which, el("specialNotify", k, j));
            b.add(K::Text, cap(ed, "Label56") + " / " + which, el("specialSmsText", k, j));
        }
    }
    // Controls the window has but hides; with no caption, the label is the control's name.
    b.place(ViewLine::Place::HiddenControl);
    for (int k : {kSpecialHidden4, kSpecialHidden6}) {
        b.group("(hidden)");
        for (int j = 1; j <= kReactionCount; ++j)
            b.add(K::Text, "ETSpecSMS_We" + n(k) + "_Re" + n(j), el("specialSmsText", k, j));
    }

    // Sets the place back, otherwise the hidden mark would carry into this tab.
    b.place(ViewLine::Place::Window);
    b.tab(cap(ed, "TabSheet5"));
    for (int o = 1; o <= kOutputCount; ++o) {
        b.group(trimRight(cap(ed, o == 1 ? "GroupBox4" : "GroupBox5")));
        // Outputs use optionFlags bits 0 and 1 for the first box and bits 2 and 3 for the second.
        b.add(K::Check, cap(ed, "ChBFlags_" + n(o - 1)), el("optionFlags"), o - 1);
        b.add(K::Text, cap(ed, o == 1 ? "Label43" : "Label44"), el("outputOnCode", o));
        b.add(K::Text, cap(ed, o == 1 ? "Label45" : "Label46"), el("outputOffCode", o));
        b.add(K::Check, cap(ed, "ChBFlags_" + n(o + 1)), el("optionFlags"), o + 1);
        b.add(K::Number, cap(ed, o == 1 ? "Label24" : "Label25"), el("outputOffTime", o), -1,
              capOr(ed, o == 1 ? "Label47" : "Label48", "[s]"));
    }
    for (auto [k, row] : {std::pair{kSpecialOutput1, "Label20"}, {kSpecialOutput2, "Label19"}}) {
        b.group(cap(ed, "GroupBox11") + " / " + cap(ed, row));
        for (int j = 1; j <= kReactionCount; ++j) {
            const std::string which = cap(ed, "BBConfigWorkSpecWe" + n(k) + "Re" + n(j));
            b.add(K::Notify, cap(ed, "Label58") + " / " + which, el("specialNotify", k, j));
            b.add(K::Text, cap(ed, "Label57") + " / " + which, el("specialSmsText", k, j));
        }
    }

    // What the file and the module hold but no control of the window edits.
    b.tab("Without a control in the window");
    b.group({});
    b.place(ViewLine::Place::NoControl);
    for (int k : {kSpecialOutput1, kSpecialOutput2, kSpecialHidden4, kSpecialHidden6})
        for (int j = 1; j <= kReactionCount; ++j)
            b.add(K::Reaction, {}, el("specialReaction", k, j), 0);
    for (int k : {kSpecialHidden4, kSpecialHidden6})
        for (int j = 1; j <= kReactionCount; ++j)
            b.add(K::Notify, {}, el("specialNotify", k, j));
    b.add(K::Check, {}, el("optionFlags"), 6);
    b.add(K::Check, {}, el("optionFlags"), 7);
    b.add(K::Number, {}, el("reserved13"));
    b.add(K::Number, {}, el("reserved40"));
    for (int m = 1; m <= 4; ++m)
        b.add(K::Number, {}, el("reserved85", m));
    return lines;
}

namespace {

// A text line's value; the SMS centre also names the preset the window's list shows.
std::string textValue(const ViewLine& l, const Settings& s, const Edition& ed, bool asShown) {
    std::string text = quoted(l.element, s, asShown);
    if (std::string_view(l.element.field->name) == "smsCentre") {
        const std::string value = s.record.smsCentre();
        const char* preset = kOtherSmsCentre;
        // An exact text match with a preset number; when none matches, the preset stays
        // kOtherSmsCentre.
        for (const auto& [name, number] : kSmsCentrePresets)
            if (value == number)
                preset = name;
        text += " (" + cap(ed, "Label49") + ": " + preset + ")";
    }
    return text;
}

} // namespace

std::string renderValue(const ViewLine& l, const Settings& s, const Edition& ed) {
    // The first byte serves the Number, Check, Reaction and Notify kinds; Text lines read their
    // own bytes.
    const std::uint8_t v = l.element.bytes(s)[0];
    switch (l.kind) {
    case ViewLine::Kind::Number:
        return n(v) + (l.unit.empty() ? "" : " " + l.unit);
    case ViewLine::Kind::Check:
        return (v >> l.bit) & 1 ? "[x]" : "[ ]";
    case ViewLine::Kind::Reaction:
        // bit == 1 marks an input reaction, which names bit 0.
        return reactionText(v, l.bit == 1, ed);
    case ViewLine::Kind::Notify:
        return notifyText(v);
    case ViewLine::Kind::Text:
        break;
    }
    return textValue(l, s, ed, false);
}

// A line without a control is named by its field reference; the others by group and label, without
// the tab.
std::string lineCaption(const ViewLine& l) {
    if (l.place == ViewLine::Place::NoControl)
        return fieldRef(l);
    std::string caption = l.group;
    if (!l.label.empty())
        caption += (caption.empty() ? "" : " / ") + l.label;
    return caption;
}

// The mask of boxes the reaction dialog shows: all eight for inputs, all but bit 0 for sabotage,
// bits 3 to 7 for blocking, none otherwise. It matches the boxes reactionWords fills.
std::uint8_t reactionShownBits(const FieldElement& e) {
    const bool input = std::string_view(e.field->name) == "inputReaction";
    const bool sabotage = !input && e.i == kSpecialSabotage;
    const bool blocking = !input && e.i == kSpecialBlocking;
    if (input)
        return 0xFF;
    if (sabotage)
        return 0xFE;
    return blocking ? 0xF8 : 0x00;
}

std::vector<std::string> reactionWords(const FieldElement& e, std::uint8_t v, const Edition& ed) {
    const bool input = std::string_view(e.field->name) == "inputReaction";
    const bool sabotage = !input && e.i == kSpecialSabotage;
    const bool blocking = !input && e.i == kSpecialBlocking;
    // The boxes of the dialog opened from this element's button, by bit; empty where the
    // dialog hides the box or no button opens it.
    std::string boxes[8];
    if (input || sabotage || blocking) {
        boxes[7] = cap(ed, "ChBNoActiv");
        boxes[6] = cap(ed, "ChBOFFWY2iN");
        boxes[5] = cap(ed, "ChBonWy2In");
        boxes[4] = cap(ed, "ChBOFFwy1In");
        boxes[3] = cap(ed, "ChBONwy1IN");
    }
    if (input || sabotage) {
        boxes[2] = ed.texts.reactionBit2;
        boxes[1] = ed.texts.reactionBit1;
    }
    if (input)
        boxes[0] = ed.texts.reactionBit0Input;
    std::vector<std::string> words;
    for (int bit = 7; bit >= 0; --bit)
        if (v & (1 << bit))
            words.push_back(boxes[bit].empty() ? "bit " + n(bit) : simplified(boxes[bit]));
    return words;
}

NotifyWords notifyWords(std::uint8_t v, const Settings& s, const Edition& ed) {
    NotifyWords words;
    for (int user = 1; user <= kUserCount; ++user) {
        const std::string name = s.notes.userName(user);
        const std::string row =
            name.empty() ? simplified(ed.texts.notifyUserPrefix + n(user)) : utf8FromCp1250(name);
        if (v & (1 << (2 * (user - 1))))
            words.sms.push_back(row);
        if (v & (1 << (2 * (user - 1) + 1)))
            words.clip.push_back(row);
    }
    return words;
}

std::string displayValue(const ViewLine& l, const Settings& s, const Edition& ed) {
    // Shown when a reaction or notification has no bit set.
    constexpr const char* kNothing = "—";
    const std::uint8_t v = l.element.bytes(s)[0];
    switch (l.kind) {
    case ViewLine::Kind::Reaction: {
        const std::vector<std::string> words = reactionWords(l.element, v, ed);
        return words.empty() ? kNothing : joined(words);
    }
    case ViewLine::Kind::Notify: {
        const NotifyWords words = notifyWords(v, s, ed);
        std::vector<std::string> parts;
        if (!words.sms.empty())
            parts.push_back(simplified(ed.texts.notifySmsColumn) + ": " + joined(words.sms));
        if (!words.clip.empty())
            parts.push_back(simplified(ed.texts.notifyClipColumn) + ": " + joined(words.clip));
        return parts.empty() ? kNothing : joined(parts, "; ");
    }
    case ViewLine::Kind::Text:
        // Text is shown as the edit shows it, up to the first zero byte.
        return textValue(l, s, ed, true);
    default:
        return renderValue(l, s, ed);
    }
}

std::string showText(const Settings& s, const Edition& ed) {
    std::string out;
    std::string tab, group;
    bool firstTab = true;
    for (const ViewLine& l : viewLines(ed)) {
        // firstTab forces the first heading even when the first tab's caption is empty.
        if (l.tab != tab || firstTab) {
            out += (firstTab ? "" : "\n") + std::string("== ") + l.tab + " ==\n";
            tab = l.tab;
            group.clear();
            firstTab = false;
        }
        // The group is tracked even when empty, so a group that returns after an empty one is
        // printed again.
        if (l.group != group && !l.group.empty())
            out += "  " + l.group + "\n";
        group = l.group;
        std::string text = "    ";
        if (l.kind == ViewLine::Kind::Check)
            text += renderValue(l, s, ed) + " " + (l.label.empty() ? fieldRef(l) : l.label);
        else
            text += (l.label.empty() ? l.element.name() : l.label) + ": " + renderValue(l, s, ed);
        // Pads to 64 code points so the field references line up; a longer line just gets the two
        // spaces.
        out += padTo(std::move(text), 64) + "  (" + fieldRef(l) + ")\n";
    }
    return out;
}

std::vector<ViewDifference> viewDifferences(const Settings& a, const Settings& b, const Edition& ed,
                                            ValueStyle style) {
    // Tool style gives hex and bit names; the other style gives the window's words.
    const auto render = style == ValueStyle::Tool ? renderValue : displayValue;
    std::vector<ViewDifference> out;
    // Taken by non-const reference so the line can be moved out of the fresh list.
    for (ViewLine& l : viewLines(ed)) {
        // Equal bytes are skipped first. Lines whose text still matches are dropped next, such as
        // the box for bit 4 when only bit 5 of the same byte changed.
        if (std::ranges::equal(l.element.bytes(a), l.element.bytes(b)))
            continue;
        std::string before = render(l, a, ed), after = render(l, b, ed);
        if (before != after)
            out.push_back({std::move(l), std::move(before), std::move(after)});
    }
    return out;
}

std::vector<std::string> diffLines(const Settings& a, const Settings& b, const Edition& ed) {
    std::vector<std::string> out;
    std::set<std::string> shown;
    for (const ViewDifference& d : viewDifferences(a, b, ed, ValueStyle::Tool)) {
        out.push_back(captionPath(d.line) + " (" + fieldRef(d.line) + "): " + d.before + " -> " +
                      d.after);
        // Keyed by element name. An element whose bytes differ but whose lines all render the
        // same, such as a text differing only after its length, is left out of the set and is
        // listed in full below.
        shown.insert(d.line.element.name());
    }
    // Bytes the window does not show: say which element and give both values in full.
    for (const FieldInfo& f : allFields())
        for (int i = 1; i <= f.count[0]; ++i)
            for (int j = 1; j <= f.count[1]; ++j) {
                const FieldElement e{&f, i, j};
                if (shown.contains(e.name()) || std::ranges::equal(e.bytes(a), e.bytes(b)))
                    continue;
                out.push_back(e.name() + ": " + elementJson(e, a) + " -> " + elementJson(e, b));
            }
    return out;
}

std::string simplifiedCaption(const std::string& caption) {
    return simplified(caption);
}

} // namespace zentaro::fields
