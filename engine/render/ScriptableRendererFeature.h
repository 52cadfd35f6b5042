#pragma once
// A piece of the render pipeline that adds its passes to the cameras it applies to. Kinds
// register a factory by class name so a pipeline asset can list them.
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace kelm::engine {

class ScriptableRenderer;
struct RenderingData;

class ScriptableRendererFeature {
public:
    virtual ~ScriptableRendererFeature() = default;

    std::string name;
    bool isActive() const { return active_; }
    void SetActive(bool active) { active_ = active; }

    // Makes the feature's passes; called once the feature's settings are read.
    virtual void Create() = 0;
    // Called for every camera each frame while the feature is active.
    virtual void AddRenderPasses(ScriptableRenderer& renderer, RenderingData& renderingData) = 0;
    // Called when the pipeline asset lets the feature go.
    virtual void Dispose(bool disposing) {}

    // Builds a feature of one kind from its fields; null with `error` set to refuse them.
    using Factory =
        std::function<std::unique_ptr<ScriptableRendererFeature>(const nlohmann::json& fields, std::string* error)>;
    // Replaces any factory under the class name.
    static void RegisterKind(const std::string& className, Factory factory);
    static bool IsKindRegistered(const std::string& className);
    // Null with `error` set for an unknown kind or when the factory refuses.
    static std::unique_ptr<ScriptableRendererFeature> CreateKind(const std::string& className,
                                                                 const nlohmann::json& fields, std::string* error);

private:
    bool active_ = true;
};

}  // namespace kelm::engine
