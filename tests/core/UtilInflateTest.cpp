// UnzipBytes inflates whole buffers with libdeflate, UnzipChunks streams with zlib: both
// must give the original bytes for every input, and refuse the same bad ones.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/Util.h"
#include "support/LogCapture.h"

using kelm::core::Util;
using kelm::core::UtilError;
using kelm::engine::Bytes;
using kelm::engine::LogLevel;

namespace {

// Runs of words, repeats and random bytes, so every block kind (stored, fixed, dynamic)
// and long matches turn up.
Bytes Mixed(size_t size, uint32_t seed) {
    static const char* words[] = {"player", "level", "reward", "{\"id\":", "quest", "gold", "\n", ", "};
    std::mt19937 rng(seed);
    Bytes out;
    out.reserve(size + 600);
    while (out.size() < size) {
        switch (rng() % 8) {
            case 0:
                for (int i = 0; i < 300; ++i) out.push_back(static_cast<uint8_t>(rng()));
                break;
            case 1:
                out.insert(out.end(), 1 + rng() % 600, static_cast<uint8_t>(rng()));
                break;
            default:
                for (const char* w = words[rng() % std::size(words)]; *w; ++w) out.push_back(static_cast<uint8_t>(*w));
        }
    }
    out.resize(size);
    return out;
}

// One gzip member made by zlib at `level`, with the header fields `header` sets.
Bytes ZlibGzip(const Bytes& data, int level, gz_header* header = nullptr) {
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    if (header) {
        EXPECT_EQ(deflateSetHeader(&zs, header), Z_OK);
    }
    Bytes out(deflateBound(&zs, data.size()) + 64);
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

Bytes Chunked(const Bytes& gz, size_t cap = Util::kDefaultMaxInflatedSize) {
    Bytes out;
    Util::UnzipChunks(
        gz, [&](std::span<const uint8_t> piece) { out.insert(out.end(), piece.begin(), piece.end()); }, cap);
    return out;
}

void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// 0, 1, odd sizes and about 4 MiB, plus one drawn at random from that range.
std::vector<size_t> Sizes() {
    std::mt19937 rng(2024);
    return {0, 1, 31, 4097, 65537, 1048573, (size_t{4} << 20) - 3, rng() % ((size_t{4} << 20) + 1)};
}

}  // namespace

TEST(UtilInflate, EveryLevelAndSizeInflatesAlikeThroughBothPaths) {
    for (const size_t size : Sizes()) {
        const Bytes plain = Mixed(size, static_cast<uint32_t>(size));
        for (int level = 0; level <= 9; ++level) {
            SCOPED_TRACE("size " + std::to_string(size) + " level " + std::to_string(level));
            const Bytes gz = ZlibGzip(plain, level);
            const Bytes whole = Util::UnzipBytes(gz);
            ASSERT_EQ(whole.size(), plain.size());
            EXPECT_TRUE(whole == plain);
            EXPECT_TRUE(Chunked(gz) == whole);
        }
    }
}

TEST(UtilInflate, MembersOfEveryLevelReadAsOneStream) {
    // Each order puts a differently sized member last, whose size trailer is the only hint.
    const std::vector<size_t> sizes = Sizes();
    for (const bool reversed : {false, true}) {
        Bytes gz, plain;
        for (size_t i = 0; i < sizes.size(); ++i) {
            const size_t k = reversed ? sizes.size() - 1 - i : i;
            const Bytes part = Mixed(sizes[k] / 4, static_cast<uint32_t>(k));
            Append(plain, part);
            Append(gz, ZlibGzip(part, static_cast<int>(k % 10)));
        }
        SCOPED_TRACE(reversed ? "small member last" : "large member last");
        EXPECT_TRUE(Util::UnzipBytes(gz) == plain);
        EXPECT_TRUE(Chunked(gz) == plain);
    }
}

// The output grows past a size trailer that is too small, up to the cap exactly.
TEST(UtilInflate, GrowthStopsAtTheCap) {
    const Bytes big = Mixed(1 << 20, 5), small = Mixed(3, 6);
    Bytes gz = ZlibGzip(big, 6);
    Append(gz, ZlibGzip(small, 1));
    const size_t total = big.size() + small.size();
    const struct {
        size_t cap;
        bool ok;
    } cases[] = {{total, true}, {total - 1, false}, {big.size(), false}, {Util::kDefaultMaxInflatedSize, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("cap " + std::to_string(c.cap));
        if (c.ok) {
            EXPECT_EQ(Util::UnzipBytes(gz, c.cap).size(), total);
            EXPECT_EQ(Chunked(gz, c.cap).size(), total);
        } else {
            kelm::test::LogCapture cap;
            EXPECT_THROW(Util::UnzipBytes(gz, c.cap), UtilError);
            EXPECT_EQ(cap.Count(LogLevel::Warning, "exceeds the limit of " + std::to_string(c.cap)), 1u);
            EXPECT_THROW(Chunked(gz, c.cap), UtilError);
        }
    }
}

// Optional header fields are skipped, and a header CRC that does not match is refused.
TEST(UtilInflate, HeaderFieldsAndHeaderCrc) {
    const Bytes plain = Mixed(5000, 9);
    char name[] = "list.txt", comment[] = "made by the test";
    Bytef extra[] = {'a', 'b', 2, 0, 'x', 'y'};
    gz_header header{};
    header.name = reinterpret_cast<Bytef*>(name);
    header.comment = reinterpret_cast<Bytef*>(comment);
    header.extra = extra;
    header.extra_len = sizeof extra;
    header.hcrc = 1;
    const Bytes good = ZlibGzip(plain, 6, &header);
    ASSERT_EQ(good[3], 0x1E) << "FHCRC, FEXTRA, FNAME and FCOMMENT set";
    EXPECT_TRUE(Util::UnzipBytes(good) == plain);
    EXPECT_TRUE(Chunked(good) == plain);

    const size_t hcrcAt = 10 + 2 + sizeof extra + sizeof name + sizeof comment;
    Bytes bad = good;
    bad[hcrcAt] ^= 0x01;
    for (const Bytes& gz : {bad, [&] {
                                Bytes two = ZlibGzip(plain, 1);
                                Append(two, bad);
                                return two;
                            }()}) {
        kelm::test::LogCapture cap;
        EXPECT_THROW(Util::UnzipBytes(gz), UtilError);
        EXPECT_EQ(cap.Count(LogLevel::Warning, "Util.UnzipBytes: the gzip header fails its CRC check"), 1u);
        EXPECT_THROW(Chunked(gz), UtilError);
    }
}

// Each thread has its own decompressor: inflating on several threads at once gives
// every one its own bytes.
TEST(UtilInflate, ThreadsInflateAtOnce) {
    constexpr int kThreads = 4;
    std::vector<Bytes> plain, gz;
    for (int t = 0; t < kThreads; ++t) {
        plain.push_back(Mixed(200000 + static_cast<size_t>(t) * 7919, static_cast<uint32_t>(100 + t)));
        gz.push_back(ZlibGzip(plain.back(), 6));
    }
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i)
                if (Util::UnzipBytes(gz[t]) != plain[t]) ++wrong[t];
        });
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}
