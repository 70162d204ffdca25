// Photos cut short in a hot folder among good jobs: the station passes them
// by in its scans, prints every good job and keeps "Ok to RIP" on, so that
// one damaged file does not stop the station (nor, in turn, every station
// that shares the folder).
#include <fstream>
#include <iterator>

#include <QImage>

#include "MainDlgFixture.h"
#include "oztImage/Bitmap.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/bstr_t.h"
#include "support/cut_photos.h"
#include "tazu/rip/RuntimeObject.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A busy picture, so that most of a compressed file is its coded data.
QImage BusyPicture()
{
    QImage picture(240, 160, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 7 + y * 13) % 256, (x * x + y) % 256, (x * y) % 256));
    picture.setDotsPerMeterX(3937); // 100 dpi
    picture.setDotsPerMeterY(3937);
    return picture;
}

// The picture of a PNG file written again by the image runtime in another
// format (oztImage/BitmapFormats.h).
Bytes Converted(const fs::path& png, LONG format, const fs::path& scratch)
{
    ComPtr<IBitmap> bitmap;
    EXPECT_EQ(CreateRuntimeObject(oztImage::CLSID_BitmapObject, bitmap), S_OK);
    if (!bitmap)
        return {};
    EXPECT_EQ(bitmap->LoadFile(_bstr_t(png.c_str()), 24), S_OK);
    EXPECT_EQ(bitmap->SaveFile(_bstr_t(scratch.c_str()), format, 0, format == 10 ? 2 : 0), S_OK);
    return ReadBytes(scratch);
}

class DamagedPhotosTest : public MainDlgTest {
protected:
    void SetUp() override
    {
        MainDlgTest::SetUp();
        HotFolders[0].afterPrinting = AfterPrinting::Delete;
        StartPeer();
    }

    std::vector<std::string> RipJobFiles() const
    {
        std::vector<std::string> names;
        for (const std::string& name : FolderNames(rip_.path()))
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".kpj") == 0)
                names.push_back(name);
        return names;
    }

    TempDir scratch_;
};

TEST_F(DamagedPhotosTest, CutPhotosArePassedByAndEveryGoodJobPrints)
{
    const fs::path png = scratch_.path() / "busy.png";
    ASSERT_TRUE(BusyPicture().save(QString::fromStdString(png.string()), "PNG"));
    const Bytes pngBytes = ReadBytes(png);
    const Bytes jpegBytes = Converted(png, 10, scratch_.path() / "busy.jpg");
    const Bytes tiffBytes = MakeDirectoryFirstTiff(200, 120);
    ASSERT_FALSE(jpegBytes.empty());

    CopyJob("layout1.kpj", "@wedding.kpj");
    CopyJob("red.png", "@red.kpj");
    WriteBytes(hot_.path() / "@photo.kpj", jpegBytes);
    WriteBytes(hot_.path() / "@scan.kpj", tiffBytes);
    const std::vector<std::string> damaged = {"@cut drawing.kpj", "@cut photo.kpj", "@cut scan.kpj"};
    WriteBytes(hot_.path() / "@cut drawing.kpj", CutTo(pngBytes, 0.6));
    WriteBytes(hot_.path() / "@cut photo.kpj", CutTo(jpegBytes, 0.6));
    WriteBytes(hot_.path() / "@cut scan.kpj", CutTo(tiffBytes, 0.6));

    // A RIP error would ask the operator; the question is answered and
    // counted.
    int boxes = 0;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++boxes;
            ADD_FAILURE() << "asked: " << Text(box->text());
            box->button(QMessageBox::Ok)->click();
        }
    });
    answerer.start(10);

    CMainDlg_RIP& dialog = Open();
    // The scans run whenever the timer is due, until only the damaged files
    // are left and nothing is being done, or the station stops.
    const auto idle = [&] { return !dialog.GetHotTask().IsRunning() && !dialog.GetRIPTask().IsRunning(); };
    const bool settled = WaitFor(
        [&] {
            if (!dialog.IsOkToRIP())
                return true;
            if (HotFiles() == damaged && idle() &&
                dialog.GetMonitor().GetTree().topLevelItemCount() == 0)
                return true;
            if (idle() && dialog.GetHotTimer() != 0)
                Fire(dialog.GetHotTimer());
            return false;
        },
        kGuard);
    EXPECT_TRUE(settled);

    EXPECT_TRUE(dialog.IsOkToRIP());
    EXPECT_TRUE(OkBox()->isChecked());
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(HotFiles(), damaged);
    EXPECT_EQ(RipJobFiles().size(), 4u);
}

} // namespace
