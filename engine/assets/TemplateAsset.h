#pragma once
// An object template stored as JSON in the bundle entry "template/<name>.template":
// {"root": NODE}. The node format is in docs/content-format.md.
//
// Instantiating builds the whole tree inactive: objects, transforms and components first,
// then every component's fields (so a $ref may name a node or component further down),
// then the placement; only then is the root set to its own "active" flag, which runs
// Awake and OnEnable with every field set and the whole tree present.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/content/AssetBundle.h"
#include "engine/core/Instantiate.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/math/Math.h"

namespace kelm::engine {

class GameObject;
class Transform;

// Deeper or larger documents are refused when parsed.
constexpr int kTemplateMaxDepth = 256;
constexpr size_t kTemplateMaxNodes = 100000;

struct TemplateComponentData {
    std::optional<int64_t> id;
    std::string className;
    bool enabled = true;
    const nlohmann::json* fields = nullptr;  // an object inside the document, or null
};

struct TemplateNodeData {
    std::optional<int64_t> id;
    std::string name = "New Game Object";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    bool isStatic = false;
    Vector3 position{0.0f, 0.0f, 0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 scale{1.0f, 1.0f, 1.0f};
    std::vector<TemplateComponentData> components;
    std::vector<TemplateNodeData> children;
};

// The parsed node trees of one template or scene document. Field values stay JSON and
// point into the document, which this keeps.
struct TemplateDocument {
    TemplateDocument();
    ~TemplateDocument();

    // `label` starts every log line ("template coin.template"). With severalRoots the
    // document is {"roots": [NODE, ...]}, otherwise {"root": NODE}. Null with `error` set
    // when the text is not such a document.
    static std::unique_ptr<TemplateDocument> Parse(std::string label, std::string_view text, bool severalRoots,
                                                   std::string* error);

    // Builds every root in the current world; `placement` applies to the first root. The
    // roots made, or none (with a log line) on failure.
    std::vector<GameObject*> Build(const InstantiateOptions* placement) const;

    std::string label;
    std::unique_ptr<nlohmann::json> document;
    std::vector<TemplateNodeData> roots;
    std::unordered_set<int64_t> ids;
};

class TemplateAsset : public Asset, public ObjectTemplate {
public:
    // Null with `error` set when the JSON is not a template.
    static std::unique_ptr<TemplateAsset> Parse(std::string name, std::string_view json, std::string* error);
    // Makes Parse the loader of AssetKind::Template entries.
    static void RegisterFactory();

    const std::string& name() const override { return Asset::name(); }
    GameObject* Instantiate(Transform* parent = nullptr) const override;
    GameObject* InstantiateWith(const InstantiateOptions& options) const override;

private:
    TemplateAsset(std::string name, std::unique_ptr<TemplateDocument> doc);
    std::unique_ptr<TemplateDocument> doc_;
};

}  // namespace kelm::engine
