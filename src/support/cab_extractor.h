// Unpacks cabinet files (and sets of cabinets) through the system's Cabinet.dll. One
// extractor per cabinet: InitializeFdi, then ExtractCab, then LastErrorText on failure.
#pragma once

#include <windows.h>
#include <fdi.h>

#include <memory>
#include <string>
#include <vector>

#include "support/cab_output_file.h"

class CabExtractor {
public:
    CabExtractor() = default;
    // Tests name a library the system folder lacks, to see the extractor without one, or a
    // stand-in library by its full path.
    explicit CabExtractor(const wchar_t* libraryName) : m_libraryName(libraryName) {}
    ~CabExtractor();
    CabExtractor(const CabExtractor&) = delete;
    CabExtractor& operator=(const CabExtractor&) = delete;

    bool InitializeFdi();
    // True when every file of the cabinet (and of the cabinets that follow it in its set)
    // was extracted below the target folder, sub-folders included.
    bool ExtractCab(const std::wstring& cabinetPath, const std::wstring& targetFolder);
    std::wstring LastErrorText();

private:
    static INT_PTR DIAMONDAPI CabNotify(FDINOTIFICATIONTYPE type, PFDINOTIFICATION record);
    INT_PTR OnCopyFile(const FDINOTIFICATION& record);
    INT_PTR OnCloseFile(const FDINOTIFICATION& record);
    INT_PTR OnNextCabinet(const FDINOTIFICATION& record);
    bool AcceptNextCabinet(const char* name);
    bool WasVisited(const std::string& cabinet) const;
    bool Fail(int code);

    using FdiCreateProc = HFDI(DIAMONDAPI*)(PFNALLOC, PFNFREE, PFNOPEN, PFNREAD, PFNWRITE, PFNCLOSE, PFNSEEK, int,
                                             PERF);
    using FdiCopyProc = BOOL(DIAMONDAPI*)(HFDI, char*, char*, int, PFNFDINOTIFY, PFNFDIDECRYPT, void*);
    using FdiIsCabinetProc = BOOL(DIAMONDAPI*)(HFDI, INT_PTR, PFDICABINETINFO);
    using FdiDestroyProc = BOOL(DIAMONDAPI*)(HFDI);

    const wchar_t* m_libraryName = L"Cabinet.dll";
    HFDI m_context = nullptr;
    ERF m_error{};
    int m_overrideCode = 0;  // takes precedence over m_error.erfOper in texts
    std::wstring m_text;
    std::string m_targetFolder;   // encoded, ends in a backslash
    std::string m_nextCabinet;    // encoded name of the cabinet that follows in the set
    std::vector<std::string> m_visitedCabinets;  // of this extraction, a set that loops ends
    // Outputs between their copy and close notifications. A library that fails may never
    // send the close notification of the file it was writing.
    std::vector<std::unique_ptr<CCabOutputFile>> m_openOutputs;
    bool m_cabinetInfoSeen = false;  // the current FDICopy has reported its own cabinet
    HMODULE m_library = nullptr;
    FdiCreateProc m_fdiCreate = nullptr;
    FdiCopyProc m_fdiCopy = nullptr;
    FdiIsCabinetProc m_fdiIsCabinet = nullptr;
    FdiDestroyProc m_fdiDestroy = nullptr;
};
