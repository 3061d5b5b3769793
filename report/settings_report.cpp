#include "report/settings_report.h"

#include "edition/version.h"
#include "fields/settings_view.h"
#include "settings/cp1250.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace zentaro::report {

namespace {

using fields::FieldElement;
using fields::FieldKind;
using fields::Settings;
using fields::ViewLine;
using Kind = ViewLine::Kind;

// Settings that travel by e-mail only when the installer asks for it.
constexpr std::string_view kCodeFields[] = {"simPin", "smsAccessCode"};

bool isCode(const FieldElement& e) {
    return std::ranges::find(kCodeFields, std::string_view(e.field->name)) != std::end(kCodeFields);
}

// A box the window carries without ever showing it (the eighth option of a call from an
// unknown number): it has no caption a reader could find on the window.
bool neverShown(const ViewLine& l) {
    return l.kind == Kind::Check &&
           std::string_view(l.element.field->name) == "clipUnknownActions" && l.bit == 7;
}

std::string fill(std::string pattern, const std::string& first, const std::string& second = {}) {
    for (const auto& [marker, value] : {std::pair{"%1", &first}, {"%2", &second}})
        if (const auto at = pattern.find(marker); at != std::string::npos)
            pattern.replace(at, 2, *value);
    return pattern;
}

std::string tidy(const std::string& caption) {
    return fields::simplifiedCaption(caption);
}

std::string joined(const std::vector<std::string>& words, const char* separator = ", ") {
    std::string out;
    for (const std::string& w : words)
        out += (out.empty() ? "" : separator) + w;
    return out;
}

// A tab's caption as a heading: the window writes some in lower case ("numery telefonów").
std::string headingOf(std::string caption) {
    if (!caption.empty() && caption[0] >= 'a' && caption[0] <= 'z')
        caption[0] = static_cast<char>(caption[0] - 'a' + 'A');
    return caption;
}

// Captions of nested groups and of the buttons of a reaction are joined with " / " by the
// settings view: "Ustawienia clipa / Clip od użytkownika", "Reakcja wyjść / na załączenie".
struct Split {
    std::string head;
    std::string tail; // empty when the caption has no " / "
};
Split splitLast(const std::string& caption) {
    const auto at = caption.rfind(" / ");
    if (at == std::string::npos)
        return {caption, {}};
    return {caption.substr(0, at), caption.substr(at + 3)};
}

// The characters of a text or code as the window's field shows them: up to the first zero
// byte, line breaks as "\n", other control characters as U+FFFD.
std::string plainText(const FieldElement& e, const Settings& s) {
    const auto b = e.bytes(s);
    std::string raw;
    if (e.field->kind == FieldKind::Code) {
        // The window shows a code only when both characters are set.
        if (b[0] != 0 && b[1] != 0)
            raw = {static_cast<char>(b[0]), static_cast<char>(b[1])};
    } else {
        const int length = std::min<int>(b[0], e.field->capacity);
        raw.assign(b.begin() + 1, b.begin() + 1 + length);
        raw = raw.substr(0, raw.find('\0'));
    }
    std::string out;
    for (std::size_t k = 0; k < raw.size(); ++k) {
        const auto byte = static_cast<unsigned char>(raw[k]);
        if (byte == '\r') {
            out += '\n';
            if (k + 1 < raw.size() && raw[k + 1] == '\n')
                ++k;
        } else if (byte == '\n') {
            out += '\n';
        } else if (byte == '\t') {
            out += ' ';
        } else {
            const char32_t c = cp1250ToUnicode(byte);
            out += c < 0x20 || (c >= 0x7F && c < 0xA0) ? std::string("\xEF\xBF\xBD")
                                                       : utf8FromCp1250(raw.substr(k, 1));
        }
    }
    return out;
}

struct Group {
    std::string name;
    std::vector<const ViewLine*> lines;
};

// The caption around a row group, "Potwierdzenie reakcji wyjścia" for its "Wyjście 1"; empty
// when the group stands alone.
std::string outerOf(const Group& g) {
    const Split name = splitLast(g.name);
    return name.tail.empty() ? std::string() : name.head;
}

struct Value {
    std::string text;
    bool set = false; // says more than a default: a text, a tick, an active reaction, a user
};

// A group whose every setting belongs to one of several like rows (a user, an input, a
// special input, an output): "Użytkownik 2", "Wejscie 5".
bool isRow(const Group& g) {
    return std::ranges::all_of(g.lines,
                               [](const ViewLine* l) { return l->element.field->count[0] > 1; });
}

bool perReaction(const ViewLine& l) {
    return l.element.field->count[1] > 1;
}

// Several boxes of one byte in a group of their own: one row listing the ticked ones.
bool isCheckGroup(const Group& g) {
    return g.lines.size() > 1 && std::ranges::all_of(g.lines, [&](const ViewLine* l) {
               return l->kind == Kind::Check &&
                      l->element.offset() == g.lines.front()->element.offset() &&
                      l->element.field->block == g.lines.front()->element.field->block;
           });
}

double weightOf(const ViewLine& l) {
    switch (l.kind) {
    case Kind::Number:
    case Kind::Check:
        return 2.0;
    case Kind::Text:
        return std::clamp(l.element.field->capacity / 10.0, 2.0, 5.0);
    case Kind::Reaction:
    case Kind::Notify:
        break;
    }
    return 3.0;
}
constexpr double kCaptionWeight = 2.0;

ReportCell cell(std::string text, int rowSpan = 1) {
    return {std::move(text), rowSpan, 1, false};
}
ReportCell coveredCell() {
    return {{}, 1, 1, true};
}

std::vector<double> shares(const std::vector<double>& weights) {
    double sum = 0;
    for (double w : weights)
        sum += w;
    std::vector<double> out;
    for (double w : weights)
        out.push_back(w / sum);
    return out;
}

class Builder {
public:
    Builder(const Settings& s, const Edition& ed, const ReportOptions& o) : s_(s), ed_(ed), o_(o) {
        for (const ViewLine& l : lines_)
            if (l.kind == Kind::Check)
                checkBits_[l.element.name()] |= static_cast<std::uint8_t>(1u << l.bit);
    }

    SettingsReport build() {
        SettingsReport r;
        r.title = ed_.report.title;
        r.pageFooter = ed_.report.page;
        r.facts.push_back(fill(ed_.report.date, o_.date));
        if (!o_.fileName.empty())
            r.facts.push_back(fill(ed_.report.settingsFile, o_.fileName));
        r.facts.push_back(
            fill(ed_.report.program, std::string(ed_.programName) + " " + fixedVersion(ed_)));
        if (!o_.includeCodes && codesSet())
            r.facts.push_back(ed_.report.codesHidden);

        // The window's tabs, in its order; the customer reads who and what first, the basic
        // settings last.
        std::vector<std::pair<std::string, std::vector<Group>>> tabs;
        for (const ViewLine& l : lines_) {
            if (l.place != ViewLine::Place::Window || neverShown(l))
                continue;
            if (tabs.empty() || tabs.back().first != l.tab)
                tabs.push_back({l.tab, {}});
            auto& groups = tabs.back().second;
            if (groups.empty() || groups.back().name != l.group)
                groups.push_back({l.group, {}});
            groups.back().lines.push_back(&l);
        }
        if (tabs.empty())
            throw std::logic_error("the settings view shows no tab");
        std::rotate(tabs.begin(), tabs.begin() + 1, tabs.end());
        for (const auto& [caption, groups] : tabs)
            r.sections.push_back({headingOf(caption), tables(groups)});
        return r;
    }

private:
    bool codesSet() const {
        return std::ranges::any_of(lines_, [&](const ViewLine& l) {
            return isCode(l.element) && !plainText(l.element, s_).empty();
        });
    }

    Value valueOf(const ViewLine& l) const {
        const std::uint8_t v = l.element.bytes(s_)[0];
        switch (l.kind) {
        case Kind::Number:
            return {fields::displayValue(l, s_, ed_), false};
        case Kind::Check:
            return (v >> l.bit) & 1 ? Value{ed_.report.yes, true} : Value{ed_.report.no, false};
        case Kind::Text: {
            const std::string text = plainText(l.element, s_);
            if (text.empty())
                return {kNothing, false};
            return {isCode(l.element) && !o_.includeCodes ? kMasked : text, true};
        }
        case Kind::Reaction: {
            // A bit that a check box of the window shows (the exit-time function) is told
            // there, not among the reaction's outputs; a bit the reaction dialog has no box
            // for is not told at all, as the window does not show it.
            const auto shown = checkBits_.find(l.element.name());
            const auto own =
                static_cast<std::uint8_t>((shown == checkBits_.end() ? v : v & ~shown->second) &
                                          fields::reactionShownBits(l.element));
            const std::vector<std::string> words = fields::reactionWords(l.element, own, ed_);
            return {words.empty() ? kNothing : joined(words), own != 0 && !(own & 0x80)};
        }
        case Kind::Notify:
            return v == 0 ? Value{kNothing, false} : Value{fields::displayValue(l, s_, ed_), true};
        }
        return {};
    }

    // Consecutive row groups with the same outer caption make one table, the other groups
    // tables of captions and values.
    std::vector<ReportTable> tables(const std::vector<Group>& groups) const {
        std::vector<ReportTable> out;
        for (std::size_t k = 0; k < groups.size();) {
            std::size_t end = k + 1;
            if (isRow(groups[k])) {
                const std::string outer = outerOf(groups[k]);
                while (end < groups.size() && isRow(groups[end]) && outerOf(groups[end]) == outer)
                    ++end;
                out.push_back(rowTable(groups, k, end, outer));
            } else {
                while (end < groups.size() && !isRow(groups[end]))
                    ++end;
                out.push_back(listTable(groups, k, end));
            }
            k = end;
        }
        return out;
    }

    ReportTable rowTable(const std::vector<Group>& groups, std::size_t from, std::size_t to,
                         const std::string& outer) const {
        struct Column {
            std::string key;
            bool perReaction;
        };
        // The columns come from the first row: the row's caption, the settings of the whole
        // row, then the reaction's button caption and the settings of each reaction.
        ReportTable t;
        t.title = tidy(outer);
        std::vector<Column> columns{{"", false}};
        std::vector<double> weights{kCaptionWeight};
        t.header.push_back({});
        const auto& first = groups[from].lines;
        for (const ViewLine* l : first)
            if (!perReaction(*l)) {
                columns.push_back({keyOf(*l), false});
                t.header.push_back(tidy(l->label));
                weights.push_back(weightOf(*l));
            }
        const int whichColumn = int(columns.size());
        int reactions = 1;
        for (const ViewLine* l : first)
            if (perReaction(*l) && l->element.j == 1) {
                if (reactions == 1) {
                    columns.push_back({"", true});
                    t.header.push_back({});
                    weights.push_back(kCaptionWeight);
                    reactions = l->element.field->count[1];
                }
                columns.push_back({keyOf(*l), true});
                t.header.push_back(tidy(splitLast(l->label).head));
                weights.push_back(weightOf(*l));
            }
        t.widths = shares(weights);

        std::vector<std::string> unused;
        for (std::size_t g = from; g < to; ++g) {
            const std::string caption =
                tidy(outer.empty() ? groups[g].name : splitLast(groups[g].name).tail);
            std::map<std::pair<std::string, int>, std::string> values;
            std::map<int, std::string> which;
            bool set = false;
            for (const ViewLine* l : groups[g].lines) {
                const Value v = valueOf(*l);
                const int j = perReaction(*l) ? l->element.j : 0;
                values[{keyOf(*l), j}] = v.text;
                set = set || v.set;
                if (j)
                    which[j] = tidy(splitLast(l->label).tail);
            }
            if (!set) {
                unused.push_back(caption);
                continue;
            }
            for (int j = 1; j <= reactions; ++j) {
                ReportRow row;
                for (std::size_t c = 0; c < columns.size(); ++c) {
                    const Column& column = columns[c];
                    if (!column.perReaction) {
                        row.cells.push_back(
                            j > 1 ? coveredCell()
                                  : cell(c == 0 ? caption : valueOr(values, column.key, 0),
                                         reactions));
                    } else if (int(c) == whichColumn) {
                        row.cells.push_back(cell(which[j]));
                    } else {
                        row.cells.push_back(cell(valueOr(values, column.key, j)));
                    }
                }
                t.rows.push_back(std::move(row));
            }
        }
        if (!unused.empty())
            t.note = fill(ed_.report.unused, joined(unused));
        return t;
    }

    ReportTable listTable(const std::vector<Group>& groups, std::size_t from,
                          std::size_t to) const {
        ReportTable t;
        t.widths = {0.45, 0.55};
        std::string heading;
        const auto add = [&](const std::string& caption, const std::string& value) {
            t.rows.push_back({{cell(tidy(caption)), cell(value)}, false});
        };
        for (std::size_t g = from; g < to; ++g) {
            const Group& group = groups[g];
            const Split name = splitLast(group.name);
            if (tidy(name.head) != heading && !tidy(name.head).empty()) {
                heading = tidy(name.head);
                t.rows.push_back({{{heading, 1, 2, false}, coveredCell()}, true});
            }
            if (isCheckGroup(group)) {
                std::vector<std::string> ticked;
                for (const ViewLine* l : group.lines)
                    if (valueOf(*l).set)
                        ticked.push_back(tidy(l->label));
                add(name.tail.empty() ? name.head : name.tail,
                    ticked.empty() ? kNothing : joined(ticked));
                continue;
            }
            const auto& lines = group.lines;
            for (std::size_t k = 0; k < lines.size(); ++k) {
                const ViewLine& l = *lines[k];
                // A box whose number stands beside it under the same caption ("Przyślij raport
                // co" 24 [h]): the number when the box is ticked.
                if (l.kind == Kind::Check && k + 1 < lines.size() &&
                    lines[k + 1]->kind == Kind::Number && lines[k + 1]->label == l.label) {
                    add(l.label, valueOf(l).set ? valueOf(*lines[k + 1]).text : ed_.report.no);
                    ++k;
                    continue;
                }
                add(l.label, valueOf(l).text);
            }
        }
        return t;
    }

    static std::string keyOf(const ViewLine& l) {
        return std::string(l.element.field->name) + "#" + std::to_string(l.bit);
    }

    static std::string valueOr(const std::map<std::pair<std::string, int>, std::string>& values,
                               const std::string& key, int j) {
        const auto it = values.find({key, j});
        return it == values.end() ? kNothing : it->second;
    }

    const Settings& s_;
    const Edition& ed_;
    const ReportOptions& o_;
    const std::vector<ViewLine> lines_ = fields::viewLines(ed_);
    std::map<std::string, std::uint8_t> checkBits_; // bits shown by check boxes, by element
};

} // namespace

SettingsReport buildReport(const Settings& s, const Edition& edition,
                           const ReportOptions& options) {
    return Builder(s, edition, options).build();
}

} // namespace zentaro::report
