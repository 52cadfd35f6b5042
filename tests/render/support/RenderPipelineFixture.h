#pragma once
// A world with a camera at the origin looking along +z, a character shader with a forward
// and an "OUTLINE" pass, and the render pipeline cleared before and after each test.
#include <memory>
#include <string>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandBufferPool.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderPipelineAsset.h"
#include "support/WorldFixture.h"

namespace kelm::test {

class RenderPipelineTest : public WorldTest {
protected:
    static constexpr int kCharacterLayer = 8;

    RenderPipelineTest() {
        engine::Screen::SetResolution(640, 360);
        characterShader = engine::Shader::Register("Test/Character");
        if (characterShader->passCount() == 0) {
            characterShader->AddPass({"Forward", {{"LightMode", "UniversalForward"}}});
            characterShader->AddPass({"Outline", {{"LightMode", "OUTLINE"}}});
        }
        plainShader = engine::Shader::Register("Test/Plain");
        if (plainShader->passCount() == 0) plainShader->AddPass({"Forward", {{"LightMode", "UniversalForward"}}});
        character = std::make_unique<engine::Material>(characterShader, "Character");
        plain = std::make_unique<engine::Material>(plainShader, "Plain");
        cameraObject = Make("MainCamera");
        cameraObject->set_tag("MainCamera");
        camera = cameraObject->AddComponent<engine::Camera>();
    }
    ~RenderPipelineTest() override {
        engine::RenderPipeline::set_asset(nullptr);
        engine::Screen::Reset();
    }

    // A mesh renderer at z = 5 (in view) or behind the camera.
    engine::MeshRenderer* Mesh(const std::string& name, engine::Material* material, int layer = 0, bool inView = true) {
        auto* go = Make(name);
        go->set_layer(layer);
        go->transform()->set_position({0, 0, inView ? 5.0f : -50.0f});
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->set_sharedMaterial(material);
        return r;
    }

    engine::Shader* characterShader = nullptr;
    engine::Shader* plainShader = nullptr;
    std::unique_ptr<engine::Material> character;
    std::unique_ptr<engine::Material> plain;
    engine::GameObject* cameraObject = nullptr;
    engine::Camera* camera = nullptr;
};

}  // namespace kelm::test
