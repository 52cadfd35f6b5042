/*
 * Checks asset bundles, zip archives that may sit behind a byte prefix, from writing and opening
 * through reading entries and building assets to unloading. A typical test writes a bundle into
 * its own temporary folder, sometimes cuts or patches its bytes, opens it with LoadFromFile and
 * compares the outcome with the lines a LogCapture caught. Loaded bundles, detached assets and
 * registered factories are process-wide state, so a bundle name must be unloaded before it can be
 * opened again, and tests undo what they change. The later fixture runs inside a world and steps
 * frames to check when asynchronous opens finish.
 */
#include <gtest/gtest.h>

#include <zip.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/content/AssetBundle.h"
#include "engine/core/Component.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

using namespace kelm::engine;
using kelm::test::LogCapture;
using kelm::test::TempDir;
namespace fs = std::filesystem;

namespace {

Bytes ToBytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

// The fixed seed gives the same bytes on every run. Random bytes hardly compress, so an entry made
// of them takes about its full size in the archive.
Bytes RandomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes out(n);
    for (auto& b : out) b = static_cast<uint8_t>(rng());
    return out;
}

// Prefix with bytes that look like zip signatures: the reader must not care what it holds.
Bytes JunkPrefix(size_t n) {
    // The signature planted below is that of a zip end-of-directory record. With n = 37 it lands
    // at 0, 16 and 32; the test i + 4 <= n keeps the last copy inside the buffer.
    Bytes p = RandomBytes(n, 7);
    const uint8_t sig[] = {'P', 'K', 5, 6};
    for (size_t i = 0; i + 4 <= n; i += 16) std::copy(sig, sig + 4, p.begin() + static_cast<long>(i));
    return p;
}

// A zip written directly with libzip, for archives the bundle writer refuses to make.
void WriteRawZip(const TempDir& dir, const std::string& rel,
                 const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string path = dir / rel;
    int code = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_NE(za, nullptr);
    for (const auto& [name, data] : entries) {
        // The final 0 leaves the buffer with the caller. libzip reads it no sooner than it needs
        // to, so the entries must stay alive until zip_close has written the archive.
        zip_source_t* src = zip_source_buffer(za, data.data(), data.size(), 0);
        ASSERT_GE(zip_file_add(za, name.c_str(), src, 0), 0);
    }
    ASSERT_EQ(zip_close(za), 0);
}

class BundleTest : public ::testing::Test {
protected:
    // The list of loaded bundles outlives a test, and many tests reuse names such as "ui". A
    // bundle left loaded here would make the next open of that name fail.
    void TearDown() override { AssetBundle::UnloadAllAssetBundles(true); }

    // Writes a bundle and returns its path.
    std::string Write(const std::string& rel, const std::string& bundleName, const std::vector<BundleEntry>& entries,
                      const Bytes& prefix = {}) {
        std::string path = dir / rel;
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(WriteBundleFile(path, bundleName, prefix, entries));
        return path;
    }

    TempDir dir;
};

}  // namespace

TEST(AssetKindNames, RoundTripEveryKind) {
    const std::pair<AssetKind, const char*> kinds[] = {
        {AssetKind::Text, "text"},
        {AssetKind::Texture, "texture"},
        {AssetKind::Sprite, "sprite"},
        {AssetKind::Atlas, "atlas"},
        {AssetKind::Font, "font"},
        {AssetKind::Clip, "clip"},
        {AssetKind::Material, "material"},
        {AssetKind::Data, "data"},
        {AssetKind::RenderTexture, "rendertexture"},
        {AssetKind::Skeleton, "skeleton"},
        {AssetKind::Template, "template"},
        {AssetKind::Scene, "scene"},
        {AssetKind::Manifest, "manifest"},
    };
    for (const auto& [kind, name] : kinds) {
        SCOPED_TRACE(name);
        EXPECT_STREQ(AssetKindName(kind), name);
        EXPECT_EQ(ParseAssetKind(name), kind);
        // The asset name may hold slashes itself: Text with "ui/title" becomes "text/ui/title", so
        // only the first slash divides kind from name.
        EXPECT_EQ(BundleEntryName(kind, "ui/title"), std::string(name) + "/ui/title");
    }
    // Parsing wants the exact lower-case word: no other case, no plural, no trailing slash and no
    // empty string.
    for (const char* bad : {"", "Text", "texts", "text/"}) EXPECT_EQ(ParseAssetKind(bad), std::nullopt) << bad;
}

TEST_F(BundleTest, OpensAtPrefixOffsetAndReadsEntries) {
    const Bytes prefix = JunkPrefix(37);
    // Zero bytes and the letters PK inside the data would expose a reader that stops at a
    // terminator or searches for signatures.
    Bytes binary = {0, 1, 0, 255, 'P', 'K', 0, 0};
    std::string path =
        Write("ui.bundle", "ui",
              {{"text/hello", ToBytes("hi")}, {"data/blob", binary}, {"text/menu/title", ToBytes("")}}, prefix);

    AssetBundle* b = AssetBundle::LoadFromFile(path, prefix.size());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name(), "ui");
    EXPECT_EQ(b->path(), path);
    EXPECT_EQ(b->offset(), prefix.size());
    // Names come back in the order they were written, without the bundle.json header entry that
    // the writer adds.
    EXPECT_EQ(b->GetAllEntryNames(), (std::vector<std::string>{"text/hello", "data/blob", "text/menu/title"}));
    EXPECT_EQ(b->ReadEntry("data/blob"), binary);
    // An empty entry yields an empty buffer, which differs from the nullopt a missing entry gives
    // further down.
    EXPECT_EQ(b->ReadEntry("text/menu/title"), Bytes{});
    EXPECT_TRUE(b->Contains(AssetKind::Text, "menu/title"));
    // The kind is part of the key: "hello" is stored only as text/hello.
    EXPECT_FALSE(b->Contains(AssetKind::Data, "hello"));
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles(), std::vector<AssetBundle*>{b});

    LogCapture cap;
    EXPECT_EQ(b->ReadEntry("text/missing"), std::nullopt);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "text/missing"), 1u);
}

TEST_F(BundleTest, WrongOffsetOrMissingFileFailsWithPath) {
    const Bytes prefix = JunkPrefix(37);
    std::string path = Write("ui.bundle", "ui", {{"text/a", ToBytes("a")}}, prefix);
    const uint64_t size = fs::file_size(path);
    // 36 and 38 miss the true start, 37, by one byte each way. The offsets counted back from size
    // leave only a tail of the file, 22 bytes being the length of a zip end record without a
    // comment, and the last two leave nothing to read.
    for (uint64_t offset : {uint64_t{0}, uint64_t{36}, uint64_t{38}, size - 22, size - 1, size, size + 100}) {
        SCOPED_TRACE(offset);
        // A new capture for each offset, so the count of one error covers this attempt alone.
        LogCapture cap;
        EXPECT_EQ(AssetBundle::LoadFromFile(path, offset), nullptr);
        EXPECT_EQ(cap.Count(LogLevel::Error, path), 1u);
    }
    LogCapture cap;
    EXPECT_EQ(AssetBundle::LoadFromFile(dir / "nope.bundle"), nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Error, dir / "nope.bundle"), 1u);
    // A failed open must not leave a half-made bundle in the list.
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(BundleTest, TruncatedFileFailsCleanly) {
    const Bytes prefix = JunkPrefix(16);
    std::string path =
        Write("full.bundle", "big", {{"data/r", RandomBytes(4096, 1)}, {"text/t", ToBytes("t")}}, prefix);
    const std::string whole = dir.Read("full.bundle");
    // A zip keeps its directory and end record last, so any cut at the end damages them. The cuts
    // lose one byte, then 30, then half the file, and finally leave just 10 bytes after the
    // 16-byte prefix.
    for (size_t keep : {whole.size() - 1, whole.size() - 30, whole.size() / 2, prefix.size() + 10}) {
        SCOPED_TRACE(keep);
        dir.Write("cut.bundle", whole.substr(0, keep));
        LogCapture cap;
        EXPECT_EQ(AssetBundle::LoadFromFile(dir / "cut.bundle", prefix.size()), nullptr);
        EXPECT_EQ(cap.Count(LogLevel::Error, "cut.bundle"), 1u);
    }
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(BundleTest, DamagedEntryDataIsAWarningNotACrash) {
    // With 64 KiB of random data the entry fills nearly the whole file, so the middle of the file
    // is sure to lie in its data and not in a header.
    Write("ok.bundle", "dmg", {{"data/r", RandomBytes(64 * 1024, 2)}});
    std::string bytes = dir.Read("ok.bundle");
    for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 8; ++i) bytes[i] = static_cast<char>(~bytes[i]);
    dir.Write("bad.bundle", bytes);

    LogCapture cap;
    AssetBundle* b = AssetBundle::LoadFromFile(dir / "bad.bundle");
    ASSERT_NE(b, nullptr);  // the directory is intact; only the entry's data is not
    // Opening does not verify entry data, so the damage shows only when the entry is read.
    EXPECT_EQ(b->ReadEntry("data/r"), std::nullopt);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "data/r"), 1u);
}

// Sets the uncompressed size an entry states, in its local and its central header alike.
void PatchStatedSize(std::string& zip, const std::string& entry, uint32_t size) {
    // Zip fields are little-endian: 200 << 20 is 0x0C800000 and is stored as 00 00 80 0C.
    auto put32 = [&](size_t at) {
        for (int i = 0; i < 4; ++i) zip[at + i] = static_cast<char>(size >> (8 * i));
    };
    // The entry name follows the fixed part of each header, 30 bytes in the local one and 46 in
    // the central one; the uncompressed size sits at 22 and 24.
    const struct {
        const char* sig;
        size_t nameAt, sizeAt;
    } headers[] = {{"PK\x03\x04", 30, 22}, {"PK\x01\x02", 46, 24}};
    for (const auto& h : headers) {
        size_t patched = 0;
        for (size_t at = zip.find(h.sig); at != std::string::npos; at = zip.find(h.sig, at + 4)) {
            // Passes over other entries. Only entry.size() characters are compared, so a longer
            // name with the same beginning would match too; the count below would then be 2 and
            // fail the test.
            if (zip.compare(at + h.nameAt, entry.size(), entry) != 0) continue;
            put32(at + h.sizeAt);
            ++patched;
        }
        ASSERT_EQ(patched, 1u) << h.sig;
    }
}

// An entry is refused before anything of its stated size is allocated when that size is
// above the cap or above what its compressed bytes can inflate to, and while it is read
// when it inflates to more or less than it states. The warning says which.
TEST_F(BundleTest, EntrySizesAreBoundedAndTheWarningNamesTheLimit) {
    // 200 MiB is 209715200, under the cap of 268435456, so only the limit derived from the
    // compressed size can refuse it. 300 MiB is 314572800 and goes over the cap. The last two
    // claims are modest enough to pass both limits, and reading the data is what disproves them.
    const struct {
        const char* name;
        Bytes data;
        uint32_t stated;
        const char* why;
    } cases[] = {
        {"claims 200 MiB from a few bytes", Bytes(100, 'a'), 200u << 20, "compressed bytes can inflate to"},
        {"claims more than the cap", Bytes(1 << 20, 0), 300u << 20, "more than the cap of 268435456"},
        {"inflates past its stated size", Bytes(1 << 20, 0), 1000, "longer than its stored size of 1000"},
        {"inflates to less than it states", RandomBytes(1000, 3), 2000, "shorter than its stored size of 2000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write("ok.bundle", "sized", {{"data/r", c.data}, {"text/t", ToBytes("t")}});
        std::string zip = dir.Read("ok.bundle");
        PatchStatedSize(zip, "data/r", c.stated);
        dir.Write("bad.bundle", zip);
        LogCapture cap;
        AssetBundle* b = AssetBundle::LoadFromFile(dir / "bad.bundle");
        // The false size does not stop the bundle from opening, since sizes are judged per entry
        // in ReadEntry.
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->ReadEntry("data/r"), std::nullopt);
        EXPECT_EQ(cap.Count(LogLevel::Warning, c.why), 1u);
        EXPECT_EQ(b->ReadEntry("text/t"), ToBytes("t"));  // the rest of the bundle is fine
        // Each case writes a bundle named "sized", so this one has to go before the next can open.
        b->Unload(true);
    }
}

// Deflated entries of every size read back whole; one whose data does not match the CRC
// the directory states is refused.
TEST_F(BundleTest, DeflatedEntriesReadWholeAndTheirCrcIsChecked) {
    std::vector<BundleEntry> entries;
    // Each size is a little past a power of two or tiny, 1, 4097 and 1048579 bytes, so a reader
    // that works in power-of-two chunks has to finish on a partial one.
    for (const size_t size : {size_t{1}, size_t{4097}, size_t{(1 << 20) + 3}}) {
        Bytes data = RandomBytes(size, static_cast<uint32_t>(size));
        for (size_t i = 0; i < size; i += 3) data[i] = 'a';  // compressible, so it is deflated
        entries.push_back({"data/d" + std::to_string(size), std::move(data)});
    }
    Write("ok.bundle", "crc", entries);
    AssetBundle* b = AssetBundle::LoadFromFile(dir / "ok.bundle");
    ASSERT_NE(b, nullptr);
    for (const auto& e : entries) EXPECT_EQ(b->ReadEntry(e.name), e.bytes) << e.name;
    // The damaged copy carries the same bundle name and would be refused while this one is loaded.
    b->Unload(true);

    // The CRC is at offset 14 of the local header and 16 of the central one.
    std::string zip = dir.Read("ok.bundle");
    // The 4097-byte entry is chosen with care: the name data/d1 is also the beginning of
    // data/d1048579, so the prefix compare below would damage two entries if it looked for the
    // first.
    const std::string name = entries[1].name;
    const struct {
        const char* sig;
        size_t nameAt, crcAt;
    } headers[] = {{"PK\x03\x04", 30, 14}, {"PK\x01\x02", 46, 16}};
    // The same bit is flipped in both headers, so they still agree with each other and only the
    // data contradicts them.
    for (const auto& h : headers)
        for (size_t at = zip.find(h.sig); at != std::string::npos; at = zip.find(h.sig, at + 4))
            if (zip.compare(at + h.nameAt, name.size(), name) == 0) zip[at + h.crcAt] ^= 0x01;
    dir.Write("bad.bundle", zip);
    LogCapture cap;
    b = AssetBundle::LoadFromFile(dir / "bad.bundle");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->ReadEntry(name), std::nullopt);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "CRC"), 1u);
    EXPECT_EQ(b->ReadEntry(entries[2].name), entries[2].bytes);
}

// A bundle must begin with bundle.json, a JSON object whose format is the number 1 and whose name
// is a non-empty string. The archives are made with WriteRawZip because the bundle writer adds
// this header itself and reserves its name.
TEST_F(BundleTest, HeaderIsChecked) {
    const std::string good = R"({"format": 1, "name": "x"})";
    struct Case {
        const char* label;
        std::vector<std::pair<std::string, std::string>> entries;
        const char* fragment;
    };
    // Each fragment is a piece of the expected error, so a case that fails for a different reason
    // does not pass unnoticed.
    const Case cases[] = {
        {"no header", {{"text/a", "a"}}, "first entry is not bundle.json"},
        {"header not first", {{"text/a", "a"}, {"bundle.json", good}}, "first entry is not bundle.json"},
        {"not json", {{"bundle.json", "{format: 1"}}, "not a JSON object"},
        {"json array", {{"bundle.json", "[1, \"x\"]"}}, "not a JSON object"},
        {"other format", {{"bundle.json", R"({"format": 2, "name": "x"})"}}, "unsupported bundle format 2"},
        {"format as text", {{"bundle.json", R"({"format": "1", "name": "x"})"}}, "format"},
        {"no format", {{"bundle.json", R"({"name": "x"})"}}, "format"},
        {"no name", {{"bundle.json", R"({"format": 1})"}}, "name"},
        {"empty name", {{"bundle.json", R"({"format": 1, "name": ""})"}}, "name"},
        {"name not text", {{"bundle.json", R"({"format": 1, "name": 5})"}}, "name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Truncates and rewrites the same file, so no entry of an earlier case remains.
        WriteRawZip(dir, "h.bundle", c.entries);
        LogCapture cap;
        EXPECT_EQ(AssetBundle::LoadFromFile(dir / "h.bundle"), nullptr);
        EXPECT_EQ(cap.Count(LogLevel::Error, c.fragment), 1u);
        EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
    }

    // An empty archive: only the end-of-directory record.
    std::string empty = "PK\x05\x06" + std::string(18, '\0');
    // The 4-byte signature and 18 zero bytes make the 22 bytes of an end record that states no
    // entries: a well-formed zip, yet not a bundle.
    dir.Write("empty.bundle", empty);
    LogCapture cap;
    EXPECT_EQ(AssetBundle::LoadFromFile(dir / "empty.bundle"), nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Error, "empty.bundle"), 1u);

    // The counterpart that must open: it shows that the cases above fail because of their header
    // and not because WriteRawZip made them.
    WriteRawZip(dir, "good.bundle", {{"bundle.json", good}, {"text/a", "a"}});
    EXPECT_NE(AssetBundle::LoadFromFile(dir / "good.bundle"), nullptr);
}

TEST_F(BundleTest, SecondBundleOfSameNameRefusedUntilUnloaded) {
    std::string first = Write("one.bundle", "shared", {{"text/a", ToBytes("one")}});
    std::string second = Write("two.bundle", "shared", {{"text/a", ToBytes("two")}});
    AssetBundle* a = AssetBundle::LoadFromFile(first);
    ASSERT_NE(a, nullptr);
    {
        LogCapture cap;
        EXPECT_EQ(AssetBundle::LoadFromFile(second), nullptr);
        // The name in the header decides, not the path, so opening the very same file again is
        // refused as well. The two refusals make the count of 2 below.
        EXPECT_EQ(AssetBundle::LoadFromFile(first), nullptr);
        EXPECT_EQ(cap.Count(LogLevel::Error, "another bundle with the same name is already loaded"), 2u);
    }
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles(), std::vector<AssetBundle*>{a});

    // Unloading frees the name even when assets are to be kept.
    a->Unload(false);
    AssetBundle* b = AssetBundle::LoadFromFile(second);
    ASSERT_NE(b, nullptr);
    // Both files hold text/a, so the content proves that the second file is being read.
    EXPECT_EQ(b->LoadAsset<TextAsset>(AssetKind::Text, "a")->text(), "two");
}

// Runs the four combinations of which bundles are unloaded and whether their assets go too. Bundle
// two is the control: unloading one alone must not touch it or its asset.
TEST_F(BundleTest, UnloadDecidesWhetherLoadedAssetsLive) {
    struct Case {
        const char* label;
        bool viaUnloadAll;
        bool unloadObjects;
    };
    const Case cases[] = {
        {"Unload(false)", false, false},
        {"Unload(true)", false, true},
        {"UnloadAllAssetBundles(false)", true, false},
        {"UnloadAllAssetBundles(true)", true, true},
    };
    std::string p1 = Write("one.bundle", "one", {{"text/a", ToBytes("alpha")}, {"text/b", ToBytes("beta")}});
    std::string p2 = Write("two.bundle", "two", {{"text/c", ToBytes("gamma")}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        AssetBundle* one = AssetBundle::LoadFromFile(p1);
        AssetBundle* two = AssetBundle::LoadFromFile(p2);
        ASSERT_TRUE(one && two);
        // A Ref turns false once its target is destroyed, which lets the checks below ask about
        // objects that may be gone.
        Ref<AssetBundle> oneRef(one), twoRef(two);
        Ref<TextAsset> a(one->LoadAsset<TextAsset>(AssetKind::Text, "a"));
        Ref<TextAsset> c2(two->LoadAsset<TextAsset>(AssetKind::Text, "c"));
        ASSERT_TRUE(a && c2);
        // Only assets built so far are listed; text/b was never asked for.
        EXPECT_EQ(one->LoadedAssets(), std::vector<Asset*>{a.Get()});

        if (c.viaUnloadAll)
            AssetBundle::UnloadAllAssetBundles(c.unloadObjects);
        else
            one->Unload(c.unloadObjects);

        EXPECT_FALSE(oneRef);
        EXPECT_EQ(a.IsAlive(), !c.unloadObjects);
        if (a) {
            EXPECT_EQ(a->text(), "alpha");  // still readable after its bundle is gone
        }
        EXPECT_EQ(static_cast<bool>(twoRef), !c.viaUnloadAll);
        // The asset of bundle two dies only when everything is unloaded together with its objects.
        // For Unload(true) the inner term is false && true, so it is expected alive.
        EXPECT_EQ(c2.IsAlive(), !(c.viaUnloadAll && c.unloadObjects));
        // Removes what the case left loaded, since the next one opens bundles of the same two
        // names.
        AssetBundle::UnloadAllAssetBundles(true);
    }
}

namespace {

// Smallest possible Data asset: it keeps the bytes it was built from so that a test can compare
// them.
class Blob : public Asset {
public:
    Blob(std::string name, Bytes b) : Asset(std::move(name), AssetKind::Data), bytes(std::move(b)) {}
    Bytes bytes;
};

// Stands in for an engine loader. Content that starts with "bad" takes the failure path, which
// returns null and puts the reason in *error; the size test comes first so that the three-byte
// copy cannot run past the end.
std::unique_ptr<Asset> BlobFactory(AssetBundle&, std::string_view name, const Bytes& bytes, std::string* error) {
    if (bytes.size() >= 3 && std::string(bytes.begin(), bytes.begin() + 3) == "bad") {
        *error = "blob is bad";
        return nullptr;
    }
    return std::make_unique<Blob>(std::string(name), bytes);
}

}  // namespace

TEST_F(BundleTest, LoadAssetBuildsOnceAndReportsFailures) {
    std::vector<std::pair<std::string, std::vector<std::string>>> table = {{"ui", {"base"}}};
    std::string path = Write("all.bundle", "all",
                             {{"text/t", ToBytes("hello")},
                              {"manifest/manifest", ToBytes(AssetBundleManifest::ToJson(table))},
                              {"manifest/broken", ToBytes("[]")},
                              {"data/good", ToBytes("payload")},
                              {"data/worse", ToBytes("bad data")}});
    AssetBundle* b = AssetBundle::LoadFromFile(path);
    ASSERT_NE(b, nullptr);

    LogCapture cap;
    auto* t = b->LoadAsset<TextAsset>(AssetKind::Text, "t");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name(), "t");
    EXPECT_EQ(t->text(), "hello");
    // The second request returns the same pointer, because the bundle keeps what it has built.
    EXPECT_EQ(b->LoadAsset(AssetKind::Text, "t"), t);
    auto* m = b->LoadAsset<AssetBundleManifest>(AssetKind::Manifest, "manifest");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetAllDependencies("ui"), std::vector<std::string>{"base"});
    // A miss is silent: the caller knows whether it matters.
    EXPECT_EQ(b->LoadAsset(AssetKind::Text, "absent"), nullptr);
    // The name exists, but under text, and that counts as a silent miss too.
    EXPECT_EQ(b->LoadAsset(AssetKind::Data, "t"), nullptr);
    EXPECT_TRUE(cap.Lines().empty());

    // This entry exists but cannot be built, as its JSON is an array and not an object. That earns
    // a warning, unlike a miss.
    EXPECT_EQ(b->LoadAsset(AssetKind::Manifest, "broken"), nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "manifest/broken"), 1u);

    // Registering nullptr removes the loader, so the outcome does not depend on what was
    // registered earlier.
    AssetBundle::RegisterAssetFactory(AssetKind::Data, nullptr);
    EXPECT_EQ(b->LoadAsset(AssetKind::Data, "good"), nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "no loader for asset kind data"), 1u);

    AssetBundle::RegisterAssetFactory(AssetKind::Data, &BlobFactory);
    // The same entry failed a moment ago for want of a loader. It now loads, so a failure is not
    // remembered.
    auto* blob = b->LoadAsset<Blob>(AssetKind::Data, "good");
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(blob->bytes, ToBytes("payload"));
    EXPECT_EQ(b->LoadAsset(AssetKind::Data, "good"), blob);
    EXPECT_EQ(b->LoadAsset(AssetKind::Data, "worse"), nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "blob is bad"), 1u);
    // The registry is shared by the whole process; leaving BlobFactory in it would change how
    // later tests load Data assets.
    AssetBundle::RegisterAssetFactory(AssetKind::Data, nullptr);

    // Assets are listed in the order they were built, and the failed loads leave no trace.
    EXPECT_EQ(b->LoadedAssets(), (std::vector<Asset*>{t, m, blob}));
}

// A bundle never depends on itself and each name is reported once, at its first place: fonts,
// base, ui, atlas, base for "ui" becomes fonts, base, atlas. An unknown bundle gives the same
// empty list as one without dependencies.
TEST(AssetBundleManifestTest, DependenciesKeepStoredOrder) {
    AssetBundleManifest m("manifest",
                          {{"ui", {"fonts", "base", "ui", "atlas", "base"}}, {"base", {}}, {"fonts", {"base"}}});
    EXPECT_EQ(m.GetAllDependencies("ui"), (std::vector<std::string>{"fonts", "base", "atlas"}));
    EXPECT_EQ(m.GetAllDependencies("fonts"), std::vector<std::string>{"base"});
    EXPECT_TRUE(m.GetAllDependencies("base").empty());
    EXPECT_TRUE(m.GetAllDependencies("unknown").empty());
    EXPECT_EQ(m.GetAllAssetBundles(), (std::vector<std::string>{"ui", "base", "fonts"}));
}

// Bundle names are sorted, so the text does not depend on the order of the table, while each
// dependency list keeps its own order: zeta stays b, a.
TEST(AssetBundleManifestTest, JsonIsSortedAndReadsBack) {
    std::vector<std::pair<std::string, std::vector<std::string>>> table = {{"zeta", {"b", "a"}}, {"alpha", {}}};
    std::vector<std::pair<std::string, std::vector<std::string>>> reversed(table.rbegin(), table.rend());
    const std::string json = AssetBundleManifest::ToJson(table);
    EXPECT_EQ(json, R"({"bundles":{"alpha":[],"zeta":["b","a"]}})");
    EXPECT_EQ(AssetBundleManifest::ToJson(reversed), json);

    std::string error;
    auto m = AssetBundleManifest::FromJson("manifest", json, &error);
    ASSERT_NE(m, nullptr) << error;
    EXPECT_EQ(m->name(), "manifest");
    EXPECT_EQ(m->kind(), AssetKind::Manifest);
    EXPECT_EQ(m->GetAllDependencies("zeta"), (std::vector<std::string>{"b", "a"}));
}

TEST(AssetBundleManifestTest, MalformedJsonIsRefused) {
    // The first two are not complete JSON. The rest parse but have the wrong shape: "bundles" must
    // be an object that maps non-empty names to arrays of non-empty strings.
    const char* cases[] = {
        "",
        "{\"bundles\": ",
        "[]",
        "{}",
        R"({"bundles": []})",
        R"({"bundles": {"ui": "base"}})",
        R"({"bundles": {"ui": ["base", 3]}})",
        R"({"bundles": {"ui": [""]}})",
        R"({"bundles": {"": []}})",
    };
    for (const char* json : cases) {
        SCOPED_TRACE(json);
        std::string error;
        EXPECT_EQ(AssetBundleManifest::FromJson("manifest", json, &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(BundleTest, WriterIsReproducibleAndUsesFixedTimes) {
    std::vector<BundleEntry> entries = {{"text/a", ToBytes("aaaaaaaaaaaaaaaaaaaaaaaa")},
                                        {"data/b", RandomBytes(300, 3)}};
    // The 3-byte prefix puts the first local header at offset 3, hence the 3 + n offsets below.
    Write("one.bundle", "same", entries, ToBytes("pre"));
    Write("two.bundle", "same", entries, ToBytes("pre"));
    const std::string one = dir.Read("one.bundle");
    EXPECT_EQ(one, dir.Read("two.bundle"));

    // First local header right after the prefix: signature, then time and date at +10/+12.
    ASSERT_GT(one.size(), 3u + 30u);
    // The uint8_t casts matter where char is signed: a byte above 0x7F would otherwise be widened
    // to a negative number and spoil the result.
    auto u16 = [&](size_t at) { return static_cast<unsigned>(uint8_t(one[at]) | (uint8_t(one[at + 1]) << 8)); };
    EXPECT_EQ(one.substr(3, 4), std::string("PK\x03\x04"));
    EXPECT_EQ(u16(3 + 10), 0u);     // 00:00:00
    // A DOS date packs years since 1980 from bit 9, the month from bit 5 and the day below that: 0
    // + (1 << 5) + 1 = 0x21.
    EXPECT_EQ(u16(3 + 12), 0x21u);  // 1980-01-01
    // The name follows the 30-byte fixed part, so this also shows that the header entry is written
    // first.
    EXPECT_EQ(one.substr(3 + 30, 11), "bundle.json");
}

TEST_F(BundleTest, WriterReplacesTargetAndLeavesNoTempFiles) {
    Write("b.bundle", "b", {{"text/v", ToBytes("old")}});
    Write("b.bundle", "b", {{"text/v", ToBytes("new")}, {"text/w", ToBytes("w")}});
    AssetBundle* b = AssetBundle::LoadFromFile(dir / "b.bundle");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->ReadEntry("text/v"), ToBytes("new"));
    // One directory entry in total: the bundle itself, with no temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_F(BundleTest, WriterRefusesBadInputAndCleansUp) {
    // This content is not a bundle at all, so the comparison at the end notices if a refused write
    // touched the target.
    dir.Write("keep.bundle", std::string("original"));
    fs::create_directories(dir / "folder.bundle");
    struct Case {
        const char* label;
        std::string target;
        std::string bundleName;
        std::vector<BundleEntry> entries;
        const char* fragment;
    };
    // The first four are refused for their input. The missing folder fails when the temporary file
    // is created, and the folder target fails at the last step, when the finished file should take
    // its place.
    const Case cases[] = {
        {"header name", "keep.bundle", "x", {{"bundle.json", ToBytes("{}")}}, "reserved"},
        {"duplicate", "keep.bundle", "x", {{"text/a", {}}, {"text/b", {}}, {"text/a", {}}}, "duplicate entry text/a"},
        {"empty entry name", "keep.bundle", "x", {{"", ToBytes("x")}}, "empty name"},
        {"empty bundle name", "keep.bundle", "", {{"text/a", {}}}, "bundle name is empty"},
        {"missing folder", "no/such/x.bundle", "x", {{"text/a", {}}}, "temporary file"},
        {"target is a folder", "folder.bundle", "x", {{"text/a", {}}}, "cannot replace"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        LogCapture cap;
        EXPECT_FALSE(WriteBundleFile(dir / c.target, c.bundleName, ToBytes("p"), c.entries));
        EXPECT_EQ(cap.Count(LogLevel::Error, c.fragment), 1u);
    }
    EXPECT_EQ(dir.Read("keep.bundle"), "original");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
    // Directory iteration has no set order, so the names are sorted before the comparison. The
    // list also shows that the missing folder "no" was not created.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"folder.bundle", "keep.bundle"}));
}

namespace {

// Has no behaviour of its own; it gives a test a component on which to start a routine.
class Host : public Behaviour {
    KELM_COMPONENT(Host, Behaviour)
};

class BundleAsyncTest : public kelm::test::WorldTest {
protected:
    void TearDown() override { AssetBundle::UnloadAllAssetBundles(true); }
    std::string WriteUi() {
        std::string path = dir / "ui.bundle";
        // The prefix is six characters long, which is why the tests below open this file at offset
        // 6.
        EXPECT_TRUE(WriteBundleFile(path, "ui", ToBytes("prefix"), {{"text/a", ToBytes("a")}}));
        return path;
    }
    TempDir dir;
};

// Notes the frame on which the await resumes and the name of the bundle. The request is taken by
// value so that the routine shares ownership while suspended, but frame and name are references
// and must outlive the routine. A failed open leaves name unchanged.
Routine AwaitBundle(std::shared_ptr<AssetBundleCreateRequest> request, int& frame, std::string& name) {
    co_await request;
    frame = kelm::engine::World::Current().time().frameCount();
    if (AssetBundle* b = request->assetBundle()) name = b->name();
}

}  // namespace

TEST_F(BundleAsyncTest, DoneOnTheFrameAfterItsCreation) {
    std::string path = WriteUi();
    Step();
    auto request = AssetBundle::LoadFromFileAsync(path, 6);
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->progress(), 0.0f);
    // Looks at the global list and not at request->assetBundle(), because that call would open the
    // bundle on the spot.
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
    Step();
    EXPECT_TRUE(request->isDone());
    ASSERT_NE(request->assetBundle(), nullptr);
    EXPECT_EQ(request->assetBundle()->name(), "ui");
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 1u);
}

TEST_F(BundleAsyncTest, AskingForTheBundleEarlyOpensItNow) {
    auto request = AssetBundle::LoadFromFileAsync(WriteUi(), 6);
    // No frame has been stepped: asking a pending request for its bundle finishes the open
    // synchronously.
    ASSERT_NE(request->assetBundle(), nullptr);
    EXPECT_TRUE(request->isDone());
}

TEST_F(BundleAsyncTest, RoutineAwaitsTheRequest) {
    std::string path = WriteUi();
    auto* host = Make("loader")->AddComponent<Host>();
    Step();
    const int created = world->time().frameCount();
    int frame = -1;
    std::string name;
    host->StartRoutine(AwaitBundle(AssetBundle::LoadFromFileAsync(path, 6), frame, name));
    // Still -1, so the routine is suspended at its await and has not run past it.
    EXPECT_EQ(frame, -1);
    Frames(2);
    // Two frames were run, yet the recorded one is the first after creation, so the routine did
    // not wait longer than needed.
    EXPECT_EQ(frame, created + 1);
    EXPECT_EQ(name, "ui");
}

TEST_F(BundleAsyncTest, FailedOpenCompletesWithNull) {
    auto request = AssetBundle::LoadFromFileAsync(dir / "missing.bundle");
    LogCapture cap;
    Step();
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->assetBundle(), nullptr);
    // A single error even though the result was asked for after the failure, so a finished request
    // does not try again.
    EXPECT_EQ(cap.Count(LogLevel::Error, "missing.bundle"), 1u);
}

TEST_F(BundleTest, AsyncWithoutAWorldOpensAtOnce) {
    // This fixture makes no world, so there is no frame loop that could complete a request later;
    // the assertion guards that premise.
    ASSERT_EQ(World::CurrentOrNull(), nullptr);
    Write("ui.bundle", "ui", {{"text/a", ToBytes("a")}});
    auto request = AssetBundle::LoadFromFileAsync(dir / "ui.bundle");
    // Checked before assetBundle() is called, since that call could itself cause the open.
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 1u);
    EXPECT_TRUE(request->isDone());
    EXPECT_NE(request->assetBundle(), nullptr);
}

namespace {

// Assets left behind by a bundle unloaded without its objects are freed once no handle
// holds them; one still held stays valid.
TEST_F(BundleTest, UnloadUnusedAssetsFreesDetachedAssetsNoHandleHolds) {
    // The exact counts below hold only if no detached asset is pending at the start.
    AssetBundle::UnloadUnreferencedDetachedAssets();  // what earlier tests left behind
    std::string path = Write("b", "b", {{"text/kept", ToBytes("k")}, {"text/dropped", ToBytes("d")}});
    AssetBundle* bundle = AssetBundle::LoadFromFile(path);
    ASSERT_NE(bundle, nullptr);
    Ref<TextAsset> kept(bundle->LoadAsset<TextAsset>(AssetKind::Text, "kept"));
    Ref<TextAsset> dropped(bundle->LoadAsset<TextAsset>(AssetKind::Text, "dropped"));
    ASSERT_TRUE(kept && dropped);
    // The asset outlives its last handle for now, because the bundle is still loaded and owns it.
    dropped.Reset();
    bundle->Unload(false);
    // Of the two assets just detached only "dropped" has no handle, so exactly one is freed.
    EXPECT_EQ(AssetBundle::UnloadUnreferencedDetachedAssets(), 1);
    EXPECT_TRUE(kept);
    EXPECT_EQ(kept->text(), "k");
    kept.Reset();
    // With its handle gone the second asset is freed too, and the sweep after that finds nothing.
    EXPECT_EQ(AssetBundle::UnloadUnreferencedDetachedAssets(), 1);
    EXPECT_EQ(AssetBundle::UnloadUnreferencedDetachedAssets(), 0);
}

}  // namespace
