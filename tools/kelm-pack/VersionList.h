#pragma once
// The version files of an app folder, and the update folder of a newer content version.
//
// The app's version list "Bundles/version_list_" + version is gzip text, one line per
// file below "Bundles/": "path|md5|size|dyna", the path as it lies below the persistent
// "cur/" once downloaded ("bundle/" + the path below "Bundles/"), in path order.
#include <string>
#include <vector>

#include "hotupdate/SingleFileInfo.h"
#include "kelm-pack/SigningKey.h"

namespace kelm::tools {

struct UpdateResult {
    bool ok = false;
    std::string error;
    std::string version;               // of the update
    std::vector<std::string> changed;  // list paths copied into the update folder, in order
};

class VersionList {
public:
    // Writes "version.txt" ("1.0.0" when the folder has none) and the version list of
    // every file below "Bundles/" but version lists. *version receives the version text.
    static bool WriteForApp(const std::string& appDir, const std::vector<std::string>& onDemand, std::string* version,
                            std::string* error);
    // The lines of an app folder's own version list.
    static bool Read(const std::string& appDir, std::vector<hotupdate::SingleFileInfo>* lines, std::string* error);

    // Lays out, in outDir, what a client of the content in baseAppDir downloads to reach
    // newAppDir's content: "version.txt", "version_list" (the whole new list) and each
    // file whose line is new or changed, at its list path ("bundle/..."). Meant to be
    // served as a folder by kelm-devserver. Refuses a new version that does not go past
    // the base. With a key, "version_list.sig" beside the list signs it; without one the
    // update carries no signature and clients load none of its code units.
    static UpdateResult BuildUpdate(const std::string& baseAppDir, const std::string& newAppDir,
                                    const std::string& outDir, const SigningKey* key = nullptr);
};

}  // namespace kelm::tools
