/*
 * Builds an uncompressed cabinet file in memory: a 36-byte header, optional previous and next set
 * names, one folder entry, the file records, then the folder's bytes cut into stored data blocks
 * of at most 32768 bytes. WriteCabinet takes a full layout whose flags let a test shape split
 * blocks or the last block's checksum; WriteSimpleCabinet packs whole entries back to back into
 * the one folder and hands that layout on. All numbers go out little-endian.
 */
#include "tests/support/cabinet_writer.h"

#include <algorithm>

namespace {

constexpr uint16_t kPreviousCabinet = 0x0001;
constexpr uint16_t kNextCabinet = 0x0002;
constexpr size_t kHeaderSize = 36;
constexpr size_t kFolderSize = 8;
constexpr size_t kMaxBlock = 32768;

// Low byte first; the 32-bit parameter keeps only its low 16 bits.
void Put16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}
void PutName(std::string& out, const std::string& name) {
    out += name;
    out += '\0';
}

}  // namespace

std::string WriteCabinet(const CabLayout& layout) {
    uint16_t flags = 0;
    std::string setNames;
    // Each neighbour adds a cabinet name and a disk name; with index 1 they read "Disk 1" for the
    // previous and "Disk 3" for the next.
    if (!layout.previousCabinet.empty()) {
        flags |= kPreviousCabinet;
        PutName(setNames, layout.previousCabinet);
        PutName(setNames, "Disk " + std::to_string(layout.index));
    }
    if (!layout.nextCabinet.empty()) {
        flags |= kNextCabinet;
        PutName(setNames, layout.nextCabinet);
        PutName(setNames, "Disk " + std::to_string(layout.index + 2));
    }

    std::string files;
    for (const CabFileRecord& file : layout.files) {
        Put32(files, file.size);
        Put32(files, file.folderOffset);
        Put16(files, file.folderIndex);
        Put16(files, file.date);
        Put16(files, file.time);
        Put16(files, file.attributes);
        PutName(files, file.name);
    }

    std::string blocks;
    uint16_t blockCount = 0;
    // 40000 bytes give blocks of 32768 and 7232; empty folder data gives no blocks and a count of
    // 0.
    for (size_t at = 0; at < layout.folderData.size(); at += kMaxBlock) {
        const size_t size = std::min(kMaxBlock, layout.folderData.size() - at);
        const bool last = at + size == layout.folderData.size();
        uint32_t uncompressed = static_cast<uint32_t>(size);
        if (at == 0 && layout.firstBlockSplitTailUncompressed) uncompressed = layout.firstBlockSplitTailUncompressed;
        if (last && layout.lastBlockIsSplitHead) uncompressed = 0;
        // A zero checksum means none in this format; the flag puts a fixed non-zero value on the
        // last block instead.
        Put32(blocks, last && layout.lastBlockChecksumWrong ? 0x5A5A5A5Au : 0);
        Put16(blocks, static_cast<uint32_t>(size));
        Put16(blocks, uncompressed);
        blocks.append(layout.folderData, at, size);
        ++blockCount;
    }

    // Offsets follow from the sizes: with no set names the folder entry sits at 36 and the file
    // records at 44.
    const size_t foldersAt = kHeaderSize + setNames.size();
    const size_t filesAt = foldersAt + kFolderSize;
    const size_t blocksAt = filesAt + files.size();
    std::string out;
    out += "MSCF";
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(blocksAt + blocks.size()));
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(filesAt));
    Put32(out, 0);
    out += '\x03';  // format version 1.3
    out += '\x01';
    Put16(out, 1);  // one folder
    Put16(out, static_cast<uint32_t>(layout.files.size()));
    Put16(out, flags);
    Put16(out, layout.setId);
    Put16(out, layout.index);
    out += setNames;
    Put32(out, static_cast<uint32_t>(blocksAt));
    Put16(out, blockCount);
    Put16(out, 0);  // stored
    out += files;
    out += blocks;
    return out;
}

std::string WriteSimpleCabinet(const std::vector<CabEntry>& entries) {
    CabLayout layout;
    for (const CabEntry& entry : entries) {
        CabFileRecord record;
        record.name = entry.name;
        record.size = static_cast<uint32_t>(entry.data.size());
        // Each file's data starts where the previous entries ended: entries of 5 and 3 bytes sit
        // at offsets 0 and 5.
        record.folderOffset = static_cast<uint32_t>(layout.folderData.size());
        layout.files.push_back(record);
        layout.folderData += entry.data;
    }
    return WriteCabinet(layout);
}
