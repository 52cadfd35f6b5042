#pragma once
// A fresh folder under the system temp folder, removed with everything in it.
#include <filesystem>
#include <string>

#include "engine/io/ByteStream.h"

namespace kelm::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }
    // Writes a file below the folder, creating its parents.
    void Write(const std::string& rel, const std::string& content) const;
    void Write(const std::string& rel, const engine::Bytes& content) const;
    std::string Read(const std::string& rel) const;
    bool Exists(const std::string& rel) const;

private:
    std::string path_;
};

// Points the app package and the persistent folder at two fresh folders for the test's life.
class StoreFolders {
public:
    StoreFolders();
    ~StoreFolders();
    TempDir app;
    TempDir doc;

private:
    std::string oldApp_, oldDoc_;
};

}  // namespace kelm::test
