#pragma once
// A world for light-map tests: the manager, the scene's light-map settings, the device
// profile and the quality settings start over for every test; a test loader serves records
// by path and keeps what it was asked; textures are made with a pattern of texels.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/RenderTexture.h"
#include "engine/assets/Texture2D.h"
#include "engine/device/QualitySettings.h"
#include "engine/device/SystemInfo.h"
#include "engine/render/Graphics.h"
#include "engine/render/LightmapSettings.h"
#include "render/ILightMapLoader.h"
#include "render/LightMapMgr.h"
#include "render/LightMapRecord.h"
#include "render/LightMapRoot.h"
#include "support/WorldFixture.h"

namespace kelm::test {

// Serves records by path, at once or (deferred) when Deliver is called.
class TestLoader : public render::ILightMapLoader {
public:
    std::map<std::string, render::LightMapRecord*> records;
    std::vector<std::string> loads;
    std::vector<std::string> unloads;
    bool deferred = false;

    void LoadLightMapCfg(const std::string& path, render::LightMapRecordCallback callback) override {
        loads.push_back(path);
        if (!callback) return;
        auto it = records.find(path);
        render::LightMapRecord* record = it == records.end() ? nullptr : it->second;
        if (deferred)
            pending_.push_back([callback, record] { callback(record); });
        else
            callback(record);
    }
    void UnloadLightMapCfg(const std::string& path) override { unloads.push_back(path); }
    void Deliver() {
        auto pending = std::move(pending_);
        pending_.clear();
        for (auto& p : pending) p();
    }

private:
    std::deque<std::function<void()>> pending_;
};

class LightMapTest : public WorldTest {
public:
    LightMapTest() {
        render::LightMapMgr::CleanInstance();
        ResetScene();
        loader = std::make_shared<TestLoader>();
        blendMat = std::make_unique<engine::Material>(engine::Graphics::kTextureBlendShader, "blend");
    }
    ~LightMapTest() override {
        render::LightMapMgr::Instance()->Release();
        render::LightMapMgr::CleanInstance();
        world.reset();
        ResetScene();
        engine::RenderTexture::ReleaseFreeTemporaries();
    }
    static void ResetScene() {
        engine::LightmapSettings::Reset();
        engine::QualitySettings::Reset();
        engine::SystemInfo::Reset();
        engine::Graphics::ResetStats();
        render::LightMapRoot::activeNumber = 0;
        render::LightMapRoot::lightProbesBackup.Reset();
        render::LightMapRoot::lightmapsBackup.clear();
        render::LightMapRoot::lightmapsModeBackup = engine::LightmapsMode::NonDirectional;
    }

    std::shared_ptr<render::LightMapMgr> Mgr() { return render::LightMapMgr::Instance(); }
    // The shipped blend settings with the test loader: speed 1, one frame skipped.
    void InitMgr(float speed = 1.0f, int deltaFrame = 1) { Mgr()->Init(loader, speed, deltaFrame, false); }

    // A texel pattern that differs per texel, channel and seed.
    static engine::Color Pattern(int x, int y, float seed) {
        auto f = [](float v) { return v - std::floor(v); };
        return {f(0.11f * x + 0.07f * y + seed), f(0.05f * x + 0.13f * y + 2 * seed), f(0.09f * (x + y) + 3 * seed),
                f(0.5f + 0.03f * x - 0.02f * y + seed)};
    }
    engine::Texture2D* MakeTexture(const std::string& name, int w, int h, float seed,
                                   engine::TextureFormat format = engine::TextureFormat::RGBA32, bool mips = false) {
        auto t = std::make_unique<engine::Texture2D>(w, h, format, mips, name);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) t->SetPixel(x, y, Pattern(x, y, seed));
        t->Apply();
        textures.push_back(std::move(t));
        return textures.back().get();
    }
    // A record of its own, kept by the test, with the blend material.
    render::LightMapRecord* MakeRecord(const std::string& path, bool withBlendMat = true) {
        auto r = std::make_unique<render::LightMapRecord>(path);
        r->SetBaseInfo(withBlendMat ? blendMat.get() : nullptr, path);
        loader->records[path] = r.get();
        records.push_back(std::move(r));
        return records.back().get();
    }
    static std::shared_ptr<render::LightMapConfig> Config(std::vector<engine::Texture2D*> colors,
                                                          engine::LightProbes* probes = nullptr) {
        auto c = std::make_shared<render::LightMapConfig>();
        c->set_LightProbes(probes);
        for (engine::Texture2D* t : colors) {
            auto slot = std::make_shared<render::LightMapData>();
            slot->SetTexture(render::LightMapData::kColor, t);
            c->lightmaps.push_back(slot);
        }
        return c;
    }

    std::shared_ptr<TestLoader> loader;
    std::unique_ptr<engine::Material> blendMat;
    std::vector<std::unique_ptr<engine::Texture2D>> textures;
    std::vector<std::unique_ptr<render::LightMapRecord>> records;
};

}  // namespace kelm::test
