// Opens arbitrary bytes as a bundle file and reads every entry as every asset kind its
// name gives, then each asset name under every kind. Any crash, sanitizer report, or an
// entry read past the caps aborts.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/AssetFactories.h"
#include "engine/assets/SceneAsset.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/content/AssetBundle.h"
#include "engine/core/Clock.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

using namespace kelm::engine;

namespace {

constexpr AssetKind kKinds[] = {AssetKind::Text,          AssetKind::Texture,  AssetKind::Sprite,   AssetKind::Atlas,
                                AssetKind::Font,          AssetKind::Clip,     AssetKind::Material, AssetKind::Data,
                                AssetKind::RenderTexture, AssetKind::Skeleton, AssetKind::Template, AssetKind::Scene,
                                AssetKind::Manifest};

std::string& BundlePath() {
    static std::string path;
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetSink([](LogLevel, std::string_view) {});
    RegisterAssetKinds();
    TemplateAsset::RegisterFactory();
    SceneAsset::RegisterFactory();
    // Loaders that look at the world (templates, scenes) find one.
    static ManualClock clock;
    static World world(&clock);
    const char* dir = std::getenv("TMPDIR");
    BundlePath() = std::string(dir ? dir : "/tmp") + "/kelm-fuzz-bundle-" + std::to_string(::getpid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(BundlePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    AssetBundle* bundle = AssetBundle::LoadFromFile(BundlePath());
    if (!bundle) return 0;
    for (const std::string& entry : bundle->GetAllEntryNames()) {
        if (const auto bytes = bundle->ReadEntry(entry); bytes && bytes->size() > kMaxBundleEntrySize) {
            std::fprintf(stderr, "entry %s read past the cap\n", entry.c_str());
            std::abort();
        }
        const size_t slash = entry.find('/');
        if (slash == std::string::npos) continue;
        const std::string name = entry.substr(slash + 1);
        if (const auto kind = ParseAssetKind(std::string_view(entry).substr(0, slash))) bundle->LoadAsset(*kind, name);
        for (AssetKind kind : kKinds) bundle->LoadAsset(kind, name);
    }
    bundle->Unload(true);
    return 0;
}
