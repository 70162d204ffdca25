// CMyException: the program's own exception. It carries an HRESULT and a
// text that ends with the raising source file's name and the line:
//   throw CMyException(E_INVALIDARG, "bad frame", __FILE__, __LINE__);
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "platform/win32/hresult.h"

class CMyException : public std::exception {
public:
    // The text is the system's text for hr when it has one (the given
    // message otherwise, "Error" when that is empty), then " ", the file
    // name part of file, and "(line)".
    CMyException(HRESULT hr, const char* message, const char* file, int line);
    // Copies share the text.
    CMyException(const CMyException& other) = default;
    CMyException& operator=(const CMyException& other) = default;
    ~CMyException() override;

    const char* what() const noexcept override;
    HRESULT GetHResult() const noexcept { return m_hr; }

private:
    HRESULT m_hr;
    std::shared_ptr<const std::string> m_text;
};
