// A test thread with COM initialised and its registry hives in a temporary
// folder, and the test server's registration.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "platform/com/apartment.h"
#include "platform/com/guid_text.h"
#include "platform/registry/reg_key.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/unicode.h"
#include "support/registry_sandbox.h"
#include "platform/com/test_server_interfaces.h"

// A fixture whose test thread is COM-initialised once in SetUp and uninitialised in TearDown.
// Registrations go into sandbox_, which is constructed with the fixture before SetUp runs.
class ComTest : public ::testing::Test {
protected:
    // S_OK, not S_FALSE, is required, so the thread must not already be initialised when a test
    // starts.
    void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
    void TearDown() override { CoUninitialize(); }

    // Registers a class's in-process server the way a registrar does.
    static void RegisterServer(REFCLSID clsid, const std::string& libraryPath, const char16_t* progId = nullptr)
    {
        const std::u16string text = com::GuidToString(clsid);
        CRegKey key, server;
        // Creates HKEY_CLASSES_ROOT\CLSID\<class id in text form>.
        ASSERT_EQ(key.Create(HKEY_CLASSES_ROOT, (u"CLSID\\" + text).c_str()), ERROR_SUCCESS);
        ASSERT_EQ(server.Create(key, u"InprocServer32"), ERROR_SUCCESS);
        // The InprocServer32 default value holds the library path, converted from UTF-8 to wide
        // text.
        ASSERT_EQ(server.SetStringValue(nullptr, Utf8ToWide(libraryPath).c_str()), ERROR_SUCCESS);
        // With a ProgID, HKEY_CLASSES_ROOT\<ProgID> gets the ProgID as its default value and a
        // CLSID subkey holding the class id text, which lets CLSIDFromProgID resolve it.
        if (progId) {
            CRegKey progIdKey, progIdClass;
            ASSERT_EQ(progIdKey.Create(HKEY_CLASSES_ROOT, progId), ERROR_SUCCESS);
            ASSERT_EQ(progIdKey.SetStringValue(nullptr, progId), ERROR_SUCCESS);
            ASSERT_EQ(progIdClass.Create(progIdKey, u"CLSID"), ERROR_SUCCESS);
            ASSERT_EQ(progIdClass.SetStringValue(nullptr, text.c_str()), ERROR_SUCCESS);
        }
    }
    // Registers the test widget's class id with the test server library and its ProgID.
    static void RegisterTestServer() { RegisterServer(CLSID_TestWidget, TEST_COM_SERVER_PATH, kTestWidgetProgId); }

    RegistrySandbox sandbox_;
};
