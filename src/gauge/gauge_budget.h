// How much memory one gauge may take. A gauge comes from outside: its file, whatever it holds,
// must not take the add-on's memory. A file larger than kGaugeFileMaximumBytes is refused before
// it is parsed (its parsed tree takes up to about forty times its size); what the read document
// keeps (elements, scripts, images, text pixels, the variables its scripts register) is charged
// to a budget of kGaugeDocumentMaximumBytes as it is read, and the read stops and the gauge is
// refused once the budget is spent. Together a load stays under 64 MB.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr size_t kGaugeFileMaximumBytes = size_t(1) << 20;      // 1 MiB
inline constexpr size_t kGaugeDocumentMaximumBytes = size_t(16) << 20;  // 16 MiB

// What a read has charged so far, and why it went over when it did.
class GaugeBudget {
public:
    explicit GaugeBudget(size_t limit = kGaugeDocumentMaximumBytes) : m_limit(limit) {}

    // Adds bytes kept for what (a few words, such as "images"); false once the total is over the
    // limit, this charge or an earlier one. The first charge over the limit names the reason.
    bool Charge(size_t bytes, std::wstring_view what);
    bool Exceeded() const { return !m_reason.empty(); }
    size_t Charged() const { return m_charged; }
    size_t Limit() const { return m_limit; }
    // One sentence for the trace and the author: empty while within the limit.
    const std::wstring& Reason() const { return m_reason; }

private:
    size_t m_limit;
    size_t m_charged = 0;
    std::wstring m_reason;
};
