/*
 * Finds global keywords and shaders by name and keeps the answers in two static maps. Testing and
 * switching a keyword both go through GetGlobalKeyword, so even a mere test creates the keyword on
 * first use.
 */
#include "render/ShaderUtil.h"

#include "engine/log/Log.h"

namespace kelm::render {

std::map<std::string, engine::GlobalKeyword> ShaderUtil::GlobalKeywords;
std::map<std::string, engine::Ref<engine::Shader>> ShaderUtil::CacheShaders;

const engine::GlobalKeyword& ShaderUtil::GetGlobalKeyword(const std::string& keyword) {
    auto it = GlobalKeywords.find(keyword);
    if (it == GlobalKeywords.end()) it = GlobalKeywords.emplace(keyword, engine::GlobalKeyword::Create(keyword)).first;
    // std::map does not move its nodes, so this reference stays valid when more keywords are
    // added.
    return it->second;
}

bool ShaderUtil::IsKeywordEnabled(const std::string& keyword) {
    return engine::Shader::IsKeywordEnabled(GetGlobalKeyword(keyword));
}

void ShaderUtil::SetKeywordEnabled(const std::string& keyword, bool value) {
    engine::Shader::SetKeyword(GetGlobalKeyword(keyword), value);
}

engine::Shader* ShaderUtil::FindShader(const std::string& shaderName) {
    // A remembered miss returns null here, without a second search or log line.
    if (auto it = CacheShaders.find(shaderName); it != CacheShaders.end()) return it->second.Get();
    engine::Shader* shader = engine::Shader::Find(shaderName);
    CacheShaders.emplace(shaderName, engine::Ref<engine::Shader>(shader));
    if (!shader) engine::Log::Error("缺少Shader：" + shaderName + "  ， 检查Graphics Settings的预置shader");
    return shader;
}

}  // namespace kelm::render
