// The binding to the print server that the main dialog's connection uses,
// with its use count, and the bindings of their own that connection tests
// use. Only the GUI thread touches them.
//
// The main dialog acquires the shared binding once per connect and releases
// it once per disconnect: the first acquire binds it to the computer named
// then, the last release frees it, so a later connect binds anew (to the
// computer named by then). A release without an acquire changes nothing.
#pragma once

#include "platform/rpc/rpc.h"

// The shared binding, null while nobody uses it.
extern RPC_BINDING_HANDLE RipBinding;
extern int RipBindingUses;

// Binds RipBinding to the computer (null or empty: this computer) when
// nobody uses it yet and counts the use; raises ThrowRpcError (kind 2) when
// the binding cannot be made, and then counts nothing.
void AcquireRpcBinding(const WCHAR* computer);
// Binds RipBinding to the computer; a binding held before is freed once the
// new one is made. Raises ThrowRpcError (kind 2).
void BindRpc(const WCHAR* computer);
// Counts a use less and frees RipBinding after the last.
void ReleaseRpcBinding();

// A binding of its own to the print server on a computer, freed with the
// object. Raises ThrowRpcError (kind 2) when it cannot be made.
class CRpcBinding {
public:
    explicit CRpcBinding(const WCHAR* computer);
    ~CRpcBinding();
    CRpcBinding(const CRpcBinding&) = delete;
    CRpcBinding& operator=(const CRpcBinding&) = delete;

    RPC_BINDING_HANDLE Get() const { return m_binding; }

private:
    RPC_BINDING_HANDLE m_binding = nullptr;
};
