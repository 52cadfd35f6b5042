/*
 * Rebuilds the list of shaders in use on each Update and logs it at intervals.
 * CollectCurrentShaders empties the list and walks the scene, and AddShaderUsage merges repeats by
 * looking up the shader's position in index_. The vector and the index have to be cleared and
 * extended together, since the index holds positions in the vector. A printout therefore covers
 * the latest frame, not the whole interval.
 */
#include "render/CollectAllShader.h"

#include <algorithm>
#include <cstdio>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/device/LocalTime.h"
#include "engine/log/Log.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"

namespace kelm::render {

using namespace kelm::engine;

namespace {

constexpr const char* kRule = "---------------------------------------";

bool Live(const Component* c) { return !IsNull(c) && !c->destroying() && c->isActiveAndEnabled(); }

}  // namespace

CollectAllShader::ShaderUsageInfo::ShaderUsageInfo(const std::string& sceneObjectName)
    : FirstSeenSceneObject(sceneObjectName), FirstSeenTime(LocalTime::Now()) {
    UsedBySceneObjects.push_back(sceneObjectName);
}

void CollectAllShader::ShaderUsageInfo::Add(const std::string& sceneObjectName) {
    // Objects are told apart by name alone, so two objects both called "Enemy" count as one user.
    if (std::find(UsedBySceneObjects.begin(), UsedBySceneObjects.end(), sceneObjectName) == UsedBySceneObjects.end())
        UsedBySceneObjects.push_back(sceneObjectName);
}

std::string CollectAllShader::FormatTime(int64_t localSeconds) {
    // The remainder of a negative number is negative in C++, so a day is added and the remainder
    // taken again: -1 gives 86399, printed as 23:59:59.
    const int64_t day = ((localSeconds % 86400) + 86400) % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(day / 3600), static_cast<int>(day / 60 % 60),
                  static_cast<int>(day % 60));
    return text;
}

void CollectAllShader::Start() {
    engine::DontDestroyOnLoad(gameObject());
    nextPrintTime = Time::Current().time() + PRINT_INTERVAL;
}

void CollectAllShader::Update() {
    CollectCurrentShaders();
    const double now = Time::Current().time();
    if (now >= nextPrintTime) {
        PrintResults();
        // Counting from now rather than from the missed deadline means a long stall delays the
        // next printout instead of causing several in a row.
        nextPrintTime = now + PRINT_INTERVAL;
    }
}

void CollectAllShader::CollectCurrentShaders() {
    // Since entries do not survive this, "first seen" means first in the current walk, and its
    // time is that of the current frame.
    shaderUsage_.clear();
    index_.clear();
    auto addMaterials = [this](Renderer& r) {
        for (const Material* m : r.sharedMaterials())
            if (m) AddShaderUsage(m->shader(), r.gameObject()->name());
    };
    for (Renderer* r : FindObjectsOfType<Renderer>())
        if (Live(r) && r->isVisible()) addMaterials(*r);
    for (ui::Graphic* g : FindObjectsOfType<ui::Graphic>())
        if (Live(g) && g->material()) AddShaderUsage(g->material()->shader(), g->gameObject()->name());
    // Visibility is not asked for here, so an off-screen particle renderer counts too. If one was
    // already met in the first loop, Add drops the repeated name.
    for (ParticleSystemRenderer* r : FindObjectsOfType<ParticleSystemRenderer>())
        if (Live(r)) addMaterials(*r);
}

void CollectAllShader::AddShaderUsage(const Shader* shader, const std::string& sceneObjectName) {
    if (IsNull(shader)) return;
    if (auto it = index_.find(shader); it != index_.end()) {
        shaderUsage_[it->second].info.Add(sceneObjectName);
        return;
    }
    // The size before the push is the position the new entry will take.
    index_.emplace(shader, shaderUsage_.size());
    shaderUsage_.push_back({shader, shader->name(), ShaderUsageInfo(sceneObjectName)});
}

void CollectAllShader::PrintResults() const {
    Log::Info("=== Runtime Shader Collection Results (Time: " + FormatTime(LocalTime::Now()) + ") ===");
    Log::InfoF("Total Unique Shaders: {0}", shaderUsage_.size());
    Log::Info(kRule);
    for (const Entry& e : shaderUsage_) {
        Log::Info("Shader: <color=green>" + e.shaderName + "</color>");
        Log::Info("First seen on: " + e.info.FirstSeenSceneObject);
        Log::Info("First seen time: " + FormatTime(e.info.FirstSeenTime));
        Log::InfoF("Used by {0} objects:", e.info.UsedBySceneObjects.size());
        for (const std::string& name : e.info.UsedBySceneObjects) Log::Info("  - " + name);
        Log::Info(kRule);
    }
    Log::Info("=== Collection Complete ===");
}

}  // namespace kelm::render
