// rastelo-stationprofile: writes hot folders and the RIP output folder into
// the station's profile (the user's registry hive), as the operator would
// set them in the station's dialogs.
//
//   rastelo-stationprofile [--if-new] [--hot DESCRIPTION=FOLDER]... [--after-printing ACTION]
//                          [--period SECONDS] [--rip-path FOLDER]
//
// --if-new writes nothing when the profile already has a "Hot" or "RIP"
// section, so that a station's own settings are never overwritten. Without
// it the sections are read first and only what is given changes: a hot
// folder is added to those the station has (one whose folder is watched
// already is not added twice), and the RIP server and resolution stay. A
// hot folder takes the defaults of a new one (its files deleted once
// printed), unless --after-printing says what becomes of the printed files
// of the folders given: none, delete, prefix=TEXT (TEXT may be empty) or
// move=SUBFOLDER.
// Exit code 0 when written or left as it was, 2 for a wrong command line.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <QString>

#include "platform/mfc/profile.h"
#include "platform/registry/reg_key.h"
#include "platform/win32/error_codes.h"
#include "tazu/foundation/Hot.h"
#include "tazu/printserver/RIPSettings.h"
#include "tazu/shell/HotPeriod.h"

namespace {

int Usage()
{
    std::fputs("usage: rastelo-stationprofile [--if-new] [--hot DESCRIPTION=FOLDER]... [--after-printing ACTION]\n"
               "                              [--period SECONDS] [--rip-path FOLDER]\n"
               "  ACTION  none, delete, prefix=TEXT or move=SUBFOLDER\n",
               stderr);
    return 2;
}

CString Wide(const char* text)
{
    return CString(QString::fromLocal8Bit(text));
}

// Sets the after-printing action of ACTION; false when it names none.
bool SetAfterPrinting(const std::string& action, CHotFolder& folder)
{
    const size_t equals = action.find('=');
    const std::string kind = action.substr(0, equals);
    const CString value = equals == std::string::npos ? CString() : Wide(action.substr(equals + 1).c_str());
    if (kind == "none" && equals == std::string::npos)
        folder.afterPrinting = AfterPrinting::None;
    else if (kind == "delete" && equals == std::string::npos)
        folder.afterPrinting = AfterPrinting::Delete;
    else if (kind == "prefix" && equals != std::string::npos) {
        folder.afterPrinting = AfterPrinting::Prefix;
        folder.prefix = value;
    } else if (kind == "move" && equals != std::string::npos) {
        folder.afterPrinting = AfterPrinting::Move;
        folder.subfolder = value;
    } else {
        return false;
    }
    return true;
}

bool SectionExists(const WCHAR* section)
{
    const std::u16string path = std::u16string(u"Software\\Kallowind\\Rastelo\\") + section;
    CRegKey key;
    return key.Open(HKEY_CURRENT_USER, path.c_str(), KEY_READ) == ERROR_SUCCESS;
}

bool Watched(const CString& path)
{
    for (const CHotFolder& folder : HotFolders) {
        if (folder.path == path)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    bool ifNew = false;
    QList<CHotFolder> added;
    std::optional<int> period;
    std::optional<std::string> afterPrinting;
    const char* ripPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--if-new") {
            ifNew = true;
        } else if (option == "--hot" && hasValue) {
            const std::string value = argv[++i];
            const size_t equals = value.find('=');
            if (equals == std::string::npos || equals + 1 == value.size())
                return Usage();
            CHotFolder folder;
            folder.description = Wide(value.substr(0, equals).c_str());
            folder.path = Wide(value.substr(equals + 1).c_str());
            added.append(folder);
        } else if (option == "--after-printing" && hasValue) {
            afterPrinting = argv[++i];
        } else if (option == "--period" && hasValue) {
            char* end = nullptr;
            const long seconds = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || seconds < 1 || seconds > kMaxHotPeriod)
                return Usage();
            period = static_cast<int>(seconds);
        } else if (option == "--rip-path" && hasValue) {
            ripPath = argv[++i];
        } else {
            return Usage();
        }
    }

    for (CHotFolder& folder : added) {
        if (afterPrinting && !SetAfterPrinting(*afterPrinting, folder))
            return Usage();
    }

    SetRegistryKey(u"Kallowind");
    SetProfileApplication(u"Rastelo");
    if (ifNew && (SectionExists(u"Hot") || SectionExists(u"RIP")))
        return 0;
    if (!added.isEmpty() || period) {
        LoadHotSettings();
        for (const CHotFolder& folder : added) {
            if (!Watched(folder.path))
                HotFolders.append(folder);
        }
        if (period)
            HotPeriod = *period;
        SaveHotSettings();
    }
    if (ripPath) {
        LoadRIPSettings();
        RipPath = Wide(ripPath);
        SaveRIPSettings();
    }
    return 0;
}
