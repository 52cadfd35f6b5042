#pragma once
// Whether a downloaded file that decides what native code runs (a hot unit, supplementary
// metadata) may be used: the persistent "cur/version_list" must carry a valid signature
// ("cur/version_list.sig") under the app's key, and the file's MD5 and size must match its
// line there. The start-up installs Accepts as EntranceUtil's downloaded-unit check.
#include <string>

#include "engine/io/ByteStream.h"

namespace kelm::hotupdate {

class DownloadedFileCheck {
public:
    static constexpr const char* kListPath = "cur/version_list";

    // listPath is the file's path in the list ("bundle/assembly/ScriptsHot"). False, with
    // a warning giving the reason, for anything short of a signed, matching line.
    static bool Accepts(const std::string& listPath, const engine::Bytes& bytes);
};

}  // namespace kelm::hotupdate
