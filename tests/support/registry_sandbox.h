// Points the user and machine registry hives at a temporary folder for the
// life of the object, so that a test never touches the real configuration.
#pragma once

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

// Sets an environment variable and restores it afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name)) {
            old_ = old;
            hadOld_ = true;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (hadOld_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::string old_;
    bool hadOld_ = false;
};

class RegistrySandbox {
public:
    const TempDir& Dir() const { return dir_; }

private:
    TempDir dir_;
    ScopedEnvironment user_{"XDG_CONFIG_HOME", (dir_ / "config").string()};
    ScopedEnvironment machine_{"RASTELO_MACHINE_HIVE", (dir_ / "machine").string()};
};
