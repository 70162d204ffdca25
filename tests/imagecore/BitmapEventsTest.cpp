// Progress of a load through the oztImage::IBitmapEvents connection point,
// and a sink that stops the load.
#include <vector>

#include "ImageCoreFixture.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/connection_point.h"
#include "platform/com/object.h"

namespace {

// Records each callback as one Event in the order it arrives, so a test can check the whole
// sequence afterwards; failAtStep lets it reject one chosen progress step.
class ProgressSink : public com::Object<ProgressSink, oztImage::IBitmapEvents> {
public:
    struct Event {
        char kind; // 'S'tart, 'P'rogress, 'E'nd
        LONG_PTR context;
        LONG value;
    };
    std::vector<Event> events;
    // The first test reports steps 1 to 5, so the default 0 matches none of them and every step is
    // answered with S_OK.
    LONG failAtStep = 0; // answer E_FAIL at this step

    STDMETHOD(OnProgressStart)(LONG_PTR context, LONG steps) override
    {
        // The first test still receives all five progress events after this S_FALSE, so the bitmap
        // does not treat S_FALSE from the start callback as a request to stop.
        events.push_back({'S', context, steps});
        return S_FALSE;
    }
    STDMETHOD(OnProgress)(LONG_PTR context, LONG step) override
    {
        events.push_back({'P', context, step});
        // The second test shows that the bitmap turns this E_FAIL into E_ABORT from LoadFile, and
        // also reports E_ABORT to OnProgressEnd.
        return step == failAtStep ? E_FAIL : S_OK;
    }
    STDMETHOD(OnProgressEnd)(LONG_PTR context, HRESULT result) override
    {
        // HRESULT is a 32-bit signed type like LONG, so the result fits in value and can be
        // compared with the returned code.
        events.push_back({'E', context, result});
        return S_OK;
    }
};

// Connects sink to the bitmap's IBitmapEvents connection point and returns the cookie. point is an
// out parameter so the caller keeps the connection point for Unadvise. EXPECT is used instead of
// ASSERT because googletest's ASSERT macros only work in functions returning void.
DWORD Advise(IBitmap* bitmap, IUnknown* sink, ComPtr<IConnectionPoint>& point)
{
    ComPtr<IConnectionPointContainer> container;
    EXPECT_EQ(ComPtr<IBitmap>(bitmap).QueryInterface(container), S_OK);
    EXPECT_EQ(container->FindConnectionPoint(oztImage::IBitmapEvents::iid, &point), S_OK);
    DWORD cookie = 0;
    EXPECT_EQ(point->Advise(sink, &cookie), S_OK);
    return cookie;
}

} // namespace

// SetProgress(5, 0x1234) asks for five steps and a context value. The sink must then see one start
// event carrying 5, progress events 1 to 5, and one end event, all carrying that context.
TEST_F(ImageCoreTest, LoadReportsEveryStepToTheSink)
{
    const _bstr_t path = Put("p.png", MakePng(TestPicture::Pattern(16, 40)));
    ComPtr<IBitmap> bitmap = Create<IBitmap>(oztImage::CLSID_BitmapObject);
    ComPtr<ProgressSink> sink = ComPtr<ProgressSink>::Adopt(ProgressSink::Create());
    ComPtr<IConnectionPoint> point;
    const DWORD cookie = Advise(bitmap.Get(), sink->GetUnknown(), point);

    ASSERT_EQ(bitmap->Reset(0), S_OK);
    ASSERT_EQ(bitmap->SetProgress(5, 0x1234), S_OK);
    ASSERT_EQ(bitmap->LoadFile(path, 24), S_OK);
    // 7 = 1 start + 5 progress + 1 end.
    ASSERT_EQ(sink->events.size(), 7u);
    EXPECT_EQ(sink->events.front().kind, 'S');
    EXPECT_EQ(sink->events.front().value, 5);
    for (LONG i = 1; i <= 5; ++i) {
        EXPECT_EQ(sink->events[static_cast<std::size_t>(i)].kind, 'P');
        EXPECT_EQ(sink->events[static_cast<std::size_t>(i)].value, i);
    }
    EXPECT_EQ(sink->events.back().kind, 'E');
    EXPECT_EQ(sink->events.back().value, S_OK);
    for (const auto& e : sink->events)
        EXPECT_EQ(e.context, 0x1234);

    // Reset forgets the steps: the next load is silent.
    sink->events.clear();
    // The events were cleared first, so an empty list proves this second load sent no callbacks at
    // all.
    ASSERT_EQ(bitmap->Reset(0), S_OK);
    ASSERT_EQ(bitmap->LoadFile(path, 24), S_OK);
    EXPECT_TRUE(sink->events.empty());

    // A failed load ends with its failure code.
    ASSERT_EQ(bitmap->SetProgress(3, 7), S_OK);
    // A .png file whose content does not load, so LoadFile fails part way after SetProgress(3, 7)
    // has switched reporting back on.
    const _bstr_t bad = Put("bad.png", Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0});
    const HRESULT hr = bitmap->LoadFile(bad, 24);
    EXPECT_TRUE(FAILED(hr));
    ASSERT_FALSE(sink->events.empty());
    EXPECT_EQ(sink->events.back().kind, 'E');
    // The end event carries the same failure code that LoadFile returned.
    EXPECT_EQ(sink->events.back().value, hr);
    EXPECT_EQ(point->Unadvise(cookie), S_OK);
}

// With failAtStep = 2 and four steps, the sink rejects step 2. The load must then return E_ABORT
// and leave the earlier 3 x 3 picture in place.
TEST_F(ImageCoreTest, SinkCanStopALoad)
{
    const TestPicture before = TestPicture::Pattern(3, 3);
    ComPtr<IBitmap> bitmap = BitmapOf(before);
    ComPtr<ProgressSink> sink = ComPtr<ProgressSink>::Adopt(ProgressSink::Create());
    sink->failAtStep = 2;
    ComPtr<IConnectionPoint> point;
    const DWORD cookie = Advise(bitmap.Get(), sink->GetUnknown(), point);

    ASSERT_EQ(bitmap->SetProgress(4, 1), S_OK);
    EXPECT_EQ(bitmap->LoadFile(Put("p.jpg", MakeJpeg(TestPicture::Smooth(32, 64))), 24), E_ABORT);
    // A stopped load does not replace the pixels the bitmap had before.
    EXPECT_EQ(PictureOf(bitmap.Get()).bgr, before.bgr);
    EXPECT_EQ(sink->events.back().kind, 'E');
    EXPECT_EQ(sink->events.back().value, E_ABORT);
    EXPECT_EQ(point->Unadvise(cookie), S_OK);
}
