// Collect: walks the content project's asset folders and classifies each file.
#include <algorithm>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/Util.h"
#include "engine/assets/Resources.h"
#include "kelm-pack/PackStages.h"
#include "resources/ResMgr.h"

namespace kelm::tools {

namespace fs = std::filesystem;
using engine::AssetKind;
using pack::Lower;
using resources::ResMgr;

namespace {

std::string Extension(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return Lower(path.substr(dot));
}

}  // namespace

std::optional<AssetKind> KindForPath(const std::string& path) {
    static const std::map<std::string, AssetKind> table = {
        {".txt", AssetKind::Text},      {".bytes", AssetKind::Text},
        {".json", AssetKind::Text},     {".lua", AssetKind::Text},
        {".png", AssetKind::Texture},   {".jpg", AssetKind::Texture},
        {".jpeg", AssetKind::Texture},  {".spriteatlas", AssetKind::Atlas},
        {".ttf", AssetKind::Font},      {".otf", AssetKind::Font},
        {".wav", AssetKind::Clip},      {".mat", AssetKind::Material},
        {".asset", AssetKind::Data},    {".rendertexture", AssetKind::RenderTexture},
        {".skel", AssetKind::Skeleton}, {".template", AssetKind::Template},
        {".scene", AssetKind::Scene},   {".lightprobes", AssetKind::LightProbes},
    };
    auto it = table.find(Extension(path));
    if (it == table.end()) return std::nullopt;
    return it->second;
}

std::optional<AssetLocation> Locate(const std::string& path, std::string* error) {
    auto kind = KindForPath(path);
    AssetLocation loc;
    loc.path = path;
    loc.kind = kind.value_or(AssetKind::Text);
    try {
        loc.bundle = ResMgr::GetBundleName(path);
    } catch (const std::exception& e) {
        if (error) *error = "no bundle name for " + path + ": " + e.what();
        return std::nullopt;
    }
    loc.name = ResMgr::pathToAbName(path);
    if (loc.kind == AssetKind::Template) loc.name += ".template";
    return loc;
}

namespace pack {

bool Collect(const std::string& contentDir, Collected& out, PackResult& result) {
    fs::path root = fs::path(contentDir) / "BundleResources";
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        result.error = "no BundleResources folder in " + contentDir;
        return false;
    }

    auto collect = [&](const fs::path& dir, bool builtin) -> bool {
        std::vector<fs::path> files;
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_regular_file()) files.push_back(it->path());
        if (ec) {
            result.error = "cannot list " + dir.string() + ": " + ec.message();
            return false;
        }
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            std::string rel = fs::relative(f, dir).generic_string();
            if (core::Util::IsIgnoreFile(rel)) continue;
            auto kind = KindForPath(rel);
            if (!kind) {
                result.skipped.push_back(rel);
                continue;
            }
            if (builtin) {
                AssetLocation loc{rel, engine::Resources::kBundleName, *kind,
                                  engine::Resources::AssetNameFor(*kind, rel)};
                out.builtinByPath[Lower(rel)] = loc;
                out.assets.push_back({f, loc, true});
                continue;
            }
            std::string err;
            auto loc = Locate(rel, &err);
            if (!loc) {
                result.error = err;
                return false;
            }
            out.byPath[Lower(rel)] = *loc;
            out.assets.push_back({f, *loc, false});
        }
        return true;
    };
    if (!collect(root, false)) return false;
    fs::path builtinRoot = fs::path(contentDir) / "Resources";
    return !fs::is_directory(builtinRoot, ec) || collect(builtinRoot, true);
}

}  // namespace pack

}  // namespace kelm::tools
