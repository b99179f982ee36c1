/*
 * Checks how exe.xml backups are named and pruned. BackupFileName builds a name from the base
 * file, a date and time, and a sequence number, and IsBackupFileName accepts only that shape.
 * BackupsToDelete picks the backups to remove, and NextBackupSequence numbers a new one. All of
 * them rely on the names sorting as plain strings in time order.
 */
#include "installer/exe_xml_backups.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(ExeXmlBackups, NamesSortAsTheRewritesHappened) {
    // Each field is zero-padded to a fixed width and the sequence to three digits, so string
    // comparison follows the date, then the time, then the sequence.
    EXPECT_EQ(BackupFileName(L"exe.xml", {2024, 5, 1, 13, 45, 7}, 0), L"exe.xml.20240501T134507Z-000.bak");
    // In time order: two rewrites of one second, the next second, and later days and years.
    const std::vector<std::wstring> inOrder = {
        BackupFileName(L"exe.xml", {2024, 5, 1, 13, 45, 7}, 0),  BackupFileName(L"exe.xml", {2024, 5, 1, 13, 45, 7}, 1),
        BackupFileName(L"exe.xml", {2024, 5, 1, 13, 45, 7}, 10), BackupFileName(L"exe.xml", {2024, 5, 1, 13, 45, 8}, 0),
        BackupFileName(L"exe.xml", {2024, 5, 9, 0, 0, 0}, 0),    BackupFileName(L"exe.xml", {2024, 11, 1, 0, 0, 0}, 0),
        BackupFileName(L"exe.xml", {2025, 1, 1, 0, 0, 0}, 999),
    };
    // Sorting a reversed copy gives back inOrder only if string order matches time order.
    std::vector<std::wstring> sorted(inOrder.rbegin(), inOrder.rend());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, inOrder);
    for (const std::wstring& name : inOrder) EXPECT_TRUE(IsBackupFileName(L"exe.xml", name)) << name;
}

TEST(ExeXmlBackups, OnlyOurOwnAreTakenForBackups) {
    // Each name misses the pattern in one way: free text, no stamp, a suffix after .bak, another
    // base file, a letter in the date, four sequence digits, a space for the T, or capitals in the
    // extension.
    for (const wchar_t* name : {L"exe.xml.bak", L"exe.xml.mine.bak", L"exe.xml", L"exe.xml.20240501T134507Z-000.bak.old",
                                L"other.xml.20240501T134507Z-000.bak", L"exe.xml.2024050xT134507Z-000.bak",
                                L"exe.xml.20240501T134507Z-0000.bak", L"exe.xml.20240501 134507Z-000.bak",
                                L"exe.xml.20240501T134507Z-000.BAK"}) {
        EXPECT_FALSE(IsBackupFileName(L"exe.xml", name)) << name;
    }
}

TEST(ExeXmlBackups, TheOldestBeyondTheNewestFiveGo) {
    std::vector<std::wstring> names = {L"exe.xml.bak", L"exe.xml", L"simconnect.ini", L"exe.xml.mine.bak"};
    std::vector<std::wstring> ours;
    for (int second = 0; second < 7; ++second) ours.push_back(BackupFileName(L"exe.xml", {2024, 5, 1, 13, 45, second}, 0));
    names.insert(names.begin() + 2, ours.rbegin(), ours.rend());
    // Seven backups with five kept leaves the two oldest, listed oldest first. The just-written
    // ours[6] is already among the newest, so passing an empty name gives the same answer.
    EXPECT_EQ(BackupsToDelete(L"exe.xml", names, kBackupsKept, ours[6]), (std::vector<std::wstring>{ours[0], ours[1]}));
    EXPECT_EQ(BackupsToDelete(L"exe.xml", names, kBackupsKept, L""), (std::vector<std::wstring>{ours[0], ours[1]}));
    // Under the limit nothing goes, and exe.xml.bak never counts as a backup.
    EXPECT_TRUE(BackupsToDelete(L"exe.xml", {ours[3], ours[4], L"exe.xml.bak"}, kBackupsKept, ours[4]).empty());
}

// A clock once set ahead left five backups dated later than now: the one this rewrite made sorts
// oldest of all, and still stays; of the others the oldest goes.
TEST(ExeXmlBackups, TheBackupJustWrittenStaysWhenOthersAreDatedLater) {
    std::vector<std::wstring> ahead;
    for (int day = 1; day <= 5; ++day) ahead.push_back(BackupFileName(L"exe.xml", {2031, 3, day, 8, 0, 0}, 0));
    const std::wstring now = BackupFileName(L"exe.xml", {2026, 12, 14, 10, 30, 0}, 0);
    std::vector<std::wstring> names = ahead;
    names.push_back(now);
    // The exempt backup still fills one of the five places, so only four of the later-dated ones
    // stay.
    EXPECT_EQ(BackupsToDelete(L"exe.xml", names, kBackupsKept, now), (std::vector<std::wstring>{ahead[0]}));
    // Nothing written this time: the five newest stay, the older one goes.
    EXPECT_EQ(BackupsToDelete(L"exe.xml", names, kBackupsKept, L""), (std::vector<std::wstring>{now}));
}

// A rewrite in a second whose earlier backups were partly pruned still sorts after all of them.
TEST(ExeXmlBackups, ANewBackupTakesTheNumberAboveItsSecondsHighest) {
    const BackupTime now{2024, 5, 1, 13, 45, 7};
    const auto of = [](const BackupTime& time, unsigned sequence) { return BackupFileName(L"exe.xml", time, sequence); };
    const struct {
        const char* name;
        std::vector<std::wstring> names;
        unsigned next;
    } cases[] = {
        {"none yet", {}, 0},
        {"only other seconds, other files and copies of someone's",
         {of({2024, 5, 1, 13, 45, 6}, 5), of({2024, 5, 1, 13, 45, 8}, 9), L"other.xml.20240501T134507Z-004.bak",
          L"exe.xml.bak", L"exe.xml.20240501T134507Z-007.bak.old"},
         0},
        {"two of this second", {of(now, 0), of(now, 1)}, 2},
        {"the lower ones pruned: their numbers are not taken again", {of(now, 3), of(now, 1)}, 4},
        {"the second's numbers used up", {of(now, 999)}, kBackupSequenceLimit},
    };
    // The next number is one above the highest used in that second, so {3, 1} gives 4. With 999
    // taken, the limit constant comes back, which tells callers the second is full.
    for (const auto& c : cases) EXPECT_EQ(NextBackupSequence(L"exe.xml", c.names, now), c.next) << c.name;
}
