// The files a cabinet extraction reads and writes, as the cabinet library holds them.
// An output is written under a temporary name in its folder and renamed over its final name
// only once complete: a corrupt or truncated cabinet never leaves a damaged or empty file
// where a good one was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// What the cabinet library holds as a file handle. The cabinets it reads belong to it (made
// by its open callback, freed by its close callback); an output belongs to its
// CCabOutputFile, and the library's close only closes the descriptor, so that the extractor
// can still rename or delete the file after the library has given up on it.
struct CabFileHandle {
    int descriptor = -1;  // the run-time library's; -1 once closed
    bool ownedByLibrary = true;
};

class CCabOutputFile {
public:
    // Creates an empty temporary file in the folder of finalPath (which must exist), for a
    // file of the given size; none when it cannot be created.
    static std::unique_ptr<CCabOutputFile> Create(const std::wstring& finalPath, uint64_t size);
    // Closes the file and deletes it unless it was put in place.
    ~CCabOutputFile();
    CCabOutputFile(const CCabOutputFile&) = delete;
    CCabOutputFile& operator=(const CCabOutputFile&) = delete;

    CabFileHandle* Handle() { return &m_handle; }
    const std::wstring& FinalPath() const { return m_finalPath; }

    // Closes the file and, when it has its full size, renames it over the final path,
    // replacing a read-only file there. False when it is short or could not be put in place:
    // whatever holds the final name is left as it was, and the temporary file goes with this
    // object.
    bool PutInPlace();

private:
    CCabOutputFile(std::wstring temporaryPath, std::wstring finalPath, uint64_t size, int descriptor);
    void Close();

    std::wstring m_temporaryPath;
    std::wstring m_finalPath;
    uint64_t m_size;
    CabFileHandle m_handle;
    bool m_inPlace = false;
};
