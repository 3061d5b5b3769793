// Build tool: writes a file made from one program's edition table, so that the table stays the
// only place where the program's names and version values are kept.
//
//   zentaro_make_edition_file rc <pl|en|g3> <output.rc> [icon.ico]   the version resource
//   zentaro_make_edition_file desktop <pl|en|g3> <output.desktop>    the desktop entry
#include "app/desktop_entry.h"
#include "app/edition.h"
#include "app/version.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

int usage(const char* self) {
    std::fprintf(stderr,
                 "usage: %s rc <pl|en|g3> <output.rc> [icon.ico]\n"
                 "       %s desktop <pl|en|g3> <output.desktop>\n",
                 self, self);
    return 2;
}

// Leaves an unchanged file alone so that nothing depending on it is rebuilt needlessly.
bool writeIfChanged(const char* path, const std::string& content) {
    {
        std::ifstream old(path, std::ios::binary);
        if (old && std::string(std::istreambuf_iterator<char>(old), {}) == content)
            return true;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    out.close();
    return bool(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4)
        return usage(argv[0]);
    const std::string_view kind = argv[1];
    const std::string_view id = argv[2];
    const char* output = argv[3];

    const zentaro::Edition* edition = nullptr;
    for (const zentaro::Edition* e :
         {&zentaro::editionPl(), &zentaro::editionEn(), &zentaro::editionG3()})
        if (id == e->id)
            edition = e;
    if (!edition) {
        std::fprintf(stderr, "unknown edition: %s\n", argv[2]);
        return 2;
    }

    std::string content;
    try {
        if (kind == "rc" && argc <= 5)
            content = zentaro::versionResourceScript(*edition, argc == 5 ? argv[4] : "");
        else if (kind == "desktop" && argc == 4)
            content = zentaro::desktopEntry(*edition);
        else
            return usage(argv[0]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (!writeIfChanged(output, content)) {
        std::fprintf(stderr, "cannot write %s\n", output);
        return 1;
    }
    return 0;
}
