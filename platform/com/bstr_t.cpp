/*
 * Keeps a BSTR in a reference-counted Data block that copies of _bstr_t share, together with an
 * ANSI copy of its text that is built when first asked for. Constructors and operator+ build a
 * BSTR through Allocate and hand it to MakeData, which owns it from then on; a _bstr_t without
 * Data is the null string. Calls that give the caller the slot or the pointer first make the block
 * private or copy it, so other holders keep their text.
 */
#include "platform/com/bstr_t.h"

#include <cstring>
#include <utility>

#include "platform/com/com_error.h"
#include "platform/win32/unicode.h"

// There is one block per distinct BSTR; ~Data frees wide, so whoever clears wide takes over its
// ownership.
struct _bstr_t::Data {
    explicit Data(BSTR text) : wide(text) {}
    ~Data() { SysFreeString(wide); }
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;

    BSTR wide;
    std::unique_ptr<std::string> ansi;
};

namespace {

// A BSTR copy of text; raises E_OUTOFMEMORY when it cannot be made.
BSTR Allocate(const WCHAR* text, UINT length)
{
    BSTR copy = SysAllocStringLen(text, length);
    if (!copy)
        _com_issue_error(E_OUTOFMEMORY);
    return copy;
}

} // namespace

// make_shared can throw before Data owns text, so the handler frees it itself.
std::shared_ptr<_bstr_t::Data> _bstr_t::MakeData(BSTR text)
{
    try {
        return std::make_shared<Data>(text);
    } catch (const std::bad_alloc&) {
        SysFreeString(text);
        _com_issue_error(E_OUTOFMEMORY);
    }
}

_bstr_t::_bstr_t(const char* text)
{
    if (text) {
        const std::u16string wide = AnsiToWide(text);
        data_ = MakeData(Allocate(wide.data(), static_cast<UINT>(wide.size())));
    }
}

_bstr_t::_bstr_t(const WCHAR* text)
{
    if (text)
        data_ = MakeData(Allocate(text, static_cast<UINT>(WideLength(text))));
}

_bstr_t::_bstr_t(BSTR text, bool copy)
{
    if (copy && text)
        data_ = MakeData(Allocate(text, SysStringLen(text)));
    else if (text)
        data_ = MakeData(text);
}

_bstr_t& _bstr_t::operator=(const char* text) { return *this = _bstr_t(text); }
_bstr_t& _bstr_t::operator=(const WCHAR* text) { return *this = _bstr_t(text); }

BSTR _bstr_t::Wide() const noexcept { return data_ ? data_->wide : nullptr; }

_bstr_t::operator const WCHAR*() const noexcept { return Wide(); }
_bstr_t::operator WCHAR*() const noexcept { return Wide(); }

_bstr_t::operator const char*() const
{
    if (!data_)
        return nullptr;
    // Built on first request and kept in the shared block, so copies reuse it; Unshared drops it
    // before the text can change.
    if (!data_->ansi)
        data_->ansi = std::make_unique<std::string>(WideToAnsi(std::u16string_view(data_->wide, length())));
    return data_->ansi->c_str();
}

bool _bstr_t::operator!() const noexcept { return Wide() == nullptr; }

unsigned int _bstr_t::length() const noexcept { return SysStringLen(Wide()); }

bool operator==(const _bstr_t& a, const _bstr_t& b) noexcept
{
    return std::u16string_view(a.Wide() ? a.Wide() : u"", a.length()) ==
           std::u16string_view(b.Wide() ? b.Wide() : u"", b.length());
}

bool operator<(const _bstr_t& a, const _bstr_t& b) noexcept
{
    return std::u16string_view(a.Wide() ? a.Wide() : u"", a.length()) <
           std::u16string_view(b.Wide() ? b.Wide() : u"", b.length());
}

_bstr_t& _bstr_t::operator+=(const _bstr_t& other)
{
    return *this = *this + other;
}

// Two null strings give null; one null side counts as empty, so "ab" + null is a new, non-null
// "ab".
_bstr_t operator+(const _bstr_t& a, const _bstr_t& b)
{
    if (!a.Wide() && !b.Wide())
        return _bstr_t();
    std::u16string joined(a.Wide() ? a.Wide() : u"", a.length());
    joined.append(b.Wide() ? b.Wide() : u"", b.length());
    return _bstr_t(Allocate(joined.data(), static_cast<UINT>(joined.size())), false);
}

BSTR _bstr_t::copy(bool copyIt) const
{
    if (!copyIt)
        return Wide();
    return Wide() ? Allocate(Wide(), length()) : nullptr;
}

// With use_count above 1 the block is copied first, so freeing or rewriting wide touches no other
// _bstr_t.
_bstr_t::Data& _bstr_t::Unshared()
{
    if (!data_ || data_.use_count() > 1)
        data_ = MakeData(data_ ? Allocate(data_->wide, length()) : nullptr);
    data_->ansi.reset();
    return *data_;
}

BSTR& _bstr_t::GetAddress()
{
    Data& data = Unshared();
    // The callee writes its new BSTR into this slot, and ~Data later frees it.
    SysFreeString(std::exchange(data.wide, nullptr));
    return data.wide;
}

void _bstr_t::Attach(BSTR text) { *this = _bstr_t(text, false); }

BSTR _bstr_t::Detach()
{
    if (!data_)
        return nullptr;
    // A shared block keeps its text and the caller gets a copy; a sole block gives up wide so
    // ~Data does not free it.
    BSTR text = data_.use_count() > 1 ? Allocate(data_->wide, length()) : std::exchange(data_->wide, nullptr);
    data_.reset();
    return text;
}

void _bstr_t::Assign(BSTR text) { *this = _bstr_t(text, true); }
