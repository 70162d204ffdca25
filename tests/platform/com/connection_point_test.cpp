/*
 * Exercises connection points. Source keeps one ConnectionPoint for ITestEvents and fires it from
 * SetValue. Sink records each value it receives and can run an action during the call, which lets
 * tests unadvise or advise from inside a firing. Stranger lacks the outgoing interface and must be
 * refused. The tests cover lookup, advise and unadvise, changes made during firing, snapshot
 * enumerators, a second thread connecting while the main thread fires, and a sink fed by an object
 * from the loaded server library.
 */
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "com_fixture.h"
#include "platform/com/activation.h"
#include "platform/com/connection_point_impl.h"

namespace {

// An object that fires ITestEvents.
class Source : public com::Object<Source, ITestWidget, com::ConnectionPointContainer> {
public:
    // The point is registered in the constructor, so FindConnectionPoint and EnumConnectionPoints
    // can see it.
    Source() { AddConnectionPoint(&events_); }

    STDMETHOD(SetValue)(LONG value) override
    {
        // Fire calls the lambda once for each connected sink, passing that sink as ITestEvents.
        events_.Fire<ITestEvents>([value](ITestEvents* sink) { sink->OnValueChanged(value); });
        return S_OK;
    }
    STDMETHOD(GetValue)(LONG*) override { return E_NOTIMPL; }
    STDMETHOD(Fail)(LPCOLESTR) override { return E_FAIL; }

    // Holds the object's identity, the object itself and the outgoing interface id.
    // FindConnectionPoint matches it by that id.
    com::ConnectionPoint events_{GetUnknown(), this, ITestEvents::iid};
};

// A sink that records calls and runs an action while being called.
class Sink : public com::Object<Sink, ITestEvents> {
public:
    STDMETHOD(OnValueChanged)(LONG value) override
    {
        seen.push_back(value);
        // The action runs while Fire is still iterating, which is how tests change the connections
        // during firing.
        if (action)
            action();
        return S_OK;
    }
    std::vector<LONG> seen;
    std::function<void()> action;
};

// An object without the outgoing interface.
class Stranger : public com::Object<Stranger, IClassFactory> {
public:
    STDMETHOD(CreateInstance)(IUnknown*, REFIID, void**) override { return E_NOTIMPL; }
    STDMETHOD(LockServer)(BOOL) override { return S_OK; }
};

// Make takes over the reference that T::Create returns without adding another.
template <class T>
ComPtr<T> Make()
{
    return ComPtr<T>::Adopt(T::Create());
}

ComPtr<IConnectionPoint> PointOf(IUnknown* object)
{
    // Assumes the object is a container; the container pointer is not checked for null.
    ComQIPtr<IConnectionPointContainer> container(object);
    ComPtr<IConnectionPoint> point;
    EXPECT_EQ(container->FindConnectionPoint(ITestEvents::iid, &point), S_OK);
    return point;
}

} // namespace

TEST(ConnectionPoints, FindAdviseAndUnadvise)
{
    auto source = Make<Source>();
    ComQIPtr<IConnectionPointContainer> container(source.Get()->GetUnknown());
    ASSERT_TRUE(container);
    ComPtr<IConnectionPoint> point;
    // Asking for an interface that has no point gives CONNECT_E_NOCONNECTION.
    EXPECT_EQ(container->FindConnectionPoint(IID_IUnknown, &point), CONNECT_E_NOCONNECTION);
    ASSERT_EQ(container->FindConnectionPoint(ITestEvents::iid, &point), S_OK);
    IID iid;
    point->GetConnectionInterface(&iid);
    EXPECT_EQ(iid, ITestEvents::iid);
    ComPtr<IConnectionPointContainer> back;
    ASSERT_EQ(point->GetConnectionPointContainer(&back), S_OK);
    // The point returns the very container it came from.
    EXPECT_EQ(back.Get(), container.Get());

    auto stranger = Make<Stranger>();
    DWORD cookie = 123;
    // Stranger does not implement ITestEvents, so Advise refuses it and resets the cookie from 123
    // to 0.
    EXPECT_EQ(point->Advise(stranger.Get()->GetUnknown(), &cookie), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(cookie, 0u);

    auto a = Make<Sink>(), b = Make<Sink>();
    DWORD ca = 0, cb = 0;
    ASSERT_EQ(point->Advise(a.Get()->GetUnknown(), &ca), S_OK);
    ASSERT_EQ(point->Advise(b.Get()->GetUnknown(), &cb), S_OK);
    // Each connection gets its own cookie.
    EXPECT_NE(ca, cb);
    source->SetValue(1);
    EXPECT_EQ(point->Unadvise(ca), S_OK);
    // A cookie that is no longer connected is rejected.
    EXPECT_EQ(point->Unadvise(ca), CONNECT_E_NOCONNECTION);
    source->SetValue(2);
    EXPECT_EQ(a->seen, std::vector<LONG>{1});
    // a was unadvised between the two events, so only b saw 2.
    EXPECT_EQ(b->seen, (std::vector<LONG>{1, 2}));
    EXPECT_EQ(point->Unadvise(cb), S_OK);
}

TEST(ConnectionPoints, ASinkMayUnadviseItselfWhileCalled)
{
    auto source = Make<Source>();
    auto point = PointOf(source.Get()->GetUnknown());
    auto self = Make<Sink>(), later = Make<Sink>();
    DWORD selfCookie = 0, laterCookie = 0;
    ASSERT_EQ(point->Advise(self.Get()->GetUnknown(), &selfCookie), S_OK);
    ASSERT_EQ(point->Advise(later.Get()->GetUnknown(), &laterCookie), S_OK);
    HRESULT unadvised = E_FAIL;
    // Unadvising its own cookie from inside the call must succeed.
    self->action = [&] { unadvised = point->Unadvise(selfCookie); };
    // Once the test's reference is dropped, the connection is the only owner. Unadvising inside
    // the call can then release the sink while Fire is still using it.
    self.Reset(); // only the connection holds it now

    source->SetValue(7);
    EXPECT_EQ(unadvised, S_OK);
    // The sink connected after it still gets the event.
    EXPECT_EQ(later->seen, std::vector<LONG>{7}); // the sink after it is still called
    // The self-removed sink is gone, leaving one connection.
    EXPECT_EQ(source->events_.SinkCount(), 1u);
    source->SetValue(8);
    EXPECT_EQ(later->seen, (std::vector<LONG>{7, 8}));
}

TEST(ConnectionPoints, ASinkAdvisedWhileFiringWaitsForTheNextEvent)
{
    auto source = Make<Source>();
    auto point = PointOf(source.Get()->GetUnknown());
    auto first = Make<Sink>(), added = Make<Sink>();
    DWORD cookie = 0, addedCookie = 0;
    point->Advise(first.Get()->GetUnknown(), &cookie);
    first->action = [&] {
        // The guard makes the action advise only once, even though it runs on every event.
        if (!addedCookie)
            point->Advise(added.Get()->GetUnknown(), &addedCookie);
    };
    source->SetValue(1);
    // A sink advised during a firing does not get that event, only the ones after it.
    EXPECT_TRUE(added->seen.empty());
    source->SetValue(2);
    EXPECT_EQ(added->seen, std::vector<LONG>{2});
}

TEST(ConnectionPoints, EnumeratorsListWhatWasThere)
{
    auto source = Make<Source>();
    ComQIPtr<IConnectionPointContainer> container(source.Get()->GetUnknown());
    ComPtr<IEnumConnectionPoints> points;
    ASSERT_EQ(container->EnumConnectionPoints(&points), S_OK);
    IConnectionPoint* fetchedPoints[2] = {};
    ULONG count = 0;
    // There is one point but two were requested, so Next reports S_FALSE and a count of 1.
    EXPECT_EQ(points->Next(2, fetchedPoints, &count), S_FALSE);
    ASSERT_EQ(count, 1u);
    // The fetched point came back with a reference that the caller must release.
    fetchedPoints[0]->Release();

    auto point = PointOf(source.Get()->GetUnknown());
    auto a = Make<Sink>(), b = Make<Sink>();
    DWORD ca, cb;
    point->Advise(a.Get()->GetUnknown(), &ca);
    point->Advise(b.Get()->GetUnknown(), &cb);
    ComPtr<IEnumConnections> connections;
    ASSERT_EQ(point->EnumConnections(&connections), S_OK);
    // Unadvising after the enumerator exists does not change what it lists, so both cookies still
    // appear in order.
    point->Unadvise(ca); // the enumeration is a snapshot
    CONNECTDATA data[3] = {};
    ASSERT_EQ(connections->Next(3, data, &count), S_FALSE);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(data[0].dwCookie, ca);
    EXPECT_EQ(data[1].dwCookie, cb);
    // Each CONNECTDATA carries a sink reference that the caller must release.
    for (ULONG i = 0; i < count; ++i)
        data[i].pUnk->Release();
    ComPtr<IEnumConnections> clone;
    ASSERT_EQ(connections->Clone(&clone), S_OK);
    // The clone starts at the original's position, which is past both entries, so it has nothing
    // left to give.
    EXPECT_EQ(clone->Next(1, data, nullptr), S_FALSE);
    EXPECT_EQ(clone->Reset(), S_OK);
    EXPECT_EQ(clone->Skip(1), S_OK);
    ASSERT_EQ(clone->Next(1, data, nullptr), S_OK);
    EXPECT_EQ(data[0].dwCookie, cb);
    data[0].pUnk->Release();
    // Only one entry remains after the cursor, so skipping 5 runs past the end and gives S_FALSE.
    EXPECT_EQ(clone->Skip(5), S_FALSE);
}

TEST(ConnectionPoints, FiringAndConnectingFromTwoThreads)
{
    auto source = Make<Source>();
    auto point = PointOf(source.Get()->GetUnknown());
    auto steady = Make<Sink>();
    DWORD steadyCookie = 0;
    point->Advise(steady.Get()->GetUnknown(), &steadyCookie);
    std::atomic<bool> done{false};
    // This thread keeps advising and unadvising sinks on the same point while the main thread
    // fires.
    std::thread churn([&] {
        while (!done) {
            auto passing = Make<Sink>();
            DWORD cookie = 0;
            point->Advise(passing.Get()->GetUnknown(), &cookie);
            point->Unadvise(cookie);
        }
    });
    for (LONG i = 0; i < 2000; ++i)
        source->SetValue(i);
    done = true;
    churn.join();
    // steady is never unadvised, so it must see every one of the 2000 events, whatever the other
    // thread does.
    EXPECT_EQ(steady->seen.size(), 2000u);
}

using ServerEvents = ComTest;

// The source object comes from the loaded server library, while the sink lives in this test.
TEST_F(ServerEvents, ALoadedServerFiresToOurSink)
{
    RegisterTestServer();
    ComPtr<ITestWidget> widget;
    ASSERT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_ALL, ITestWidget::iid, widget.AsVoid()), S_OK);
    auto point = PointOf(widget);
    auto sink = Make<Sink>();
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(sink.Get()->GetUnknown(), &cookie), S_OK);
    widget->SetValue(42);
    EXPECT_EQ(sink->seen, std::vector<LONG>{42});
    EXPECT_EQ(point->Unadvise(cookie), S_OK);
}
