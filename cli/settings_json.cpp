/*
 * Converts the settings to and from a JSON document. Export walks `allFields` once per block,
 * Record before Notes, and writes each element through `elementJson` with its own indentation.
 * Import first checks the whole document: it must not be empty, must parse, must be an object and
 * must have no member given twice. `DuplicateFinder` does that last check on the raw bytes. Then
 * `applyMembers` passes each member to `applyField` and `applyElement`, which turn UTF-8 text into
 * Windows-1250 bytes and record any limit warnings.
 */
#include "cli/settings_json.h"

#include "settings/cp1250.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>

namespace zentaro::cli {

void refuseLoneSurrogates(const QString& text, const std::string& member) {
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar c = text[k];
        if (c.isHighSurrogate() && k + 1 < text.size() && text[k + 1].isLowSurrogate()) {
            ++k;
            continue;
        }
        if (c.isSurrogate()) {
            char code[16];
            std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(c.unicode()));
            throw InputError(member, std::string("the text holds ") + code +
                                         ", half of a UTF-16 surrogate pair and no character");
        }
    }
}

namespace {

constexpr char kRecordMember[] = "record";
constexpr char kNotesMember[] = "notes";

// ---- writing --------------------------------------------------------------------------

// Byte arrays fit on one line; texts get a line per element (or per pair).
std::string fieldJson(const FieldInfo& f, const Settings& s, const std::string& indent) {
    // Element indices count from 1, so a field without indices is element (1,1).
    const auto element = [&](int i, int j) { return elementJson(FieldElement{&f, i, j}, s); };
    if (f.indexCount() == 0)
        return element(1, 1);
    const auto row = [&](int i) {
        if (f.indexCount() == 1)
            return element(i, 1);
        std::string pair = "[";
        for (int j = 1; j <= f.count[1]; ++j)
            pair += (j > 1 ? ", " : "") + element(i, j);
        return pair + "]";
    };
    // Texts and pair arrays put each row on its own line, indented by indent plus four spaces. A
    // byte array such as {1,2,3} stays on one line as "[1, 2, 3]".
    const bool multiLine = f.kind == FieldKind::Text || f.indexCount() == 2;
    std::string out = "[";
    for (int i = 1; i <= f.count[0]; ++i) {
        if (multiLine)
            out += (i > 1 ? ",\n" : "\n") + indent + "    ";
        else if (i > 1)
            out += ", ";
        out += row(i);
    }
    // The closing bracket lines up with the member's own indentation, which is four spaces when
    // `indent` is "  ".
    if (multiLine)
        out += "\n" + indent + "  ";
    return out + "]";
}

} // namespace

QByteArray exportJson(const Settings& s) {
    std::string out = "{\n";
    // The comma after the record block's closing brace assumes Notes is written last.
    for (Block block : {Block::Record, Block::Notes}) {
        out += std::string("  \"") + (block == Block::Record ? kRecordMember : kNotesMember) +
               "\": {\n";
        bool first = true;
        // Fields keep their `allFields` order within each block, so the export's member order is
        // fixed.
        for (const FieldInfo& f : allFields()) {
            if (f.block != block)
                continue;
            out += first ? "" : ",\n";
            first = false;
            out += std::string("    \"") + f.name + "\": " + fieldJson(f, s, "  ");
        }
        out += block == Block::Record ? "\n  },\n" : "\n  }\n";
    }
    out += "}\n";
    return QByteArray::fromStdString(out);
}

// ---- reading --------------------------------------------------------------------------

namespace {

// Shows an offending JSON value in error messages; null and undefined both fall to the default.
std::string describe(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::Bool:
        return v.toBool() ? "true" : "false";
    case QJsonValue::Double:
        return QString::number(v.toDouble()).toStdString();
    case QJsonValue::String:
        return "the text \"" + v.toString().toStdString() + "\"";
    case QJsonValue::Array:
        return "an array";
    case QJsonValue::Object:
        return "an object";
    default:
        return "null";
    }
}

// The Windows-1250 bytes of a text, refusing the first character the code page lacks.
std::string toCp1250(const QString& text, const std::string& member) {
    // Runs before `toStdString`, which would otherwise turn a lone surrogate into U+FFFD and hide
    // it.
    refuseLoneSurrogates(text, member);
    return cp1250OfUtf8(text.toStdString(), member);
}

// NaN, infinities and fractions such as 2.5 get the "whole number" message. After that, 255 passes
// and 256 or -1 get the range message.
std::uint8_t toByte(double d, const std::string& shown, const std::string& member) {
    if (!std::isfinite(d) || d != std::floor(d))
        throw InputError(member, "expected a whole number 0..255, got " + shown);
    if (d < 0 || d > 255)
        throw InputError(member, shown + " does not fit in a byte (0..255)");
    return static_cast<std::uint8_t>(d);
}

// Reads two hex digits per byte in either case, so "0a1F" gives {0x0a, 0x1f}.
std::vector<std::uint8_t> fromHex(const QString& text, const std::string& member) {
    const std::string s = text.toStdString();
    std::vector<std::uint8_t> out;
    if (s.size() % 2 != 0)
        throw InputError(member, "\"tail\" needs an even number of hex digits");
    for (std::size_t k = 0; k < s.size(); k += 2) {
        unsigned v = 0;
        const auto [end, ec] = std::from_chars(s.data() + k, s.data() + k + 2, v, 16);
        // Checking `end` catches a pair like "ag", where `from_chars` stops after one digit.
        if (ec != std::errc{} || end != s.data() + k + 2)
            throw InputError(member, "\"tail\" holds something other than hex digits");
        out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

// Byte and Code values are stored inside the switch and return from there. Text falls through to
// the code after it, which accepts either a plain string or an object with "text", "tail" and
// "length".
void applyElement(const FieldElement& e, const QJsonValue& v, Settings& s) {
    const std::string member = e.name();
    const std::span<std::uint8_t> b = e.bytes(s);
    switch (e.field->kind) {
    case FieldKind::Byte:
        if (!v.isDouble())
            throw InputError(member, "expected a number 0..255, got " + describe(v));
        b[0] = toByte(v.toDouble(), describe(v), member);
        return;
    case FieldKind::Code:
        if (!v.isString())
            throw InputError(member, "expected a text of 2 characters, got " + describe(v));
        storeCode(b, toCp1250(v.toString(), member), member);
        return;
    case FieldKind::Text:
        break;
    }
    // A plain string stores the text with an empty tail and no explicit length byte.
    if (v.isString()) {
        storeText(b, e.field->capacity, toCp1250(v.toString(), member), {}, std::nullopt, member);
        return;
    }
    if (!v.isObject())
        throw InputError(member, "expected a text, got " + describe(v));
    const QJsonObject o = v.toObject();
    // Unknown keys are refused before any value is read, so a misspelt "lenght" is not silently
    // ignored.
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it.key() != "text" && it.key() != "tail" && it.key() != "length")
            throw InputError(member, "unknown member \"" + it.key().toStdString() +
                                         "\" (a text takes \"text\", \"tail\", \"length\")");
    // "text" is required even in object form; a missing member reads as undefined and fails here.
    if (!o.value("text").isString())
        throw InputError(member, "\"text\" must be a text");
    std::vector<std::uint8_t> tail;
    if (o.contains("tail")) {
        if (!o.value("tail").isString())
            throw InputError(member, "\"tail\" must be a text of hex digits");
        tail = fromHex(o.value("tail").toString(), member);
    }
    std::optional<int> length;
    if (o.contains("length")) {
        const QJsonValue l = o.value("length");
        if (!l.isDouble())
            throw InputError(member, "\"length\" must be a number");
        // The length goes through `toByte`, so it must be a whole number 0..255.
        length = toByte(l.toDouble(), describe(l), member);
    }
    storeText(b, e.field->capacity, toCp1250(o.value("text").toString(), member), tail, length,
              member);
}

void checkLimit(const FieldElement& e, const Settings& s, const Edition& edition,
                std::vector<std::string>& warnings) {
    if (std::optional<std::string> w = limitWarning(e, s, edition))
        warnings.push_back(e.name() + ": " + *w);
}

// A null field, a null element or a null pair keeps the current bytes. Each element is checked for
// limits right after it is stored, so the warning reflects the new value.
void applyField(const FieldInfo& f, const QJsonValue& v, Settings& s, const Edition& edition,
                std::vector<std::string>& warnings) {
    if (v.isNull())
        return;
    const auto applyOne = [&](int i, int j, const QJsonValue& x) {
        if (x.isNull())
            return;
        const FieldElement e{&f, i, j};
        applyElement(e, x, s);
        checkLimit(e, s, edition, warnings);
    };
    if (f.indexCount() == 0) {
        applyOne(1, 1, v);
        return;
    }
    // Requires both an array and an exact size. An array of 3 where 4 are expected gives "expected
    // an array of 4 values, got one of 3".
    const auto arrayOf = [](const QJsonValue& x, int n, const std::string& member,
                            const char* what) {
        if (!x.isArray() || x.toArray().size() != n)
            throw InputError(
                member,
                "expected an array of " + std::to_string(n) + " " + what + ", got " +
                    (x.isArray() ? "one of " + std::to_string(x.toArray().size()) : describe(x)));
        return x.toArray();
    };
    const QJsonArray outer =
        arrayOf(v, f.count[0], f.name, f.indexCount() == 2 ? "pairs" : "values");
    for (int i = 1; i <= f.count[0]; ++i) {
        const QJsonValue row = outer.at(i - 1);
        if (f.indexCount() == 1) {
            applyOne(i, 1, row);
            continue;
        }
        // A null row of a two-index field leaves the whole pair unchanged.
        if (row.isNull())
            continue;
        // Errors inside a pair name the row, as in "field.2".
        const QJsonArray inner =
            arrayOf(row, f.count[1], std::string(f.name) + "." + std::to_string(i), "values");
        for (int j = 1; j <= f.count[1]; ++j)
            applyOne(i, j, inner.at(j - 1));
    }
}

// At the top level (`block` empty), "record" and "notes" recurse with their block, and any other
// key must be a field of either block. Inside a block, a key must be a field of that block.
// `given` is shared across the recursion, so a field set both at the top level and in its block is
// refused.
void applyMembers(const QJsonObject& o, const char* where, std::optional<Block> block, Settings& s,
                  const Edition& edition, std::vector<std::string>& warnings,
                  std::set<const FieldInfo*>& given) {
    for (auto it = o.begin(); it != o.end(); ++it) {
        const std::string key = it.key().toStdString();
        if (!block && (key == kRecordMember || key == kNotesMember)) {
            if (!it.value().isObject())
                throw InputError(key, "expected an object of fields");
            applyMembers(it.value().toObject(), key.c_str(),
                         key == kRecordMember ? Block::Record : Block::Notes, s, edition, warnings,
                         given);
            continue;
        }
        const FieldInfo* f = findField(key);
        if (!f || (block && f->block != *block))
            throw InputError(key, std::string("not a field of ") + where);
        // Either place would do, but both at once leave it open which value is meant.
        if (!given.insert(f).second)
            throw InputError(key, std::string("given both at the top level and in \"") +
                                      (f->block == Block::Record ? kRecordMember : kNotesMember) +
                                      "\"");
        applyField(*f, it.value(), s, edition, warnings);
    }
}

// Finds a member given twice in one object, which a JSON parser would silently resolve by
// keeping one of the values. Runs over text the parser has accepted, so it only needs to
// follow the structure: objects, arrays, strings and the scalars between them.
class DuplicateFinder {
public:
    explicit DuplicateFinder(const QByteArray& json)
        : p_(json.constData()), end_(json.constData() + json.size()) {}

    // The member's place, e.g. "record.inputSmsText.1.2.text", or nothing.
    std::optional<std::string> find() {
        // Skips a UTF-8 byte order mark so the scan starts at the first value.
        if (end_ - p_ >= 3 && std::string_view(p_, 3) == "\xEF\xBB\xBF")
            p_ += 3; // a byte order mark
        value();
        return duplicate_;
    }

private:
    void space() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r'))
            ++p_;
    }

    // Scalars are skipped up to the next delimiter. Once a duplicate is found, every further call
    // returns at once.
    void value() {
        space();
        if (p_ >= end_ || duplicate_)
            return;
        if (*p_ == '{')
            object();
        else if (*p_ == '[')
            array();
        else if (*p_ == '"')
            string();
        else
            while (p_ < end_ && *p_ != ',' && *p_ != '}' && *p_ != ']')
                ++p_;
    }

    // The members of an object or the elements of an array, up to `close`: each is read by
    // `element`, given its number from 1 on. Stops at the first duplicate.
    template <class Element> void elements(char close, Element element) {
        ++p_; // { or [
        for (int index = 1;; ++index) {
            space();
            // Ends at the closing character, or at the end of the input if it is missing.
            if (p_ >= end_ || *p_ == close)
                break;
            element(index);
            if (duplicate_)
                return;
            space();
            if (p_ < end_ && *p_ == ',')
                ++p_;
        }
        // Steps past the closing bracket or brace so the caller continues after it.
        ++p_; // } or ]
    }

    void object() {
        // Keys are compared only within this one object, so the same key in sibling objects is
        // allowed.
        std::set<QString> keys;
        elements('}', [&](int) {
            const QString key = string();
            if (!keys.insert(key).second) {
                duplicate_ = place(key.toStdString());
                return;
            }
            space();
            // Skipping the colon blindly relies on the parser having already accepted the text.
            ++p_; // :
            nested(key.toStdString());
        });
    }

    void array() {
        // Array positions count from 1, matching element numbering in paths such as
        // record.field.1.2.
        elements(']', [&](int index) { nested(std::to_string(index)); });
    }

    void nested(const std::string& name) {
        path_.push_back(name);
        value();
        path_.pop_back();
    }

    // A string's text, its escapes resolved by the parser itself, so that "a\u0062" and "ab"
    // are the same key.
    QString string() {
        const char* begin = p_++;
        while (p_ < end_ && *p_ != '"')
            p_ += *p_ == '\\' ? 2 : 1;
        ++p_;
        // `std::min` keeps the literal inside the buffer when the string runs to the end.
        const QByteArray literal(begin, qsizetype(std::min(p_, end_) - begin));
        // Wraps the literal in brackets because `fromJson` needs an array or object at the top
        // level.
        return QJsonDocument::fromJson("[" + literal + "]").array().at(0).toString();
    }

    // Joins the enclosing member names and indices with dots, then appends the key.
    std::string place(const std::string& key) const {
        std::string out;
        for (const std::string& part : path_)
            out += part + ".";
        return out + key;
    }

    const char* p_;
    const char* end_;
    std::vector<std::string> path_;
    std::optional<std::string> duplicate_;
};

} // namespace

// The duplicate scan runs only after a successful parse, because `DuplicateFinder` assumes
// well-formed JSON.
void importJson(const QByteArray& json, Settings& s, const Edition& edition,
                std::vector<std::string>& warnings) {
    // Also what a named pipe without a writer gives.
    if (json.trimmed().isEmpty())
        throw InputError("", "empty, not a JSON document");
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw InputError("", "not valid JSON at offset " + std::to_string(error.offset) + ": " +
                                 error.errorString().toStdString());
    if (!doc.isObject())
        throw InputError("", "expected a JSON object");
    if (const std::optional<std::string> place = DuplicateFinder(json).find())
        throw InputError(*place, "the member is given twice");
    // Starts empty for each import, so duplicates are tracked per document.
    std::set<const FieldInfo*> given;
    applyMembers(doc.object(), "the settings", std::nullopt, s, edition, warnings, given);
}

} // namespace zentaro::cli
