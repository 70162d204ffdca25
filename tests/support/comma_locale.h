// Puts the process into a locale with a decimal comma and month names not
// in English for the life of the object: an installed one, else one
// compiled into a temporary folder when the machine has the locale sources.
// Qt sets the process locale from the environment, so texts the station
// writes and reads must not change with it.
#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

class ScopedCommaLocale {
public:
    ScopedCommaLocale() : saved_(std::setlocale(LC_ALL, nullptr))
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
            if (std::setlocale(LC_ALL, name)) {
                name_ = name;
                return;
            }
        }
        const std::string command =
            "localedef -i de_DE -f UTF-8 '" + (folder_ / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return;
        ::setenv("LOCPATH", folder_.path().c_str(), 1);
        if (std::setlocale(LC_ALL, "de_DE.UTF-8"))
            name_ = "de_DE.UTF-8";
    }
    ~ScopedCommaLocale()
    {
        std::setlocale(LC_ALL, saved_.c_str());
        ::unsetenv("LOCPATH");
    }
    ScopedCommaLocale(const ScopedCommaLocale&) = delete;
    ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;

    // Empty when no such locale could be had (the caller skips).
    const std::string& Name() const { return name_; }

private:
    std::string saved_;
    TempDir folder_;
    std::string name_;
};
