// Build tool: writes a file made from one program's edition table, so that the table stays the
// only place where the program's names and version values are kept.
//
//   zentaro_make_edition_file rc <pl|en|g3> <output.rc> [icon.ico]   the version resource
//   zentaro_make_edition_file desktop <pl|en|g3> <output.desktop>    the desktop entry
//
// The icon is named without its folder; the build gives the folder to the resource compiler.
// Arguments are taken as Unicode on every system, so a build folder with any letters works.
#include "edition/desktop_entry.h"
#include "edition/edition.h"
#include "edition/version.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>
#endif

namespace {

int usage() {
    std::fprintf(stderr, "usage: zentaro_make_edition_file rc <pl|en|g3> <output.rc> [icon.ico]\n"
                         "       zentaro_make_edition_file desktop <pl|en|g3> <output.desktop>\n");
    return 2;
}

std::filesystem::path pathFromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// Leaves an unchanged file alone so that nothing depending on it is rebuilt needlessly.
bool writeIfChanged(const std::filesystem::path& path, const std::string& content) {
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

// The program's arguments as UTF-8. On Windows, main()'s arguments come in the system's code
// page, which cannot hold every letter a folder name may have.
std::vector<std::string> arguments([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
    std::vector<std::string> args;
#ifdef _WIN32
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int k = 0; wide && k < count; ++k) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, wide[k], -1, nullptr, 0, nullptr, nullptr);
        std::string arg(size > 0 ? static_cast<std::size_t>(size) : 1u, '\0');
        if (size > 0)
            WideCharToMultiByte(CP_UTF8, 0, wide[k], -1, arg.data(), size, nullptr, nullptr);
        arg.pop_back(); // the terminating zero
        args.push_back(std::move(arg));
    }
    LocalFree(wide);
#else
    args.assign(argv, argv + argc);
#endif
    return args;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = arguments(argc, argv);
    if (args.size() < 4)
        return usage();
    const std::string_view kind = args[1];
    const std::string& id = args[2];
    const std::filesystem::path output = pathFromUtf8(args[3]);

    const zentaro::Edition* edition = nullptr;
    for (const zentaro::Edition* e :
         {&zentaro::editionPl(), &zentaro::editionEn(), &zentaro::editionG3()})
        if (id == e->id)
            edition = e;
    if (!edition) {
        std::fprintf(stderr, "unknown edition: %s\n", id.c_str());
        return 2;
    }

    std::string content;
    try {
        if (kind == "rc" && args.size() <= 5)
            content = zentaro::versionResourceScript(*edition, args.size() == 5 ? args[4] : "");
        else if (kind == "desktop" && args.size() == 4)
            content = zentaro::desktopEntry(*edition);
        else
            return usage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (!writeIfChanged(output, content)) {
        std::fprintf(stderr, "cannot write %s\n", args[3].c_str());
        return 1;
    }
    return 0;
}
