#pragma once
// Scene tests on packed content: a project with scenes, item templates, a root template with
// baked light maps and item records, packed by kelm-pack into the app folder, the resource
// manager started on it and the Lua environment up. Tests add files with Content().
#include <string>

#include "support/LuaContentTest.h"
#include "support/TempDir.h"

namespace kelm::test {

class ScenesTest : public LuaContentTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Extra files of the project, written over the shared ones.
    virtual void Content(TempDir& project) { (void)project; }

    // "Assets/BundleResources/Items/<name>.template"
    static std::string ItemPath(const std::string& name) {
        return "Assets/BundleResources/Items/" + name + ".template";
    }
    // A records asset: {"id", templatePath of item, sceneObjectName, z} per record.
    struct Record {
        int id;
        std::string item;
        std::string name;
        float z;
    };
    static std::string Records(const std::vector<Record>& records);
};

}  // namespace kelm::test
