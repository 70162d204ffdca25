/*
 * Classifies the exception currently being handled by rethrowing std::current_exception into
 * ordered catch clauses, which record a kind, a text and an HRESULT. GetText and GetQText return
 * that text and HRESULT. Report sets or clears the thread's COM error information according to the
 * kind. Every entry point goes through Classify, so a failure while building the text still yields
 * E_FAIL rather than a new exception.
 */
#include "Almek/CurrentException.h"

#include <exception>
#include <new>

#include <QString>

#include "Almek/ComErrorText.h"
#include "Almek/ExceptionText.h"
#include "Almek/MyException.h"
#include "platform/com/com_ptr.h"
#include "platform/com/error_info.h"
#include "platform/mfc/exceptions.h"

namespace {

// The result of classification; kind decides what Report does with text, hr and info.
struct Classified {
    enum class Kind { Framework, Mine, Com, BadAlloc, Standard, Other };
    Kind kind = Kind::Other;
    CString text;
    HRESULT hr = E_FAIL;
    // Filled only for _com_error, so Report can hand the error's own information back to the
    // thread.
    ComPtr<IErrorInfo> info;
};

Classified ClassifyUnguarded()
{
    Classified c;
    const std::exception_ptr current = std::current_exception();
    // Called outside a catch block, there is nothing to rethrow: the result is Kind::Other, E_FAIL
    // and the unexpected-error text.
    if (!current) {
        c.text = GetUnexpectedErrorText();
        return c;
    }
    try {
        std::rethrow_exception(current);
    } catch (const CException& e) {
        c.kind = Classified::Kind::Framework;
        c.text = GetExceptionText(&e);
        c.hr = COleException::Process(e);
    } catch (const CMyException& e) {
        c.kind = Classified::Kind::Mine;
        c.text = GetExceptionText(e);
        c.hr = e.GetHResult();
    } catch (const _com_error& e) {
        c.kind = Classified::Kind::Com;
        c.hr = e.Error();
        c.info = ComPtr<IErrorInfo>::Adopt(e.ErrorInfo());
        // Only the description half of GetComErrorText is kept.
        c.text = GetComErrorText(e).second;
    } catch (const std::bad_alloc& e) {
        c.kind = Classified::Kind::BadAlloc;
        c.text = GetExceptionText(e);
    } catch (const std::exception& e) {
        c.kind = Classified::Kind::Standard;
        c.text = GetExceptionText(e);
    } catch (...) {
        c.text = GetUnexpectedErrorText();
    }
    return c;
}

// Building the text may itself fail (memory, the registry); the kind and
// HRESULT found so far are kept then.
Classified Classify()
{
    try {
        return ClassifyUnguarded();
    } catch (...) {
        // Any throw yields Kind::Other and E_FAIL with a fixed literal, which needs no system
        // lookup.
        Classified c;
        c.text = u"An unexpected error occurred";
        return c;
    }
}

// Sets error information with text as its description; the failing step's
// HRESULT replaces hr when that does not work.
HRESULT ReportText(const CString& text, HRESULT hr)
{
    ComPtr<ICreateErrorInfo> create;
    // Each step runs only if the previous one succeeded, so step ends up holding the first failing
    // HRESULT.
    HRESULT step = CreateErrorInfo(&create);
    if (SUCCEEDED(step))
        step = create->SetDescription(const_cast<LPOLESTR>(text.GetString()));
    ComPtr<IErrorInfo> info;
    if (SUCCEEDED(step))
        step = create.QueryInterface(info);
    if (SUCCEEDED(step))
        step = SetErrorInfo(0, info);
    if (FAILED(step)) {
        // On failure, any earlier error information is cleared rather than left for the caller.
        SetErrorInfo(0, nullptr);
        return step;
    }
    return hr;
}

} // namespace

HRESULT CCurrentException::GetText(CString& text)
{
    Classified c = Classify();
    text = c.text;
    return c.hr;
}

HRESULT CCurrentException::GetQText(QString& text)
{
    Classified c = Classify();
    text = c.text.ToQString();
    return c.hr;
}

HRESULT CCurrentException::Report()
{
    Classified c = Classify();
    switch (c.kind) {
    case Classified::Kind::Framework:
    case Classified::Kind::Mine: return ReportText(c.text, c.hr);
    // The _com_error's own information is restored as it came, and its HRESULT is returned.
    case Classified::Kind::Com: SetErrorInfo(0, c.info); return c.hr;
    // Out of memory gets no error information, and the HRESULT is E_OUTOFMEMORY whatever the
    // exception held.
    case Classified::Kind::BadAlloc: SetErrorInfo(0, nullptr); return E_OUTOFMEMORY;
    case Classified::Kind::Standard: SetErrorInfo(0, nullptr); return ReportText(c.text, E_FAIL);
    case Classified::Kind::Other: break;
    }
    // Reached only for Kind::Other: no error information, E_FAIL.
    SetErrorInfo(0, nullptr);
    return E_FAIL;
}
