#include "kelm-pack/Packer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "kelm-pack/PackStages.h"

namespace kelm::tools {

namespace fs = std::filesystem;
using engine::Bytes;

namespace pack {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::optional<Bytes> ReadWhole(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string s = ss.str();
    return Bytes(s.begin(), s.end());
}

}  // namespace pack

PackResult Packer::Build(const std::string& contentDir, const std::string& outDir, const PackOptions& options) {
    PackResult result;
    pack::Collected collected;
    if (!pack::Collect(contentDir, collected, result)) return result;
    pack::Resolved resolved;
    if (!pack::Resolve(collected, resolved, &result.error)) return result;
    if (!pack::Write(contentDir, outDir, options, resolved, result)) return result;
    result.ok = true;
    return result;
}

}  // namespace kelm::tools
