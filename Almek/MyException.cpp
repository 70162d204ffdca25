#include "Almek/MyException.h"

#include "Almek/SourceFile.h"
#include "platform/win32/messages.h"

namespace {

std::string ComposeText(HRESULT hr, const char* message, const char* file, int line)
{
    std::string text = message ? message : "";
    // Interface-specific codes of 0x200 and above mean something different
    // for every interface, so the system's text would be wrong for them.
    if (!IsItfCodeWithoutSystemText(hr)) {
        std::string system;
        if (FormatSystemMessageA(static_cast<DWORD>(hr), system)) {
            StripTrailingNewlines(system);
            if (!system.empty())
                text = system;
        }
    }
    if (text.empty())
        text = "Error";
    return text + " " + SourceFileName(file) + "(" + std::to_string(line) + ")";
}

} // namespace

CMyException::CMyException(HRESULT hr, const char* message, const char* file, int line)
    : m_hr(hr), m_text(std::make_shared<const std::string>(ComposeText(hr, message, file, line)))
{
}

CMyException::~CMyException() = default;

const char* CMyException::what() const noexcept { return m_text->c_str(); }
