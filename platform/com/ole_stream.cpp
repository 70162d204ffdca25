/*
 * Writes and reads a persistent object's stream form: a 16-byte class id, then the object's own
 * data. Loading needs the id first so it can create the right class before handing it the rest of
 * the stream. WriteClassStm and ReadClassStm move the id, and the Ole functions put it in front of
 * Save and Load.
 */
#include "platform/com/persist.h"

#include "platform/com/activation.h"
#include "platform/com/com_ptr.h"

HRESULT WriteClassStm(IStream* stream, REFCLSID clsid)
{
    if (!stream)
        return E_INVALIDARG;
    // Each field goes lowest byte first, so Data1 0x12345678 becomes 78 56 34 12; Data4 is copied
    // as it is.
    BYTE bytes[16];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<BYTE>(clsid.Data1 >> (8 * i));
    bytes[4] = static_cast<BYTE>(clsid.Data2);
    bytes[5] = static_cast<BYTE>(clsid.Data2 >> 8);
    bytes[6] = static_cast<BYTE>(clsid.Data3);
    bytes[7] = static_cast<BYTE>(clsid.Data3 >> 8);
    for (int i = 0; i < 8; ++i)
        bytes[8 + i] = clsid.Data4[i];
    ULONG written = 0;
    const HRESULT hr = stream->Write(bytes, sizeof bytes, &written);
    if (FAILED(hr))
        return hr;
    // A write that takes fewer than 16 bytes without failing is reported as a full medium.
    return written == sizeof bytes ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT ReadClassStm(IStream* stream, CLSID* clsid)
{
    if (!stream || !clsid)
        return E_INVALIDARG;
    BYTE bytes[16];
    ULONG read = 0;
    const HRESULT hr = stream->Read(bytes, sizeof bytes, &read);
    if (FAILED(hr))
        return hr;
    // A stream with fewer than 16 bytes left fails here, and nothing is stored into *clsid.
    if (read != sizeof bytes)
        return STG_E_READFAULT;
    clsid->Data1 = bytes[0] | (DWORD(bytes[1]) << 8) | (DWORD(bytes[2]) << 16) | (DWORD(bytes[3]) << 24);
    clsid->Data2 = static_cast<WORD>(bytes[4] | (bytes[5] << 8));
    clsid->Data3 = static_cast<WORD>(bytes[6] | (bytes[7] << 8));
    for (int i = 0; i < 8; ++i)
        clsid->Data4[i] = bytes[8 + i];
    return S_OK;
}

HRESULT OleSaveToStream(IPersistStream* object, IStream* stream)
{
    if (!stream)
        return E_INVALIDARG;
    if (!object)
        return WriteClassStm(stream, CLSID_NULL);
    CLSID clsid;
    HRESULT hr = object->GetClassID(&clsid);
    if (SUCCEEDED(hr))
        hr = WriteClassStm(stream, clsid);
    // The class id must come before the object's bytes, because OleLoadFromStream reads it first
    // to choose the class.
    if (SUCCEEDED(hr))
        hr = object->Save(stream, TRUE);
    return hr;
}

HRESULT OleLoadFromStream(IStream* stream, REFIID riid, void** object)
{
    if (!object)
        return E_INVALIDARG;
    *object = nullptr;
    if (!stream)
        return E_INVALIDARG;
    CLSID clsid;
    HRESULT hr = ReadClassStm(stream, &clsid);
    if (FAILED(hr))
        return hr;
    ComPtr<IPersistStream> persist;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC, IID_IPersistStream, persist.AsVoid());
    if (SUCCEEDED(hr))
        hr = persist->Load(stream);
    if (SUCCEEDED(hr))
        hr = persist->QueryInterface(riid, object);
    return hr;
}
