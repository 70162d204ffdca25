// The station's main road without its windows: the print server's peer
// serves the output settings; a job file and a JPEG are dropped into a hot
// folder; the hot-folder task claims them one by one; the RIP task puts
// each batch out as image files with its RIP job file; the test plays the
// monitor tree (a printed batch's source is marked processed, every batch
// let go at its end), so the sources are disposed of as the folder says.
// A job whose page cannot be drawn is given back and leaves nothing in the
// RIP folder; a print server that stops while a batch runs is reported by
// the next refresh, and reached again once it runs again.
#include <chrono>
#include <exception>

#include "imagecore/TestImages.h"
#include "platform/rpc/pipe_address.h"
#include "platform/rpc/print_server.h"
#include "platform/win32/system_info.h"
#include "platform/spool/printer_store.h"
#include "platform/win32/error_codes.h"
#include "support/guard.h"
#include "support/pwg_raster.h"
#include "support/rip_job_file.h"
#include "support/spool_printers.h"
#include "tazu/output/PrintSettings.h"
#include "tazu/printserver/PrintServerBinding.h"
#include "tazu/printserver/PrintServerClient.h"
#include "tazu/task/HotTask.h"
#include "tazu/task/RIPFixture.h"
#include "tools/jobwriter/HeaderEncoder.h"
#include "tools/jobwriter/JobFileWriter.h"
#include "tools/jobwriter/PageImageContent.h"
#include "tools/printserver/PrintServerPeer.h"
#include "tools/settingswriter/SettingsEncoder.h"

namespace rip_test {
namespace {

using Names = std::vector<std::string>;

constexpr const char16_t* kPrinter = u"Test Sheet";
constexpr const char* kLost = "Either Dunmerrow has stopped running or connection has been lost.";

class EndToEnd : public RIPTest {
protected:
    void SetUp() override
    {
        RIPTest::SetUp();
        rpc::SetDefaultTimeouts({kGuardMs, kGuardMs});
        fs::create_directories(Hot());
        folder_.path = CString(Hot().string().c_str());
        folder_.description = u"Hot";
        folder_.afterPrinting = AfterPrinting::Move;
        folder_.subfolder = u"Printed";
        hotTask_ = std::make_unique<CHotTask>(nullptr, CPacks());
        MakeTask({});
    }
    void TearDown() override
    {
        Disconnect();
        if (peer_)
            peer_->Stop();
        hotTask_.reset();
        RIPTest::TearDown();
        rpc::SetDefaultTimeouts(savedTimeouts_);
    }

    fs::path Hot() const { return dir_ / "hot"; }

    // Image output for that target printer, at 50 dpi, pages whole, no
    // index lines.
    static settingswriter::SettingsContent ImageSettings(const char16_t* targetPrinter)
    {
        settingswriter::SettingsContent content;
        content.outputKind = settingswriter::kOutputImageFiles;
        content.targetPrinterName = targetPrinter;
        content.resolution = 50;
        content.bitmapIndexLine = 0;
        content.jobIndexLine = 0;
        content.partsByte = 0;
        return content;
    }

    // The print server on this computer's pipe, serving those settings.
    void StartPeer(const settingswriter::SettingsContent& content)
    {
        peer_ = std::make_unique<peer::PrintServerPeer>();
        peer_->SetSettingsBlock(settingswriter::EncodeSettingsBlock(content));
        peer_->ListenLocal((pipes_ / "kw_rastelo").string());
    }

    // What the main dialog does at a refresh: connect when not connected,
    // fetch the settings block and keep what it says as the received
    // settings. The text shown to the operator, or empty.
    std::string Refresh()
    {
        try {
            if (!connected_) {
                AcquireRpcBinding(nullptr);
                bound_ = true;
                handle_ = OpenPrintServerSession("STATIONT", "operator");
                connected_ = true;
            }
            const SettingsBlock block = FetchPrintSettings(handle_);
            CColorManagement::Settings colour;
            OutputSettings output;
            PrintSettings(block.data.data(), static_cast<DWORD>(block.data.size())).Read(colour, output);
            // The printer by its name on this computer, as the main dialog
            // names it for the print server.
            if (output.outputType == OutputSettingsRecord::Printer)
                output.targetPrinterName = output.printer.GetUncName();
            SetReceivedOutputSettings(output);
            return {};
        } catch (const std::exception& e) {
            Disconnect();
            return e.what();
        }
    }
    void Disconnect()
    {
        if (connected_) {
            try {
                ClosePrintServerSession(handle_);
            } catch (const std::exception&) {
                // The connection is gone already.
            }
            handle_ = ConnectionHandle();
            connected_ = false;
        }
        if (bound_)
            ReleaseRpcBinding();
        bound_ = false;
    }

    // A job file of pages showing the fixture's red picture, one page image
    // per page, each page 4 by 6 inches; a page whose image name is empty
    // names an image the file does not hold.
    void WriteJob(const std::string& name, const std::vector<std::u16string>& images)
    {
        jobwriter::JobContent job;
        job.version = jobwriter::kVersionNoIcm;
        job.name = u"Order 7/B";
        job.user = u"ann";
        job.computer = u"DESK4";
        job.detail = u"proofs";
        job.sent = 46000.5;
        job.jobValue = 0xCAFE0042;
        for (int i = 0; i < 16; ++i)
            job.jobId[i] = static_cast<BYTE>(0x10 + i);
        jobwriter::JobFileContent content;
        content.images.emplace();
        for (size_t i = 0; i < images.size(); ++i) {
            jobwriter::PageContent page;
            page.pageName = u"P" + std::u16string(1, static_cast<char16_t>(u'1' + i));
            page.imageName = images[i].empty() ? u"missing" : images[i];
            page.copies = 2;
            job.pages.push_back(page);
            if (images[i].empty())
                continue;
            jobwriter::ElementContent root;
            root.frame = oztImage::ParentFrame(oztImage::Units::Inch, 4, 6);
            jobwriter::ElementContent picture;
            picture.kind = jobwriter::ElementContent::Kind::Bitmap;
            const std::string red = (fs::path(RASTELO_JOB_FIXTURES) / "red.png").string();
            picture.bitmapFile = std::u16string(red.begin(), red.end());
            root.children.push_back(picture);
            ComPtr<IImage> image;
            ASSERT_EQ(jobwriter::BuildPageImage(root, image), S_OK);
            content.images->push_back({images[i], image});
        }
        content.header = jobwriter::EncodeJobHeader(job);
        const std::string path = (Hot() / name).string();
        ASSERT_EQ(jobwriter::WriteJobFile(std::u16string(path.begin(), path.end()), content, runtime_.get()), S_OK);
    }

    // Files in the order their times give, oldest first.
    void SetAge(const std::string& name, int hoursAgo)
    {
        fs::last_write_time(Hot() / name, fs::file_time_type::clock::now() - std::chrono::hours(hoursAgo));
    }

    // Hot-folder passes until one claims a batch.
    CHotTask::BATCH Claim()
    {
        for (int pass = 0; pass < 3; ++pass) {
            EXPECT_TRUE(hotTask_->Start(QList<CHotFolder>{folder_}, false));
            const auto deadline = std::chrono::steady_clock::now() + kGuard;
            while (hotTask_->IsRunning() && std::chrono::steady_clock::now() < deadline)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QCoreApplication::processEvents();
            CHotTask::BATCH found = hotTask_->GetFoundBatch();
            if (found.batch)
                return found;
        }
        ADD_FAILURE() << "no batch claimed";
        return {};
    }

    // RIPs the batch as the main dialog does and lets go of it as the tree
    // does at the end of the batch.
    void Print(CHotTask::BATCH claimed)
    {
        std::shared_ptr<CImageSource> source = claimed.source;
        const QMetaObject::Connection processed =
            QObject::connect(task_.get(), &CRIPTask::batchFinished, task_.get(),
                             [source](std::shared_ptr<CBatch>) { source->SetProcessed(); });
        Run(claimed.batch, claimed.pages);
        QObject::disconnect(processed);
    }

    // The RIP folder's files of a job file name: itself and its page base
    // name's files.
    Names FilesOf(const std::string& jobFile) const
    {
        const std::string base = jobFile.substr(0, jobFile.size() - 4) + "#";
        Names names;
        for (const std::string& name : FileNames(Rip()))
            if (name == jobFile || name.rfind(base, 0) == 0)
                names.push_back(name);
        return names;
    }

    // The one job file of the RIP folder not among `known`.
    std::string NewJobFile(const Names& known) const
    {
        std::string found;
        for (const std::string& name : FileNames(Rip()))
            if (fs::path(name).extension() == ".kpj" && std::find(known.begin(), known.end(), name) == known.end()) {
                EXPECT_TRUE(found.empty()) << "two new job files";
                found = name;
            }
        return found;
    }

    RegistrySandbox sandbox_;
    TempDir pipes_;
    ScopedEnvironment pipeFolder_{"RASTELO_PIPE_DIR", pipes_.path().string()};
    ScopedEnvironment station_{kComputerNameVariable, "STATIONT"};
    rpc::Timeouts savedTimeouts_ = rpc::GetDefaultTimeouts();
    std::unique_ptr<peer::PrintServerPeer> peer_;
    ConnectionHandle handle_;
    bool connected_ = false;
    bool bound_ = false;
    CHotFolder folder_;
    std::unique_ptr<CHotTask> hotTask_;
};

TEST_F(EndToEnd, FromTheHotFolderToTheRIPFolder)
{
    StartPeer(ImageSettings(u"Proof Station"));
    ASSERT_EQ(Refresh(), "");
    WriteJob("@order.kpj", {u"sheet1", u"sheet2"});
    // The folder looks only at names of job files; one that holds no job
    // is taken as a picture.
    WriteFile((Hot() / "@holiday.kpj").string(), MakeJpeg(TestPicture::Smooth(64, 48), 90, 32));
    WriteJob("@broken.kpj", {u"sheet1", u""});
    SetAge("@order.kpj", 3);
    SetAge("@holiday.kpj", 2);
    SetAge("@broken.kpj", 1);

    // The job file. The print server stops while it runs: the next refresh
    // says so, the batch goes on with the settings it started with.
    std::string lostText;
    const QMetaObject::Connection stopServer =
        QObject::connect(task_.get(), &CRIPTask::batchStarted, task_.get(), [&](std::shared_ptr<CBatch>) {
            peer_->Stop();
            lostText = Refresh();
        });
    Print(Claim());
    QObject::disconnect(stopServer);
    EXPECT_EQ(lostText, kLost);
    EXPECT_EQ(events_, (Names{"batchStarted", "page 1 started", "page 1 finished", "page 2 started",
                              "page 2 finished", "batchFinished", "printerFinished"}));
    const std::string order = NewJobFile({});
    ASSERT_EQ(order.substr(0, 11), "@Order 7_B_");
    const std::string orderBase = order.substr(0, order.size() - 4) + "#";
    EXPECT_EQ(FilesOf(order), (Names{orderBase + "1.spl", orderBase + "2.spl", order}));
    const test_support::RIPJobFileContent file = test_support::ReadRIPJobFile(Rip() / order);
    EXPECT_EQ(file.version, 0x0200);
    EXPECT_EQ(Utf8(file.targetPrinter), "Proof Station");
    EXPECT_EQ(Utf8(file.title), "Order 7/B");
    EXPECT_EQ(Utf8(file.user), "ann");
    EXPECT_EQ(Utf8(file.computer), "DESK4");
    EXPECT_EQ(Utf8(file.detail), "proofs");
    EXPECT_EQ(file.sent, 46000.5);
    EXPECT_EQ(file.jobValue, 0xCAFE0042u);
    EXPECT_EQ(file.jobId[0], 0x10);
    EXPECT_EQ(file.checkWord, jobwriter::CheckWord(file.jobId, file.jobValue));
    EXPECT_EQ(Utf8(file.pageBase), orderBase);
    EXPECT_TRUE(file.jobSpool.empty());
    ASSERT_EQ(file.pages.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(file.pages[i].copies, 2);
        EXPECT_DOUBLE_EQ(file.pages[i].width, 4);
        EXPECT_DOUBLE_EQ(file.pages[i].height, 6);
        EXPECT_TRUE(file.pages[i].parts.empty());
        // The page image and the image file, each read by libjpeg.
        const FileFacts image = ReadJpegFacts(Bytes(file.pages[i].image.begin(), file.pages[i].image.end()));
        EXPECT_GT(image.width, 0);
        const FileFacts put = ReadJpegFacts(ReadFile((Rip() / (orderBase + std::to_string(i + 1) + ".spl")).string()));
        EXPECT_EQ(put.width, 4 * 50);
        EXPECT_EQ(put.height, 6 * 50);
    }
    // Printed: moved into the folder's subfolder.
    EXPECT_TRUE(fs::exists(Hot() / "Printed" / "@order.kpj"));

    // The server runs again: the next refresh reaches it, and the next
    // batch is made under the settings it sends now.
    StartPeer(ImageSettings(u"Second Proofer"));
    ASSERT_EQ(Refresh(), "");
    Print(Claim());
    ASSERT_EQ(events_.back(), "printerFinished") << Utf8(task_->GetErrorText());
    const std::string holiday = NewJobFile({order});
    // A bitmap file's batch has no title.
    ASSERT_EQ(holiday.substr(0, 2), "@_");
    const std::string holidayBase = holiday.substr(0, holiday.size() - 4) + "#";
    EXPECT_EQ(FilesOf(holiday), (Names{holidayBase + "1.spl", holiday}));
    const test_support::RIPJobFileContent picture = test_support::ReadRIPJobFile(Rip() / holiday);
    EXPECT_EQ(Utf8(picture.targetPrinter), "Second Proofer");
    ASSERT_EQ(picture.pages.size(), 1u);
    EXPECT_EQ(ReadJpegFacts(Bytes(picture.pages[0].image.begin(), picture.pages[0].image.end())).width, 64);
    EXPECT_TRUE(fs::exists(Hot() / "Printed" / "@holiday.kpj"));

    // The job whose second page cannot be drawn: nothing of it in the RIP
    // folder, the file back under its own name for the operator.
    const Names before = FileNames(Rip());
    Print(Claim());
    EXPECT_EQ(events_, (Names{"batchStarted", "page 1 started", "page 1 finished", "page 2 started", "page 2 failed",
                              "batchError", "printerError"}));
    EXPECT_FALSE(Utf8(task_->GetErrorText()).empty());
    EXPECT_EQ(FileNames(Rip()), before);
    EXPECT_TRUE(fs::exists(Hot() / "@broken.kpj"));
    // Beside it the station's lock of the folder, while its task lives.
    EXPECT_EQ(FileNames(Hot()), (Names{"@broken.kpj", "~#STATIONT.lock"}));
}

TEST_F(EndToEnd, PrinterOutputPutsTheJobLevelDataIntoTheFileAndThePagesIntoDocuments)
{
    std::string problem;
    ASSERT_EQ(spool::AddPrinter(test_support::SmallPrinter(kPrinter), {}, &problem), ERROR_SUCCESS) << problem;
    const fs::path documents = dir_ / "documents";
    settingswriter::SettingsContent content = ImageSettings(u"");
    content.outputKind = settingswriter::kOutputPrinter;
    content.printerName = kPrinter;
    content.devMode.bytes = test_support::DriverDevMode(kPrinter);
    const std::string folder = documents.string();
    content.outputFolder = std::u16string(folder.begin(), folder.end());
    content.fileExtension = u"pwg";
    StartPeer(content);
    ASSERT_EQ(Refresh(), "");
    WriteJob("@order.kpj", {u"sheet1", u"sheet2"});
    WriteJob("@broken.kpj", {u"sheet1", u""});
    SetAge("@order.kpj", 2);
    SetAge("@broken.kpj", 1);

    Print(Claim());
    ASSERT_EQ(events_.back(), "printerFinished") << Utf8(task_->GetErrorText());
    // The job-level document is in the file; nothing lies beside it.
    const std::string order = NewJobFile({});
    EXPECT_EQ(FileNames(Rip()), Names{order});
    const test_support::RIPJobFileContent file = test_support::ReadRIPJobFile(Rip() / order);
    EXPECT_EQ(file.version, 0x0100);
    EXPECT_EQ(file.targetPrinter, PrinterSelection(kPrinter).GetUncName());
    const fs::path jobLevel = dir_ / "job-level.pwg";
    WriteFile(jobLevel.string(), Bytes(file.jobSpool.begin(), file.jobSpool.end()));
    const test_support::PwgFile jobDocument = test_support::ReadPwgRaster(jobLevel);
    EXPECT_TRUE(jobDocument.opened);
    EXPECT_TRUE(jobDocument.pages.empty());
    ASSERT_EQ(file.pages.size(), 2u);
    // One document a page, named by the settings' rule.
    const Names printed = FileNames(documents);
    ASSERT_EQ(printed.size(), 2u);
    for (const std::string& name : printed) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fs::path(name).extension(), ".pwg");
        EXPECT_EQ(test_support::ReadPwgRaster(documents / name).pages.size(), 1u);
    }
    // Printed: moved into the folder's subfolder; the spool data's
    // temporary files are gone.
    EXPECT_TRUE(fs::exists(Hot() / "Printed" / "@order.kpj"));
    EXPECT_TRUE(FileNames(Temporary()).empty());

    // A failing second page: the first page's document goes with the rest.
    Print(Claim());
    EXPECT_EQ(events_.back(), "printerError");
    EXPECT_EQ(FileNames(Rip()), Names{order});
    EXPECT_EQ(FileNames(documents), printed);
    EXPECT_TRUE(fs::exists(Hot() / "@broken.kpj"));
}

} // namespace
} // namespace rip_test
