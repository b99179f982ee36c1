#include "gauge/gauge_budget.h"

bool GaugeBudget::Charge(size_t bytes, std::wstring_view what) {
    if (Exceeded()) return false;
    // Within the limit so far, so the subtraction cannot wrap; a sum could.
    if (bytes <= m_limit - m_charged) {
        m_charged += bytes;
        return true;
    }
    m_reason = L"the gauge needs more than " + std::to_wstring(m_limit >> 20) + L" MB of memory (at its " +
               std::wstring(what) + L"); it is not loaded";
    return false;
}
