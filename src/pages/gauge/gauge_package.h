// Where a gauge page's gauge file comes from. The page's "Gauge" element names the file below
// a root folder (the program's folder, the FSX installation, or none), possibly packed in a
// cabinet that is unpacked into a fresh temporary folder for the time of loading.
//
// The gauge page calls, once while it sets up:
//     std::wstring path, tempFolder;
//     const bool found = ResolveGaugeFile(element, &path, &tempFolder);
//     ... load the gauge from path when found ...
//     if (!tempFolder.empty()) DeleteFolderTree(tempFolder);
// and removes the temporary folder whether or not the load succeeded.
#pragma once

#include <string>

#include "pages/gauge/folder_tree.h"  // DeleteFolderTree, for the page

class CXmlNode;

// True when *path names the gauge file to load. *tempFolder is set whenever the element named
// a cabinet and a temporary folder name could be made, also when unpacking then failed or the
// file was refused, so that the caller removes it; otherwise it is empty. False without an
// element or a temporary folder, when the cabinet cannot be unpacked (the extractor's text is
// traced), when a file inside a package leads out of it or when a path would exceed 260
// characters (both traced). Both pointers must be given.
bool ResolveGaugeFile(const CXmlNode* element, std::wstring* path, std::wstring* tempFolder);

// The root folder that "RootFolder" names, and whether "File" and "CabFile" are used as
// written (absolute). The root has no trailing backslash; it is empty when it cannot be had.
struct GaugeRootFolder {
    bool absolute = false;
    std::wstring folder;
};
GaugeRootFolder GetRootFolder(const std::wstring* value);

// The FSX setup path from the local machine's registry, without its trailing backslash;
// empty when the key or value is missing or longer than 260 characters.
std::wstring ReadFsxSetupPath();

// A new folder name below the user's temporary folder, its parents created; the folder itself
// is left for the extraction to create. False when no such name can be had.
bool MakeTempFolderName(std::wstring* name);
