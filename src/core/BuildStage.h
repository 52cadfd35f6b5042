#pragma once
// The build stage of the app: the text of the in-app "stage.txt", "formal" without one.
#include <string>

namespace kelm::core {

class BuildStage {
public:
    static constexpr const char* StageFileName = "stage.txt";

    // A cached non-empty stage is returned as is. Otherwise the file is read: its
    // bytes untouched (a final line break stays part of the stage), "formal" when the
    // app has no such file; logs the warning "stage: " + stage. An empty file gives ""
    // and, as nothing non-empty is cached, the next read reads the file again.
    static const std::string& stage();
    static void set_stage(std::string value);

private:
    static std::string _stage;
};

}  // namespace kelm::core
