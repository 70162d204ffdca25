// Files of a hot folder that will never print as they are: each is told
// once, with what is wrong with it, and left where it is; told again only
// once it has changed or gone and come back. A file still being written is
// not told of.
#include <QStringList>

#include "HotFixture.h"
#include "imagecore/TestImages.h"
#include "platform/win32/file.h"
#include "support/cut_photos.h"

namespace {

Bytes WithoutLast(Bytes bytes, std::size_t count)
{
    bytes.resize(bytes.size() - count);
    return bytes;
}

const TestPicture& Photo()
{
    static const TestPicture photo = TestPicture::Pattern(64, 48);
    return photo;
}

// A file the scan must refuse, and what the notice says of it.
struct Refused {
    const char* name;
    Bytes bytes;
    const char* reason;
};

std::vector<Refused> RefusedFiles()
{
    const Bytes job = ReadFile((kJobFixtures / "layout2.kpj").string());
    return {
        {"@cut photo.kpj", CutTo(MakeJpeg(Photo()), 0.6),
         "not a job file, and not a complete image: the JPEG data ends without its end marker"},
        // Every scan line is there; only the two bytes of the marker are not.
        {"@no end marker.kpj", WithoutLast(MakeJpeg(Photo()), 2),
         "not a job file, and not a complete image: the JPEG data ends without its end marker"},
        {"@no iend.kpj", WithoutLast(MakePng(Photo()), 12),
         "not a job file, and not a complete image: the PNG data ends without its IEND chunk"},
        {"@cut scan.kpj", CutTo(MakeDirectoryFirstTiff(40, 30), 0.6),
         "not a job file, and not a complete image: a TIFF strip or tile lies past the end of the file"},
        {"@empty.kpj", {}, "not a job file, and not an image the station reads: the file is empty"},
        {"@notes.kpj", {'n', 'o', 't', 'e', 's', '\n'},
         "not a job file, and not an image the station reads: not a JPEG, PNG, TIFF or BMP file"},
        {"@cut job.kpj", CutTo(job, 0.5), "a damaged compound file"},
    };
}

class HotRefused : public HotTest {
protected:
    void SetUp() override
    {
        HotTest::SetUp();
        QObject::connect(task_.get(), &CHotTask::notice, task_.get(),
                         [this](const QString&, const QString& text) { notices_.append(text); });
    }

    void PutBytes(const std::string& name, const Bytes& bytes) { WriteFile((hot_.path() / name).string(), bytes); }

    // The notices of one pass.
    QStringList NoticesOfPass()
    {
        notices_.clear();
        Pass();
        return notices_;
    }

    QStringList notices_;
};

TEST_F(HotRefused, EachFileThatWillNotPrintIsToldOnceWithItsReasonAndLeft)
{
    const std::vector<Refused> files = RefusedFiles();
    std::set<std::string> names;
    for (const Refused& f : files) {
        PutBytes(f.name, f.bytes);
        names.insert(f.name);
    }
    EXPECT_TRUE(NoticesOfPass().isEmpty()) << "seen for the first time: nothing is known yet";

    const QStringList notices = NoticesOfPass();
    EXPECT_EQ(notices.size(), static_cast<int>(files.size())) << notices.join('\n').toStdString();
    for (const Refused& f : files) {
        SCOPED_TRACE(f.name);
        const QString name = QStringLiteral("\"%1\"").arg(QString::fromUtf8(f.name));
        const QStringList told = notices.filter(name);
        ASSERT_EQ(told.size(), 1) << notices.join('\n').toStdString();
        EXPECT_TRUE(told[0].contains(QStringLiteral(": %1.").arg(QString::fromUtf8(f.reason))))
            << told[0].toStdString();
    }

    for (int pass = 0; pass < 2; ++pass)
        EXPECT_TRUE(NoticesOfPass().isEmpty()) << "told once";
    EXPECT_EQ(Files(), names) << "every file stays where it is";
    EXPECT_FALSE(task_->GetFoundBatch().batch);

    // Changed: it waits a pass, as any changed file, and is told again.
    PutBytes("@cut photo.kpj", CutTo(MakeJpeg(Photo()), 0.5));
    EXPECT_TRUE(NoticesOfPass().isEmpty());
    QStringList again = NoticesOfPass();
    ASSERT_EQ(again.size(), 1) << again.join('\n').toStdString();
    EXPECT_TRUE(again[0].contains("\"@cut photo.kpj\"")) << again[0].toStdString();

    // Gone and come back: told again.
    fs::remove(hot_.path() / "@no iend.kpj");
    EXPECT_TRUE(NoticesOfPass().isEmpty());
    PutBytes("@no iend.kpj", files[2].bytes);
    EXPECT_TRUE(NoticesOfPass().isEmpty());
    again = NoticesOfPass();
    ASSERT_EQ(again.size(), 1) << again.join('\n').toStdString();
    EXPECT_TRUE(again[0].contains("\"@no iend.kpj\"")) << again[0].toStdString();
}

// A photo that was copied in part and held still for a pass is told of; once
// the copy completes it prints as any other, and nothing more is told.
TEST_F(HotRefused, AFileToldOfThatCompletesLaterPrints)
{
    const Bytes whole = MakeJpeg(Photo());
    PutBytes("@photo.kpj", CutTo(whole, 0.6));
    NoticesOfPass();
    EXPECT_EQ(NoticesOfPass().size(), 1);

    PutBytes("@photo.kpj", whole);
    EXPECT_TRUE(NoticesOfPass().isEmpty());
    EXPECT_TRUE(NoticesOfPass().isEmpty());
    EXPECT_EQ(Files(), (std::set<std::string>{std::string(kClaim) + "@photo.kpj"})) << "claimed";
    EXPECT_TRUE(task_->GetFoundBatch().batch);
}

// A file whose writer still holds it open is waited on, never told of,
// however long it holds still.
TEST_F(HotRefused, AFileStillBeingWrittenIsNotToldOf)
{
    const Bytes whole = MakeJpeg(Photo());
    const Bytes half = CutTo(whole, 0.5);
    std::ofstream writer(hot_.path() / "@photo.kpj", std::ios::binary);
    writer.write(reinterpret_cast<const char*>(half.data()), static_cast<std::streamsize>(half.size()));
    writer.flush();
    {
        HANDLE h = CreateFileW(PathOf("@photo.kpj"), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            GTEST_SKIP() << "this file system offers no leases";
        }
    }
    for (int pass = 0; pass < 3; ++pass)
        EXPECT_TRUE(NoticesOfPass().isEmpty());
    writer.write(reinterpret_cast<const char*>(whole.data() + half.size()),
                 static_cast<std::streamsize>(whole.size() - half.size()));
    writer.close();
    EXPECT_TRUE(NoticesOfPass().isEmpty()) << "grown since the pass before";
    EXPECT_TRUE(NoticesOfPass().isEmpty());
    EXPECT_TRUE(task_->GetFoundBatch().batch) << "claimed once whole";
}

} // namespace
