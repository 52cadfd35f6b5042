/*
 * Wraps material access so that callers may pass a null or destroyed material. Each accessor asks
 * Usable first and touches the material only if it passes; otherwise an error is logged and a
 * getter returns a fixed fallback. The keyword functions also go through a shared map keyed by
 * name, which GetLocalKeyword fills on demand.
 */
#include "render/MaterialUtil.h"

#include "engine/log/Log.h"

namespace kelm::render {

using engine::Material;

std::map<std::string, engine::LocalKeyword> MaterialUtil::LocalKeywords;

namespace {

// Gate for the accessors; what is the accessor's name, so SetFloat on a null material logs
// "MaterialUtil.SetFloat: no material".
bool Usable(const Material* m, const char* what) {
    if (!engine::IsNull(m)) return true;
    engine::Log::ErrorF("MaterialUtil.{0}: no material", what);
    return false;
}

}  // namespace

void MaterialUtil::SetFloat(Material* m, int id, float v) {
    if (Usable(m, "SetFloat")) m->SetFloat(id, v);
}
void MaterialUtil::SetInteger(Material* m, int id, int v) {
    if (Usable(m, "SetInteger")) m->SetInt(id, v);
}
void MaterialUtil::SetVector(Material* m, int id, const engine::Vector4& v) {
    if (Usable(m, "SetVector")) m->SetVector(id, v);
}
void MaterialUtil::SetColor(Material* m, int id, const engine::Color& v) {
    if (Usable(m, "SetColor")) m->SetColor(id, v);
}
void MaterialUtil::SetMatrix(Material* m, int id, const engine::Matrix4x4& v) {
    if (Usable(m, "SetMatrix")) m->SetMatrix(id, v);
}
void MaterialUtil::SetTexture(Material* m, int id, engine::Texture* v) {
    if (Usable(m, "SetTexture")) m->SetTexture(id, v);
}
// A result of 0 can mean a stored 0 or a refused material; only the error log tells them apart.
float MaterialUtil::GetFloat(const Material* m, int id) { return Usable(m, "GetFloat") ? m->GetFloat(id) : 0.0f; }
int MaterialUtil::GetInteger(const Material* m, int id) { return Usable(m, "GetInteger") ? m->GetInt(id) : 0; }
engine::Vector4 MaterialUtil::GetVector(const Material* m, int id) {
    return Usable(m, "GetVector") ? m->GetVector(id) : engine::Vector4(0.0f);
}
engine::Color MaterialUtil::GetColor(const Material* m, int id) {
    return Usable(m, "GetColor") ? m->GetColor(id) : engine::Color::clear();
}
engine::Matrix4x4 MaterialUtil::GetMatrix(const Material* m, int id) {
    return Usable(m, "GetMatrix") ? m->GetMatrix(id) : engine::Matrix4x4(1.0f);
}
engine::Texture* MaterialUtil::GetTexture(const Material* m, int id) {
    return Usable(m, "GetTexture") ? m->GetTexture(id) : nullptr;
}

const engine::LocalKeyword& MaterialUtil::GetLocalKeyword(const engine::Shader* shader, const std::string& keyword) {
    auto it = LocalKeywords.find(keyword);
    // The keyword object is built only on a miss. Adding to a std::map does not move its other
    // entries, so references returned earlier stay valid.
    if (it == LocalKeywords.end()) it = LocalKeywords.emplace(keyword, engine::LocalKeyword(shader, keyword)).first;
    return it->second;
}

bool MaterialUtil::IsKeywordEnabled(const Material* m, const std::string& keyword) {
    // The && stops before m->shader() when the material is refused, so false covers both a
    // disabled keyword and no material.
    return Usable(m, "IsKeywordEnabled") && m->IsKeywordEnabled(GetLocalKeyword(m->shader(), keyword));
}

void MaterialUtil::SetKeywordEnabled(Material* m, const std::string& keyword, bool value) {
    if (Usable(m, "SetKeywordEnabled")) m->SetKeyword(GetLocalKeyword(m->shader(), keyword), value);
}

bool MaterialUtil::GetShaderPassEnabled(const Material* m, const std::string& passName) {
    return Usable(m, "GetShaderPassEnabled") && m->GetShaderPassEnabled(passName);
}

void MaterialUtil::SetShaderPassEnabled(Material* m, const std::string& passName, bool enabled) {
    if (Usable(m, "SetShaderPassEnabled")) m->SetShaderPassEnabled(passName, enabled);
}

}  // namespace kelm::render
