#pragma once
// Turns a content project into an app folder: bundle files with their name-derived
// prefix, the manifest bundle holding every bundle's full dependency closure, and the
// Lua network archive.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/AssetBundle.h"

namespace kelm::tools {

// Where an asset path lands: its bundle, kind and name inside the bundle.
struct AssetLocation {
    std::string path;    // as given, relative to the content root
    std::string bundle;  // bundle name
    engine::AssetKind kind = engine::AssetKind::Text;
    std::string name;  // asset name inside the bundle
    std::string entry() const { return engine::BundleEntryName(kind, name); }
};

// The kind an extension gives; nullopt for files the packer does not know.
std::optional<engine::AssetKind> KindForPath(const std::string& path);
// Bundle and asset name of an asset path; nullopt (with *error) when no bundle name can be formed.
std::optional<AssetLocation> Locate(const std::string& path, std::string* error);

struct PackOptions {
    std::string platform = "Android";
    // Code units shipped in the app: (name, file of the built shared library), copied to
    // "Bundles/assembly/" + name.
    std::vector<std::pair<std::string, std::string>> assemblies;
    // Units whose supplementary metadata is written to "Bundles/metadata/" + name.
    std::vector<std::string> metadata;
    // Version-list paths ("bundle/<name>") whose on-demand flag is set.
    std::vector<std::string> onDemand;
    // Private key file (kelm-pack keygen): signs the version list into a ".sig" beside it
    // and puts its public key into the app folder as "update_key.pub". Empty: unsigned,
    // and the client then loads no downloaded code unit.
    std::string signingKey;
    // Called after each bundle is written: (done, total, bundle name).
    std::function<void(size_t, size_t, const std::string&)> progress;
};

struct PackResult {
    bool ok = false;
    std::string error;
    std::map<std::string, std::vector<std::string>> entries;       // bundle -> entry names
    std::map<std::string, std::vector<std::string>> dependencies;  // bundle -> full closure
    std::vector<std::string> builtin;                              // entries of the built-in resources
    std::vector<std::string> skipped;                              // files of unknown kind
    std::vector<std::string> luaArchive;                           // entries of Lua/clientNet.zip, in order
    std::vector<std::string> scenes;                               // boot scene names written
    std::string version;                                           // the version text written
};

class Packer {
public:
    // The content project holds its assets under "BundleResources/" and, optionally, the
    // built-in resources under "Resources/" (one bundle "Resources/resources", no prefix);
    // "version.txt" and "stage.txt" beside them are copied into the app folder when present.
    // The files under an optional "Lua/" beside them go into the Lua network archive
    // "Lua/clientNet.zip" (see WriteLuaArchive). The boot scenes "Scenes/<name>.scene" beside
    // them are checked to be JSON and copied to the app folder's "Scenes/".
    static PackResult Build(const std::string& contentDir, const std::string& outDir, const PackOptions& options);

    // Full closure of every bundle from its direct dependencies: depth first, direct
    // dependencies in name order, each name once, the bundle itself excluded.
    static std::map<std::string, std::vector<std::string>> Closure(
        const std::map<std::string, std::vector<std::string>>& direct);

    // The Lua network archive of contentDir's "Lua/" folder, written to outDir +
    // "/Lua/clientNet.zip": every file the packing filter (Util::IsIgnoreFile) lets
    // through, named by its path from contentDir ("Lua/..."), in path order, deflated, at
    // a fixed time, each stating its sizes in its local header; the whole zip escaped
    // (Util::Escape) and written atomically. No "Lua/" folder: no archive, true. False
    // with *error when a file cannot be read or exceeds what the client reads
    // (ResMgr::kMaxLuaZipEntry) or the archive cannot be written; the old archive then stays.
    static bool WriteLuaArchive(const std::string& contentDir, const std::string& outDir,
                                std::vector<std::string>* entries, std::string* error);

    // Writes a file of the output atomically, its folders first; false with *error.
    static bool WriteOutput(const std::string& target, const engine::Bytes& bytes, std::string* error);

    // The supplementary metadata the host's runtime registers for a unit name.
    static engine::Bytes MetadataBytes(const std::string& unitName);
};

}  // namespace kelm::tools
