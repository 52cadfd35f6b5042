#pragma once
// Debug collector: each frame lists the shaders that visible renderers, UI graphics and
// particle renderers draw with, and logs the list every 10 seconds. It reads shared
// materials only, so looking never gives a renderer material copies of its own.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace kelm::engine {
class Shader;
}

namespace kelm::render {

class CollectAllShader : public engine::Behaviour {
    KELM_COMPONENT(CollectAllShader, engine::Behaviour)
public:
    static constexpr float PRINT_INTERVAL = 10.0f;

    struct ShaderUsageInfo {
        explicit ShaderUsageInfo(const std::string& sceneObjectName);

        std::string FirstSeenSceneObject;
        // Local time, seconds since 1970 in the device's time zone.
        int64_t FirstSeenTime = 0;
        // Distinct names, in the order first seen.
        std::vector<std::string> UsedBySceneObjects;

        void Add(const std::string& sceneObjectName);
    };

    struct Entry {
        const engine::Shader* shader;
        std::string shaderName;
        ShaderUsageInfo info;
    };

    void Start() override;
    void Update() override;

    void CollectCurrentShaders();
    void AddShaderUsage(const engine::Shader* shader, const std::string& sceneObjectName);
    void PrintResults() const;

    // Shaders in the order first seen this frame.
    const std::vector<Entry>& shaderUsage() const { return shaderUsage_; }
    double nextPrintTime = 0;

    // "HH:mm:ss" of a local time.
    static std::string FormatTime(int64_t localSeconds);

private:
    std::vector<Entry> shaderUsage_;
    std::map<const engine::Shader*, size_t> index_;
};

}  // namespace kelm::render
