// What the test server offers, shared by the server and the tests.
#pragma once

#include "platform/com/unknown.h"

inline constexpr CLSID CLSID_TestWidget{0x6A1C5E20, 0x3B7D, 0x4F0E, {0x9C, 0x41, 0x2D, 0x88, 0x17, 0xB0, 0x5A, 0x01}};
inline constexpr const char16_t* kTestWidgetProgId = u"Kallowind.TestWidget";
inline constexpr HRESULT kTestWidgetFailure = static_cast<HRESULT>(0x80040207u);

struct ITestWidget : IUnknown {
    static constexpr IID iid{0x6A1C5E21, 0x3B7D, 0x4F0E, {0x9C, 0x41, 0x2D, 0x88, 0x17, 0xB0, 0x5A, 0x01}};

    // Fires ITestEvents::OnValueChanged.
    STDMETHOD(SetValue)(LONG value) = 0;
    STDMETHOD(GetValue)(LONG* value) = 0;
    // Leaves error information (source the ProgID, the given description,
    // GUID this interface) and returns kTestWidgetFailure.
    STDMETHOD(Fail)(LPCOLESTR description) = 0;

protected:
    ~ITestWidget() = default;
};

struct ITestEvents : IUnknown {
    static constexpr IID iid{0x6A1C5E22, 0x3B7D, 0x4F0E, {0x9C, 0x41, 0x2D, 0x88, 0x17, 0xB0, 0x5A, 0x01}};

    STDMETHOD(OnValueChanged)(LONG value) = 0;

protected:
    ~ITestEvents() = default;
};
