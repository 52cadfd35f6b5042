#pragma once
// The three stages of Packer::Build: collect walks the content project and classifies
// its files, resolve turns each asset into bundle entries with its references rewritten
// and the bundles' dependencies, write puts the app folder together.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/AssetBundle.h"
#include "kelm-pack/Packer.h"

namespace kelm::tools::pack {

struct CollectedAsset {
    std::filesystem::path file;
    AssetLocation loc;
    bool builtin = false;  // of the built-in resources, not of a bundle
};

struct Collected {
    std::vector<CollectedAsset> assets;  // in path order, the bundles' first
    // The bundles' assets by lower-cased path, so references resolve case-insensitively.
    std::map<std::string, AssetLocation> byPath;
    // The built-in resources by lower-cased path under Resources/: what their own references
    // find first, so one built-in asset can point at another.
    std::map<std::string, AssetLocation> builtinByPath;
};

struct Resolved {
    std::map<std::string, std::vector<engine::BundleEntry>> bundles;  // bundle -> entries
    std::vector<engine::BundleEntry> builtin;                         // entries of the built-in resources
    std::map<std::string, std::vector<std::string>> dependencies;     // bundle -> full closure
};

// Files of an unknown kind go to result.skipped; false with result.error.
bool Collect(const std::string& contentDir, Collected& out, PackResult& result);
// False with *error for an unreadable file, bad JSON, a broken reference or two assets
// on one entry.
bool Resolve(const Collected& collected, Resolved& out, std::string* error);
// Fills result's entries, dependencies, builtin, luaArchive, scenes and version; false
// with result.error, stopping at the first output that cannot be written.
bool Write(const std::string& contentDir, const std::string& outDir, const PackOptions& options,
           const Resolved& resolved, PackResult& result);

std::string Lower(std::string s);
// The whole file; nullopt when it cannot be opened.
std::optional<engine::Bytes> ReadWhole(const std::filesystem::path& p);

}  // namespace kelm::tools::pack
