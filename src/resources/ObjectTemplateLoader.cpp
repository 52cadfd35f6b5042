#include "resources/ObjectTemplateLoader.h"

#include <exception>
#include <stdexcept>

#include "engine/assets/Resources.h"
#include "engine/assets/SerializedField.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/log/Log.h"

namespace kelm::resources {

using engine::GameObject;
using engine::Log;
using engine::Vector3;

namespace {

// Scenes name the class: register it with the program rather than on first use.
[[maybe_unused]] const bool kRegistered = (ObjectTemplateLoader::StaticType(), true);

std::string Text(const Vector3& v) { return engine::Format("({0}, {1}, {2})", v.x, v.y, v.z); }

engine::TemplateAsset* Find(const std::string& path) {
    return engine::Resources::Load<engine::TemplateAsset>(engine::AssetKind::Template, path);
}

GameObject* Place(const engine::TemplateAsset& original, const Vector3& position, const Vector3& rotation,
                  const Vector3& scale) {
    engine::InstantiateOptions placement;
    placement.position = position;
    placement.rotation = engine::Euler(rotation);
    placement.scale = scale;
    GameObject* go = engine::Instantiate(original, placement);
    if (engine::IsNull(go)) throw std::runtime_error("the template made no object");
    return go;
}

void LoadError(const std::string& path, const std::exception& e) {
    Log::Error("加载模板体时出错: " + path + ", 错误: " + e.what());
}

}  // namespace

std::string ObjectTemplateLoader::LabelText() const {
    return templatePath.empty() ? "未设置模板体路径" : "模板体: " + templatePath;
}

void ObjectTemplateLoader::LoadSpecifiedTemplate() {
    if (templatePath.empty()) {
        Log::Warning("模板体路径为空，请在Inspector中设置templatePath");
        return;
    }
    const std::string path = templatePath;  // the instance's Awake may change the field
    try {
        const engine::TemplateAsset* original = Find(path);
        if (!original) {
            Log::Error("无法在Resources文件夹中找到模板体: " + path);
            return;
        }
        const Vector3 position = spawnPosition;
        Place(*original, position, spawnRotation, spawnScale);
        Log::InfoF("成功加载模板体: {0} 到位置: {1}", path, Text(position));
    } catch (const std::exception& e) {
        LoadError(path, e);
    }
}

void ObjectTemplateLoader::SetTemplatePathAndLoad(const std::string& newTemplatePath) {
    templatePath = newTemplatePath;
    LoadSpecifiedTemplate();
}

GameObject* ObjectTemplateLoader::LoadAtPosition(const Vector3& position, const Vector3& rotation,
                                                 const Vector3& scale) {
    if (templatePath.empty()) {
        Log::Warning("模板体路径为空");
        return nullptr;
    }
    const std::string path = templatePath;
    try {
        const engine::TemplateAsset* original = Find(path);
        if (!original) {
            Log::Error("无法找到模板体: " + path);
            return nullptr;
        }
        // A zero scale is an unset one from the caller, not a wish for an invisible object.
        const Vector3 placedScale = scale == engine::Vector3Zero() ? engine::Vector3One() : scale;
        GameObject* go = Place(*original, position, rotation, placedScale);
        Log::InfoF("在位置 {0} 成功加载模板体: {1}", Text(position), path);
        return go;
    } catch (const std::exception& e) {
        LoadError(path, e);
        return nullptr;
    }
}

bool ObjectTemplateLoader::SetSerializedField(std::string_view name, const engine::SerializedValue& value) {
    if (name == "templatePath") {
        if (auto v = value.AsString()) templatePath = *v;
        return true;
    }
    Vector3* field = name == "spawnPosition"   ? &spawnPosition
                     : name == "spawnRotation" ? &spawnRotation
                     : name == "spawnScale"    ? &spawnScale
                                               : nullptr;
    if (!field) return Behaviour::SetSerializedField(name, value);
    if (auto v = value.AsVector3()) *field = *v;
    return true;
}

}  // namespace kelm::resources
