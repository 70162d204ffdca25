// The private folders of a test program that works with colour profiles:
// Temp(), where TMPDIR points (profiles handed out as temporary files land
// there), and Color(), where RASTELO_COLOR_DIRECTORY points. Made when the
// program's tests start, removed with everything in them when they end;
// register once per program with
// ::testing::AddGlobalTestEnvironment(new ColourFolders).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

class ColourFolders final : public ::testing::Environment {
public:
    static std::filesystem::path Temp() { return Root() / "tmp"; }
    static std::filesystem::path Color() { return Root() / "color"; }

    // Temporary profile files ("ICM*") left in Temp().
    static std::vector<std::filesystem::path> ProfileFiles()
    {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(Temp()))
            if (entry.path().filename().string().rfind("ICM", 0) == 0)
                found.push_back(entry.path());
        return found;
    }

    void SetUp() override
    {
        std::filesystem::create_directories(Temp());
        std::filesystem::create_directories(Color());
        ::setenv("TMPDIR", Temp().c_str(), 1);
        ::setenv("RASTELO_COLOR_DIRECTORY", Color().c_str(), 1);
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(Root(), ignored);
    }

private:
    static const std::filesystem::path& Root()
    {
        static const std::filesystem::path folder = [] {
            std::string pattern = (std::filesystem::temp_directory_path() / "rastelo-colour-XXXXXX").string();
            if (!::mkdtemp(pattern.data()))
                throw std::runtime_error("mkdtemp failed");
            return std::filesystem::path(pattern);
        }();
        return folder;
    }
};
