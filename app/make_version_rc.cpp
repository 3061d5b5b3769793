// Build tool: writes the resource script of one program's version block from its edition
// table, so the table stays the only place where the version values are kept.
//
//   zentaro_make_version_rc <pl|en|g3> <output.rc> [icon.ico]
#include "app/edition.h"
#include "app/version.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s <pl|en|g3> <output.rc> [icon.ico]\n", argv[0]);
        return 2;
    }
    const std::string_view id = argv[1];
    const zentaro::Edition* edition = nullptr;
    for (const zentaro::Edition* e :
         {&zentaro::editionPl(), &zentaro::editionEn(), &zentaro::editionG3()})
        if (id == e->id)
            edition = e;
    if (!edition) {
        std::fprintf(stderr, "unknown edition: %s\n", argv[1]);
        return 2;
    }
    try {
        const std::string script =
            zentaro::versionResourceScript(*edition, argc == 4 ? argv[3] : std::string());
        // Leave an unchanged script alone so that the program is not relinked needlessly.
        std::ifstream old(argv[2], std::ios::binary);
        if (old && std::string(std::istreambuf_iterator<char>(old), {}) == script)
            return 0;
        old.close();
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out << script;
        out.close();
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
