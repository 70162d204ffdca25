// A test thread with COM initialised and the image runtime's classes known
// to the process, a temporary folder, and job files written there by the
// job writer.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "imagecore/TestImages.h"
#include "platform/com/apartment.h"
#include "platform/com/connection_point.h"
#include "platform/mfc/cstring.h"
#include "support/temp_dir.h"
#include "tools/jobwriter/HeaderEncoder.h"
#include "tools/jobwriter/ImageRuntime.h"
#include "tools/jobwriter/JobFileWriter.h"

class RipTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        runtime_ = std::make_unique<jobwriter::ImageRuntime>(IMAGECORE_LIBRARY_PATH);
    }

    void TearDown() override
    {
        runtime_.reset();
        CoUninitialize();
    }

    std::filesystem::path Path(const std::string& name) const { return dir_ / name; }
    CString WidePath(const std::string& name) const { return CString(dir_.wide(name)); }

    // Writes a job file of the given parts and answers its path.
    CString WriteJob(const std::string& name, const jobwriter::JobFileContent& content) const
    {
        EXPECT_EQ(jobwriter::WriteJobFile(dir_.wide(name), content, runtime_.get()), S_OK);
        return WidePath(name);
    }
    CString WriteJob(const std::string& name, const jobwriter::JobContent& job) const
    {
        jobwriter::JobFileContent content;
        content.header = jobwriter::EncodeJobHeader(job);
        content.images.emplace();
        return WriteJob(name, content);
    }

    // Writes bytes into the folder and answers the file's path.
    CString Put(const std::string& name, const Bytes& bytes) const
    {
        WriteFile(Path(name).string(), bytes);
        return WidePath(name);
    }

    TempDir dir_;
    std::unique_ptr<jobwriter::ImageRuntime> runtime_;
};

// The connections open on the object's connection point for events.
inline int ConnectionCount(IUnknown* object, REFIID events)
{
    ComQIPtr<IConnectionPointContainer> container(object);
    ComPtr<IConnectionPoint> point;
    EXPECT_EQ(container->FindConnectionPoint(events, &point), S_OK);
    ComPtr<IEnumConnections> connections;
    EXPECT_EQ(point->EnumConnections(&connections), S_OK);
    int count = 0;
    CONNECTDATA data{};
    while (connections->Next(1, &data, nullptr) == S_OK) {
        data.pUnk->Release();
        ++count;
    }
    return count;
}
