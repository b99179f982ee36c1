// The one exception of the add-on: a failed operation of the system's XML document service.
#pragma once

#include <windows.h>

#include <exception>

class CComError : public std::exception {
public:
    explicit CComError(HRESULT status) : m_status(status) {}
    HRESULT Error() const { return m_status; }
    const char* what() const noexcept override { return "XML document service operation failed"; }

private:
    HRESULT m_status;
};

// Raises CComError for a failure status; success statuses (S_FALSE included) pass through.
inline HRESULT ThrowIfFailed(HRESULT status) {
    if (FAILED(status)) throw CComError(status);
    return status;
}
