// Bundle naming against the MD5 it is built on.
// BM_GetBundleName names a realistic mix of asset paths; BM_GetBundleName_Baseline
// takes only the MD5 of the text each path's rule digests (UI paths take none).
// scripts/bench-ratios prints time(GetBundleName) / time(baseline).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "core/Util.h"
#include "resources/ResMgr.h"

using kelm::core::Util;
using kelm::resources::ResMgr;

namespace {

struct Sample {
    std::string path;
    std::string digested;  // the text the rule digests; empty for UI paths
    bool ui = false;
};

// Changes ASCII letters only, whatever the locale; other bytes pass through as they are.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Keeps the first `keep` segments of the folder part.
std::string KeepFolders(const std::string& p, int keep) {
    // Holds the last slash accepted so far. If the path has fewer than `keep` slashes the loop
    // ends on the final one, so only the file name is dropped.
    size_t cut = std::string::npos;
    int found = 0;
    for (size_t i = p.find('/'); i != std::string::npos; i = p.find('/', i + 1)) {
        cut = i;
        if (++found == keep) break;
    }
    // With keep = 3, "data/hero/item_7.bytes" has two slashes and gives "data/hero". A path with
    // no slash comes back whole.
    return found == 0 ? p : p.substr(0, cut);
}

// The thresholds on `kind` set the mix in percent: 25 Lua, 10 UI, 8 atlas, 20 dynamic, 10 effect,
// 10 template, 10 data and 7 sound. Each branch sets the digested text from the finished path, so
// the two cannot drift apart.
std::vector<Sample> MakeSamples(size_t count) {
    static const char* modules[] = {"Net", "Game", "Battle", "UI", "Common", "Data", "Guild", "Shop"};
    static const char* words[] = {"Hero", "Skill", "Buff", "Reward", "Quest", "Item", "Map", "Chat", "Mail", "Pet"};
    static const char* packages[] = {"Common", "Main", "Battle", "Login", "Shop", "Bag", "Guild", "Activity"};
    // The fixed seed repeats the same number sequence each run. The operands of + may be evaluated
    // in either order, so the exact paths can still differ between compilers.
    std::mt19937 rng(7);
    auto pick = [&](const auto& list) { return std::string(list[rng() % std::size(list)]); };
    auto num = [&](int n) { return std::to_string(rng() % static_cast<unsigned>(n)); };

    std::vector<Sample> out;
    out.reserve(count);
    while (out.size() < count) {
        Sample s;
        const unsigned kind = rng() % 100;
        if (kind < 25) {  // Lua modules, 2 to 5 folders deep
            s.path = "LDt/" + pick(modules);
            const int depth = 1 + static_cast<int>(rng() % 4);
            for (int d = 1; d < depth; ++d) s.path += "/" + pick(words);
            s.path += "/" + pick(words) + pick(words) + ".lua.txt";
            // These paths have at most five slashes, so a limit of 6 keeps every folder:
            // "LDt/Net/Hero/SkillBuff.lua.txt" gives "ldt/net/hero".
            s.digested = KeepFolders(Lower(s.path), 6);
        } else if (kind < 35) {  // UI packages: description and resources
            const std::string pkg = pick(packages);
            s.path = rng() % 4 == 0 ? "UI/" + pkg + "_desc.bytes" : "UI/" + pkg + "_atlas" + num(4) + ".png";
            // Agrees and the baseline both skip on this flag, while BM_GetBundleName still names
            // the path.
            s.ui = true;
        } else if (kind < 43) {  // atlases
            s.path = "Atlas/" + pick(words) + "_" + num(40) + ".spriteatlas";
            // Cut at the extension, not at a folder, so each atlas has its own text:
            // "Atlas/Hero_7.spriteatlas" gives "atlas/hero_7".
            s.digested = Lower(s.path.substr(0, s.path.find('.')));
        } else if (kind < 63) {  // dynamic resources of each kind
            const unsigned d = rng() % 4;
            if (d == 0) {
                s.path = "DynamicRes/Atlas/" + pick(words) + num(200) + ".spriteatlas";
            } else if (d == 1) {
                s.path = "DynamicRes/SI/" + pick(words) + "/" + pick(words) + num(500) + ".png";
            } else if (d == 2) {
                s.path = "DynamicRes/Fbx/" + pick(words) + num(50) + "/" + pick(words) + "/" + pick(words) + "/" +
                         pick(words) + ".fbx";
            } else {
                s.path =
                    "DynamicRes/Effect/" + pick(words) + "/" + pick(words) + num(30) + "/" + pick(words) + ".template";
            }
            const std::string p = Lower(s.path);
            if (d <= 1) {
                // Drops the 11 characters of "dynamicres/" and then the extension, so
                // "dynamicres/si/hero/map12.png" gives "si/hero/map12".
                const std::string rest = p.substr(11);
                s.digested = rest.substr(0, rest.find('.'));
            } else {
                // Fbx and Effect files share a text by folder and keep the "dynamicres/" prefix,
                // as in "dynamicres/fbx/hero3/skill" or "dynamicres/effect/hero".
                s.digested = KeepFolders(p, d == 2 ? 4 : 3);
            }
        } else if (kind < 73) {  // effects
            const bool battle = rng() % 2 == 0;
            s.path = std::string(battle ? "Effect/Battle2/" : "Effect/Common/") + pick(words) + "/" + pick(words) +
                     "/" + pick(words) + num(20) + "/" + pick(words) + ".template";
            // Battle effects go one folder deeper: "effect/battle2/hero/skill" against
            // "effect/common/hero".
            s.digested = KeepFolders(Lower(s.path), battle ? 4 : 3);
        } else if (kind < 83) {  // templates
            const bool battle = rng() % 2 == 0;
            s.path = std::string(battle ? "Templates/Battle/" : "Templates/") + pick(words) + "/" + pick(words) + "/" +
                     pick(words) + num(100) + ".template";
            // Each form has exactly as many slashes as its limit, so only the file name is lost.
            s.digested = KeepFolders(Lower(s.path), battle ? 4 : 3);
        } else if (kind < 93) {  // data
            s.path = "Data/" + pick(words) + "/" + Lower(pick(words)) + "_" + num(300) + ".bytes";
            s.digested = KeepFolders(Lower(s.path), 3);
        } else {  // sounds
            s.path =
                rng() % 2 ? "Sound/" + pick(words) + num(60) + ".wav" : "Sound/Bgm/" + pick(words) + num(10) + ".wav";
            // "Sound/Hero7.wav" gives just "sound", and "Sound/Bgm/Hero3.wav" gives "sound/bgm".
            s.digested = KeepFolders(Lower(s.path), 3);
        }
        out.push_back(std::move(s));
    }
    return out;
}

// The first call's count fixes the set for the whole process; later calls get the same vector
// whatever they pass. Both benchmarks must therefore register the same argument.
const std::vector<Sample>& Samples(size_t count) {
    static std::vector<Sample> samples = MakeSamples(count);
    return samples;
}

// The baseline is only fair if it digests exactly what the rules digest.
bool Agrees(const std::vector<Sample>& samples) {
    for (const Sample& s : samples) {
        const std::string name = ResMgr::GetBundleName(s.path);
        if (s.ui) continue;
        const std::string digest = Util::md5str(s.digested);
        // Dynamic resources may carry a folder in front of the digest, so either form is accepted.
        if (name != digest && name != "dynamicres/" + digest) return false;
    }
    return true;
}

void BM_GetBundleName(benchmark::State& state) {
    const auto& samples = Samples(static_cast<size_t>(state.range(0)));
    // Checked before the timed loop, so the extra naming and hashing stay out of the result.
    if (!Agrees(samples)) {
        state.SkipWithError("baseline texts disagree with GetBundleName");
        return;
    }
    for (auto _ : state) {
        for (const Sample& s : samples) {
            std::string name = ResMgr::GetBundleName(s.path);
            benchmark::DoNotOptimize(name.data());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * samples.size()));
}

void BM_GetBundleName_Baseline(benchmark::State& state) {
    const auto& samples = Samples(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        for (const Sample& s : samples) {
            // UI paths cost the baseline nothing, so the time spent naming them counts wholly
            // towards the ratio.
            if (s.ui) continue;
            std::string digest = Util::md5str(s.digested);
            benchmark::DoNotOptimize(digest.data());
        }
    }
    // Counts UI paths too, although they were skipped, so items mean paths in both benchmarks.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * samples.size()));
}

}  // namespace

BENCHMARK(BM_GetBundleName)->Arg(10000);
BENCHMARK(BM_GetBundleName_Baseline)->Arg(10000);

BENCHMARK_MAIN();
