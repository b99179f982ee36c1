// A process-wide table of entry points, bound on first use; a test or the demo may put another
// implementation in its place before that.
#pragma once

#include <mutex>

template <typename Table>
class BoundTable {
public:
    // The table, bound by bind() the first time any thread asks.
    template <typename Bind>
    const Table& Get(const Bind& bind) {
        std::call_once(m_once, [&] { m_table = bind(); });
        return m_table;
    }
    // Replaces the table; any later Get returns it without binding.
    void Set(const Table& table) {
        std::call_once(m_once, [] {});
        m_table = table;
    }

private:
    std::once_flag m_once;
    Table m_table{};
};
