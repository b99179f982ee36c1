// A stand-in for the cabinet library, for the one failure Wine's own library never shows: it
// gives up in the middle of a file and never announces the file's end, so the extractor
// alone must close that output and remove its temporary file. The cabinet's name picks how
// it gives up (no cabinet file is read):
//   leaves-open.cab   writes part of "half.txt" and fails with the handle still open;
//   closes-first.cab  the same, but closes the handle through the close callback first.
#include <windows.h>
#include <fdi.h>

#include <cstring>

namespace {

struct StandIn {
    PFNWRITE write;
    PFNCLOSE close;
    PERF error;
};

constexpr ULONG kFileSize = 100;
constexpr UINT kWrittenBeforeFailure = 40;

}  // namespace

extern "C" {

__declspec(dllexport) HFDI DIAMONDAPI FDICreate(PFNALLOC, PFNFREE, PFNOPEN, PFNREAD, PFNWRITE write, PFNCLOSE close,
                                                PFNSEEK, int, PERF error) {
    return new StandIn{write, close, error};
}

__declspec(dllexport) BOOL DIAMONDAPI FDIDestroy(HFDI context) {
    delete static_cast<StandIn*>(context);
    return TRUE;
}

__declspec(dllexport) BOOL DIAMONDAPI FDIIsCabinet(HFDI, INT_PTR, PFDICABINETINFO) { return FALSE; }

__declspec(dllexport) BOOL DIAMONDAPI FDICopy(HFDI context, char* cabinetName, char*, int, PFNFDINOTIFY notify,
                                              PFNFDIDECRYPT, void* user) {
    auto* standIn = static_cast<StandIn*>(context);
    char name[] = "half.txt";
    FDINOTIFICATION record{};
    record.pv = user;
    record.psz1 = name;
    record.cb = kFileSize;
    const INT_PTR output = notify(fdintCOPY_FILE, &record);
    if (output != 0 && output != -1) {
        char data[kWrittenBeforeFailure];
        std::memset(data, 'h', sizeof data);
        standIn->write(output, data, sizeof data);
        if (std::strcmp(cabinetName, "closes-first.cab") == 0) standIn->close(output);
    }
    standIn->error->erfOper = FDIERROR_CORRUPT_CABINET;
    standIn->error->erfType = 0;
    standIn->error->fError = TRUE;
    return FALSE;
}

}  // extern "C"
