// What the RIP task tests share: the image runtime's classes known to the
// process, a RIP folder of the test's own, the temporary folder the
// job-level spool data passes through, the received output settings, the
// task's signals recorded as they reach the test's thread, and an output
// whose answers a test sets.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>

#include <gtest/gtest.h>

#include "Almek/FileHelpers.h"
#include "platform/com/apartment.h"
#include "platform/win32/event.h"
#include "platform/win32/file.h"
#include "platform/win32/wait.h"
#include "support/guard.h"
#include "support/registry_sandbox.h"
#include "support/rip_job_file.h"
#include "support/temp_dir.h"
#include "tazu/foundation/Batch.h"
#include "tazu/foundation/ImageSource.h"
#include "tazu/output/OutputSettings.h"
#include "tazu/page/PageBitmap.h"
#include "tazu/printserver/RIPSettings.h"
#include "tazu/printto/PrintTo.h"
#include "tazu/rip/ImageFileBitmap.h"
#include "tazu/task/RIPTask.h"
#include "tools/jobwriter/ImageRuntime.h"

namespace rip_test {

namespace fs = std::filesystem;

inline std::string Utf8(const CString& text) { return text.ToUtf8(); }

// The names in a folder that are not folders themselves.
inline std::vector<std::string> FileNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const std::string& name : FolderNames(folder))
        if (!fs::is_directory(folder / name))
            names.push_back(name);
    return names;
}

inline std::string MadeFolder(const fs::path& folder)
{
    fs::create_directories(folder);
    return folder.string();
}

// An output whose answers the test sets. Each page (and the job-level
// document) becomes a small file named base + ".spl" holding the page's
// description, and a document under a name of the output's own in
// `documents`, as printer output leaves its page documents.
class ScriptedOutput final : public CPrintTo {
public:
    explicit ScriptedOutput(fs::path documents) : documents_(std::move(documents)) {}

    bool WantsSpoolData() const override { return !jobSpool.empty(); }

    // What the test sets.
    std::string jobSpool;
    bool failOpen = false;
    // The page (from 1) whose output fails.
    int failPage = 0;
    // Called on the worker as page n (from 1) is put out, and as the batch
    // ends.
    std::function<void(int)> onPage;
    std::function<void()> onEnd;

    // What happened.
    std::vector<std::string> calls;

protected:
    bool Open() override
    {
        calls.push_back("open");
        if (failOpen) {
            LastError().SetFromText(u"The printer is switched off.");
            return false;
        }
        return true;
    }

    bool SetDocumentBase(CPage* page, const CString& base) override
    {
        if (page)
            ++pages_;
        base_ = base;
        return true;
    }

    bool PrintPages(CPage* page) override
    {
        if (!page) {
            calls.push_back("job spool");
            // Copied into the RIP job file, not left beside it.
            return Put(base_ + u".spl", jobSpool, false);
        }
        calls.push_back("page " + std::to_string(pages_));
        if (onPage)
            onPage(pages_);
        if (pages_ == failPage) {
            LastError().SetFromText(u"The paper ran out.");
            return false;
        }
        const std::string description = Utf8(page->GetDescription());
        const std::string document = fs::path(Utf8(base_)).filename().string() + ".prn";
        return Put(base_ + u".spl", description) && Put(CString((documents_ / document).string().c_str()), description);
    }

    bool OnEndBatch(bool ok) override
    {
        calls.push_back(ok ? "end" : "end failed");
        if (onEnd)
            onEnd();
        return true;
    }

private:
    bool Put(const CString& path, const std::string& content, bool ofTheBatch = true)
    {
        HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            LastError().SetFromLastError();
            return false;
        }
        DWORD written = 0;
        const bool ok = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
                        written == content.size();
        CloseHandle(file);
        if (ofTheBatch)
            AddBatchOutput(path);
        return ok;
    }

    fs::path documents_;
    CString base_;
    int pages_ = 0;
};

// A manual-reset event of the test's own.
class TestEvent {
public:
    TestEvent() : handle_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~TestEvent() { CloseHandle(handle_); }
    TestEvent(const TestEvent&) = delete;
    TestEvent& operator=(const TestEvent&) = delete;

    void Set() { SetEvent(handle_); }
    bool Wait() { return WaitForSingleObject(handle_, kGuardMs) == WAIT_OBJECT_0; }

private:
    HANDLE handle_;
};

class RIPTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        runtime_ = std::make_unique<jobwriter::ImageRuntime>(IMAGECORE_LIBRARY_PATH);
        static const bool registered = [] {
            qRegisterMetaType<std::shared_ptr<CBatch>>("std::shared_ptr<CBatch>");
            qRegisterMetaType<std::shared_ptr<CPage>>("std::shared_ptr<CPage>");
            return true;
        }();
        (void)registered;
        fs::create_directories(Rip());
        fs::create_directories(Documents());
        RipPath = CString(Rip().string().c_str());
        RipDpi = 300;
        OutputSettings settings;
        settings.targetPrinterName = u"Proof Station";
        settings.bitmapIndexLine = 0;
        settings.jobIndexLine = 0;
        SetReceivedOutputSettings(settings);
    }

    void TearDown() override
    {
        task_.reset();
        runtime_.reset();
        CoUninitialize();
        RipPath = CString();
        RipDpi = 0;
        SetReceivedOutputSettings(OutputSettings());
        SetOutputSettings(OutputSettings());
    }

    fs::path Rip() const { return dir_ / "rip"; }
    fs::path Documents() const { return dir_ / "documents"; }
    fs::path Temporary() const { return dir_ / "tmp"; }

    // A task whose runs get the scripted output `arrange` sets up (none
    // when it answers null), its signals recorded.
    void MakeTask(std::function<std::unique_ptr<CPrintTo>()> factory)
    {
        task_ = std::make_unique<CRIPTask>(nullptr, std::move(factory));
        Record();
    }
    void MakeScriptedTask(std::function<void(ScriptedOutput&)> arrange = {})
    {
        MakeTask([this, arrange] {
            auto output = std::make_unique<ScriptedOutput>(Documents());
            if (arrange)
                arrange(*output);
            output_ = output.get();
            return output;
        });
    }

    // A batch of a source with the job fields set.
    std::shared_ptr<CBatch> Batch(const char16_t* title)
    {
        auto source = std::make_shared<CImageSource>(dir_.wide("source.kpj").c_str());
        source->title = title;
        source->user = u"ann";
        source->computer = u"DESK4";
        source->detail = u"proofs";
        source->sent = 46000.25;
        source->jobValue = 0x12345678;
        for (int i = 0; i < 16; ++i)
            source->jobId[i] = static_cast<BYTE>(i + 1);
        return std::make_shared<CBatch>(source, nullptr);
    }

    // Bitmap pages of the fixture's red picture, each its own file.
    QList<std::shared_ptr<CPage>> Pages(int count)
    {
        QList<std::shared_ptr<CPage>> pages;
        for (int i = 0; i < count; ++i) {
            const std::string name = "page" + std::to_string(pages_++) + ".png";
            fs::copy_file(fs::path(RASTELO_JOB_FIXTURES) / "red.png", dir_ / name);
            const BitmapFileItem item = OpenBitmapFile(CString(dir_.wide(name)));
            EXPECT_NE(item.item, nullptr);
            auto page = std::make_shared<CPageBitmap>(item.item, CString());
            page->SetCopies(i + 1);
            pages.append(page);
        }
        return pages;
    }

    // Starts a run and delivers the test thread's events until its last
    // signal arrived.
    void Run(std::shared_ptr<CBatch> batch, const QList<std::shared_ptr<CPage>>& pages)
    {
        Start(std::move(batch), pages);
        WaitForEnd();
    }
    void Start(std::shared_ptr<CBatch> batch, const QList<std::shared_ptr<CPage>>& pages)
    {
        events_.clear();
        pageNumbers_.clear();
        for (int i = 0; i < pages.size(); ++i)
            pageNumbers_[pages[i].get()] = i + 1;
        task_->Start(std::move(batch), pages);
    }
    void WaitForEnd()
    {
        const auto deadline = std::chrono::steady_clock::now() + kGuard;
        while (!ended_ && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_TRUE(ended_) << "the run did not end";
        ended_ = false;
    }

    // The one RIP job file of the folder, read back; fails the test when
    // there is not exactly one.
    test_support::RIPJobFileContent ReadJobFile(std::string* name = nullptr)
    {
        std::vector<std::string> files;
        for (const std::string& file : FileNames(Rip()))
            if (fs::path(file).extension() == ".kpj")
                files.push_back(file);
        if (files.size() != 1) {
            ADD_FAILURE() << files.size() << " job files";
            return {};
        }
        if (name)
            *name = files[0];
        return test_support::ReadRIPJobFile(Rip() / files[0]);
    }

    // The signals in the order they arrived: "batchStarted", "page 2
    // finished", "printerError", ...
    std::vector<std::string> events_;
    // Whether the task was running when its last signal arrived.
    bool runningAtEnd_ = false;
    TempDir dir_;
    ScopedEnvironment temporary_{"TMPDIR", MadeFolder(dir_ / "tmp")};
    std::unique_ptr<jobwriter::ImageRuntime> runtime_;
    std::unique_ptr<CRIPTask> task_;
    // The output of the last run, owned by the task.
    ScriptedOutput* output_ = nullptr;

private:
    void Record()
    {
        QObject* task = task_.get();
        const auto batch = [this](const char* what) {
            return [this, what](std::shared_ptr<CBatch>) { events_.push_back(what); };
        };
        const auto page = [this](const char* what) {
            return [this, what](std::shared_ptr<CPage> p) {
                events_.push_back("page " + std::to_string(pageNumbers_[p.get()]) + " " + what);
            };
        };
        const auto last = [this](const char* what) {
            return [this, what] {
                events_.push_back(what);
                runningAtEnd_ = task_->IsRunning();
                ended_ = true;
            };
        };
        QObject::connect(task_.get(), &CRIPTask::batchStarted, task, batch("batchStarted"));
        QObject::connect(task_.get(), &CRIPTask::batchFinished, task, batch("batchFinished"));
        QObject::connect(task_.get(), &CRIPTask::batchError, task, batch("batchError"));
        QObject::connect(task_.get(), &CRIPTask::batchStopped, task, batch("batchStopped"));
        QObject::connect(task_.get(), &CRIPTask::pageStarted, task, page("started"));
        QObject::connect(task_.get(), &CRIPTask::pageFinished, task, page("finished"));
        QObject::connect(task_.get(), &CRIPTask::pageError, task, page("failed"));
        QObject::connect(task_.get(), &CRIPTask::printerFinished, task, last("printerFinished"));
        QObject::connect(task_.get(), &CRIPTask::printerError, task, last("printerError"));
    }

    std::map<const CPage*, int> pageNumbers_;
    bool ended_ = false;
    int pages_ = 0;
};

} // namespace rip_test
