// A small writer of cabinet files for tests: stored data (no compression), one folder per
// cabinet, and the header fields of a cabinet set. It writes exactly the names it is given,
// which the distribution's cabinet tool will not do for hostile ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CabFileRecord {
    std::string name;             // stored as given, backslashes and all
    uint32_t size = 0;
    uint32_t folderOffset = 0;    // where the file starts in the folder's uncompressed data
    uint16_t folderIndex = 0;     // 0, or 0xFFFD/0xFFFE/0xFFFF for files that span cabinets
    uint16_t date = 0x5263;       // 2021-03-03
    uint16_t time = 0x28C4;       // 05:06:08
    uint16_t attributes = 0x20;
};

struct CabLayout {
    std::vector<CabFileRecord> files;
    std::string folderData;       // this cabinet's part of the folder's data
    std::string previousCabinet;  // set members only
    std::string nextCabinet;
    // A data block may be split between two cabinets of a set: the head closes the first
    // cabinet's data (its uncompressed size written as 0), the tail opens the next one's.
    bool lastBlockIsSplitHead = false;
    uint16_t firstBlockSplitTailUncompressed = 0;  // the whole block's size, 0 for no tail
    // Blocks carry no checksum (0), which the library accepts; a wrong one on the last block
    // makes it give up as on a corrupt cabinet when it gets there.
    bool lastBlockChecksumWrong = false;
    uint16_t setId = 0x4E56;
    uint16_t index = 0;
};

std::string WriteCabinet(const CabLayout& layout);

struct CabEntry {
    std::string name;
    std::string data;
};
// One cabinet holding whole files, in order.
std::string WriteSimpleCabinet(const std::vector<CabEntry>& entries);
