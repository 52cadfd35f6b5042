/*
 * Writes the gzip list of an app folder's bundle files and builds an update folder from the
 * difference between two such lists. WriteForApp hashes the files, Read parses a list back, and
 * BuildUpdate reads both lists, copies the differing files, then adds the version files and, given
 * a key, the signature. The text of version.txt is part of the list's file name, so changing it
 * after WriteForApp makes Read look for another list. Differences come from the lists alone: a
 * bundle edited after its list was written is not noticed until WriteForApp runs again.
 */
#include "kelm-pack/VersionList.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>

#include "core/PathGuard.h"
#include "core/Util.h"
#include "engine/io/ByteStream.h"
#include "hotupdate/ListSignature.h"
#include "hotupdate/VersionCode.h"
#include "hotupdate/VersionFileInfo.h"
#include "kelm-pack/Packer.h"

namespace kelm::tools {

namespace fs = std::filesystem;
using engine::Bytes;

namespace {

constexpr const char* kListPrefix = "version_list_";

// A missing file, something other than a regular file and a failed read all give nullopt, leaving
// the caller to pick a default.
std::optional<std::string> ReadText(const fs::path& p) {
    try {
        if (!fs::is_regular_file(p)) return std::nullopt;
        return core::Util::GetFileText(p.string());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool Write(const fs::path& target, const Bytes& bytes, std::string* error) {
    return Packer::WriteOutput(target.string(), bytes, error);
}

// The fallback has to match the bytes WriteForApp puts into a new version.txt, or the list name
// and the file would disagree.
std::string VersionOf(const std::string& appDir) {
    return ReadText(fs::path(appDir) / "version.txt").value_or("1.0.0");
}

}  // namespace

// The bundles must already be in place, since sizes and hashes are taken from the files as they
// are now.
bool VersionList::WriteForApp(const std::string& appDir, const std::vector<std::string>& onDemand, std::string* version,
                              std::string* error) {
    const fs::path app(appDir);
    *version = VersionOf(appDir);
    if (!fs::exists(app / "version.txt") && !Write(app / "version.txt", Bytes{'1', '.', '0', '.', '0'}, error))
        return false;
    std::string name;
    try {
        // The version becomes part of a file name, so text that the path guard rejects ends the
        // call before any list is written.
        name = core::PathGuard::JoinUnder("Bundles", kListPrefix + *version);
    } catch (const std::exception&) {
        *error = "the version text cannot name a version list: " + *version;
        return false;
    }
    const fs::path bundles = app / "Bundles";
    std::vector<std::string> rels;
    std::error_code ec;
    // With the error_code forms, a failed open or step ends the loop instead of throwing; the
    // check after the loop tells that apart from a normal end.
    for (auto it = fs::recursive_directory_iterator(bundles, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        const std::string rel = fs::relative(it->path(), bundles).generic_string();
        // Keeps the list from naming itself or lists of other versions. The test is on the path
        // below "Bundles/", so it matches only at the top level.
        if (rel.starts_with(kListPrefix)) continue;
        rels.push_back(rel);
    }
    if (ec) {
        *error = "cannot list " + bundles.string() + ": " + ec.message();
        return false;
    }
    // Directory order is unspecified; sorting gives the same text for the same content.
    std::sort(rels.begin(), rels.end());
    std::string text;
    for (const auto& rel : rels) {
        const std::string full = (bundles / rel).string();
        const int64_t size = core::Util::fileSize(full);
        if (size < 0 || size > INT32_MAX) {
            *error = "cannot list the size of " + full;
            return false;
        }
        const std::string path = "bundle/" + rel;
        // onDemand entries are compared in list form: for "Bundles/ui/main", "bundle/ui/main"
        // matches and sets the last field to 1, while "ui/main" does not.
        const bool dyna = std::find(onDemand.begin(), onDemand.end(), path) != onDemand.end();
        text += path + "|" + core::Util::md5file(full) + "|" + std::to_string(size) + "|" + (dyna ? "1" : "0") + "\n";
    }
    return Write(app / name, core::Util::Zip(text), error);
}

bool VersionList::Read(const std::string& appDir, std::vector<hotupdate::SingleFileInfo>* lines, std::string* error) {
    const fs::path p = fs::path(appDir) / "Bundles" / (kListPrefix + VersionOf(appDir));
    try {
        std::ifstream in(p, std::ios::binary);
        // Thrown so that a missing list and one that fails to parse share the handler below; in
        // both cases *lines keeps its old content.
        if (!in) throw std::runtime_error("missing");
        const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        *lines = hotupdate::VersionFileInfo(std::span<const uint8_t>(bytes)).infoList;
    } catch (const std::exception& e) {
        *error = "cannot read the version list " + p.string() + ": " + e.what();
        return false;
    }
    return true;
}

UpdateResult VersionList::BuildUpdate(const std::string& baseAppDir, const std::string& newAppDir,
                                      const std::string& outDir, const SigningKey* key) {
    // ok stays false until the very end, so each early return reports failure, though files copied
    // by then remain in outDir.
    UpdateResult r;
    std::vector<hotupdate::SingleFileInfo> base, next;
    if (!Read(baseAppDir, &base, &r.error) || !Read(newAppDir, &next, &r.error)) return r;
    r.version = VersionOf(newAppDir);
    const std::string baseVersion = VersionOf(baseAppDir);
    auto code = [](const std::string& text) {
        const Bytes b(text.begin(), text.end());
        return hotupdate::VersionCode(&b);
    };
    // The base is asked whether it already reaches the new version; if so, there is nothing to
    // update to.
    if (code(baseVersion).Reach(code(r.version))) {
        r.error = "update version " + r.version + " does not go past " + baseVersion;
        return r;
    }
    std::map<std::string, std::string> known;
    for (const auto& line : base) known[line.path] = line.md5;
    const fs::path out(outDir), newBundles = fs::path(newAppDir) / "Bundles";
    // With base a=1, b=2 and next a=1, b=3, c=4, this copies b and c. A path found only in the
    // base causes no copy and is simply absent from the new list.
    for (const auto& line : next) {
        auto it = known.find(line.path);
        if (it != known.end() && it->second == line.md5) continue;
        // The list path maps back to its source by dropping the prefix: "bundle/ui/main" is read
        // from "Bundles/ui/main" and written under its full list path.
        const std::string rel = line.path.substr(std::string("bundle/").size());
        std::error_code ec;
        fs::create_directories((out / line.path).parent_path(), ec);
        // This call resets ec, so a folder that could not be created shows up as a failed copy.
        fs::copy_file(newBundles / rel, out / line.path, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            r.error = "cannot copy " + line.path + ": " + ec.message();
            return r;
        }
        r.changed.push_back(line.path);
    }
    std::error_code ec;
    fs::copy_file(newBundles / (kListPrefix + r.version), out / "version_list", fs::copy_options::overwrite_existing,
                  ec);
    // Copying only after success matters, because a second copy that works would clear the first
    // one's error.
    if (!ec)
        fs::copy_file(fs::path(newAppDir) / "version.txt", out / "version.txt", fs::copy_options::overwrite_existing,
                      ec);
    if (ec) {
        r.error = "cannot write the version files of the update: " + ec.message();
        return r;
    }
    // A signature of an older list would only be refused; none is better than a stale one.
    const std::string list = (out / "version_list").string();
    fs::remove(list + hotupdate::ListSignature::kSuffix, ec);
    // Signing reads the copied list from outDir, so it has to follow the copy above.
    if (key && !key->SignFile(list, &r.error)) return r;
    r.ok = true;
    return r;
}

}  // namespace kelm::tools
