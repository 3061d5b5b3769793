// What the tests of the fields, the report, the editions and zentaro-cli share: the three
// editions by name or as rows of a table, and settings with every byte random.
#pragma once

#include "edition/edition.h"
#include "fields/record_fields.h"

#include <QRandomGenerator>
#include <QString>
#include <QTest>

#include <cstdint>

Q_DECLARE_METATYPE(const zentaro::Edition*)

namespace fields_fixture {

// The edition a table row names: "en", "g3", and the Polish one for anything else.
inline const zentaro::Edition& editionById(const QString& id) {
    if (id == "en")
        return zentaro::editionEn();
    if (id == "g3")
        return zentaro::editionG3();
    return zentaro::editionPl();
}

// One row for each edition, in a column "edition" of const Edition*.
inline void addEditionRows() {
    QTest::addColumn<const zentaro::Edition*>("edition");
    QTest::newRow("pl") << &zentaro::editionPl();
    QTest::newRow("en") << &zentaro::editionEn();
    QTest::newRow("g3") << &zentaro::editionG3();
}

// Settings as a file may hold them: every byte random, the reserved ones, lengths beyond
// capacities, control characters, the code page's undefined bytes and the tails behind short
// texts included.
inline zentaro::fields::Settings randomSettings(quint32 seed) {
    QRandomGenerator rng(seed);
    zentaro::fields::Settings s;
    for (auto& b : s.record.bytes())
        b = std::uint8_t(rng.bounded(256));
    for (auto& b : s.notes.bytes())
        b = std::uint8_t(rng.bounded(256));
    return s;
}

} // namespace fields_fixture
