/*
 * Gives tests a private folder on disk that goes away with its object, and points the
 * application's asset and data paths at two such folders for the life of a StoreFolders. Relative
 * names are joined to the folder, and writing creates missing parent folders.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/device/Application.h"

namespace kelm::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "kelm-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so tmpl holds the real path afterwards.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Gives the owner back rights on the folder that a test may have removed, since its entries
    // could not be deleted without them. The error_code overloads report failures without throwing
    // from the destructor.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void TempDir::Write(const std::string& rel, const std::string& content) const {
    fs::path p = fs::path(path_) / rel;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

void TempDir::Write(const std::string& rel, const engine::Bytes& content) const {
    Write(rel, std::string(content.begin(), content.end()));
}

// A file that cannot be opened reads as an empty string.
std::string TempDir::Read(const std::string& rel) const {
    std::ifstream in(fs::path(path_) / rel, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool TempDir::Exists(const std::string& rel) const { return fs::exists(fs::path(path_) / rel); }

// The old paths are read in the initialiser list, before the body replaces them.
StoreFolders::StoreFolders()
    : oldApp_(engine::Application::streamingAssetsPath()), oldDoc_(engine::Application::persistentDataPath()) {
    engine::Application::SetStreamingAssetsPath(app.path());
    engine::Application::SetPersistentDataPath(doc.path());
}

StoreFolders::~StoreFolders() {
    engine::Application::SetStreamingAssetsPath(oldApp_);
    engine::Application::SetPersistentDataPath(oldDoc_);
}

}  // namespace kelm::test
