// The station's window under test: registry hives in a temporary folder
// with the image runtime registered there once for the suite (as the
// station finds it), the program's strings and profile key, and small
// batches and pages for the monitor tree.
#pragma once

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <QTest>

#include "platform/com/apartment.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/profile.h"
#include "support/guard.h"
#include "support/registered_runtime.h"
#include "support/registry_sandbox.h"
#include "support/screenshot.h"
#include "support/temp_dir.h"
#include "tazu/foundation/Batch.h"
#include "tazu/foundation/ImageSource.h"
#include "tazu/page/Page.h"
#include "tazu/shell/Resources.h"

namespace fs = std::filesystem;

inline const fs::path kJobFixtures = RASTELO_JOB_FIXTURES;

// A page of a batch with a title of its own: the short one under its batch,
// the full one at the root.
class TitledPage final : public CPage {
public:
    TitledPage(std::shared_ptr<CImageFile> file, CString title) : CPage(std::move(file), 1), title_(std::move(title)) {}
    TitledPage(const TitledPage&) = default;

    std::unique_ptr<CPage> Clone() const override { return std::make_unique<TitledPage>(*this); }
    bool IsScript() const override { return false; }
    CString GetTitle(bool full) const override { return full ? u"Full " + title_ : title_; }
    SIZEF GetLayoutSize() const override { return {4, 6}; }
    float GetWidth() const override { return 4; }
    float GetHeight() const override { return 6; }
    bool Render(RenderDevice&, const RECT&, const oztImage::ParentFrame&) override { return false; }

private:
    CString title_;
};

// A batch named name of a source found at path (a path that need not
// exist: an unclaimed source leaves it alone).
inline std::shared_ptr<CBatch> MakeBatch(const char16_t* name, const char16_t* path = u"/nowhere/@job.kpj")
{
    return std::make_shared<CBatch>(std::make_shared<CImageSource>(path), name);
}

// A page of the batch (none: a page without a batch) with the title.
inline std::shared_ptr<CPage> MakePage(const std::shared_ptr<CBatch>& batch, const char16_t* title)
{
    auto page = std::make_shared<TitledPage>(nullptr, CString(title));
    page->SetBatch(batch);
    return page;
}

inline std::string Text(const QString& text)
{
    return text.toStdString();
}

class MainWinTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sandbox_ = std::make_unique<RegistrySandbox>();
        EXPECT_EQ(CoInitialize(nullptr), S_OK);
        library_ = LoadAndRegisterRuntime();
    }
    static void TearDownTestSuite()
    {
        if (library_)
            ::dlclose(library_);
        library_ = nullptr;
        CoUninitialize();
        sandbox_.reset();
    }

    void SetUp() override
    {
        ASSERT_NE(library_, nullptr);
        SetRegistryKey(u"Kallowind");
        SetProfileApplication(u"Rastelo");
        AddShellStringResources();
    }

    // Delivers events until the condition holds; false when it did not
    // within the time.
    template <class Condition>
    static bool WaitFor(Condition condition, std::chrono::milliseconds timeout = kGuard)
    {
        return QTest::qWaitFor(condition, static_cast<int>(timeout.count()));
    }

    QImage Shot(QWidget& widget, const std::string& name) { return SaveScreenshot(widget, shots_.path(), name); }

    static inline std::unique_ptr<RegistrySandbox> sandbox_;
    static inline void* library_ = nullptr;
    TempDir shots_;
};
