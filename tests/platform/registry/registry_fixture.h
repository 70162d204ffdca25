// A test whose registry hives live in a temporary folder.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/registry/hive_locations.h"
#include "platform/registry/registry.h"
#include "support/registry_sandbox.h"

class RegistryTest : public ::testing::Test {
protected:
    RegistrySandbox sandbox_;
    const TempDir& dir_ = sandbox_.Dir();

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Replaces the file in one step, as another process's registry would.
    static void WriteFile(const std::string& path, const std::string& text)
    {
        std::ofstream out(path + ".new", std::ios::binary);
        out << text;
        out.close();
        std::rename((path + ".new").c_str(), path.c_str());
    }
};
