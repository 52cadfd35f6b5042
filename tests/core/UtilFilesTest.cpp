/*
 * Checks the file, hash, Base64 and gzip helpers of Util against real input, with the expected
 * bytes, error types and log lines spelled out. Disk tests go through a fixture that gives each
 * test its own temporary folder: they lay out files with Put, call the helper, then compare the
 * result through Read or Tree. The archive tests extend that fixture with a libzip reader, so
 * PackZip's output is judged by its entries. Tests that check logging open a LogCapture just
 * before the failing call, because the counts cover what is logged while it lives.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>

#include "core/Util.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"

using kelm::core::DirectoryNotFoundError;
using kelm::core::PathError;
using kelm::core::Util;
using kelm::core::UtilError;
using kelm::engine::Bytes;
using kelm::engine::IOException;
using kelm::engine::LogLevel;
using kelm::engine::MemoryStream;
namespace fs = std::filesystem;

namespace {

// The iterator range keeps embedded NUL bytes, which a copy through c_str() would lose.
Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The first buffer is taken by value, so the caller's bytes stay unchanged and the copy itself is
// extended and returned.
Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Text that compresses like real content: words, numbers and punctuation.
std::string PlausibleText(size_t size, uint32_t seed = 1) {
    static const char* words[] = {"player", "level", "reward", "item", "quest",  "gold",  "{\"id\":", "\"name\":",
                                  "true",   "false", "null",   "shop", "battle", "skill", "\n",       ", "};
    // The output sequence of mt19937 is fixed by the standard, so the same size and seed give the
    // same text in every run.
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < size) {
        s += words[rng() % std::size(words)];
        s += ' ';
        if (rng() % 3 == 0) s += std::to_string(rng() % 100000);
    }
    // The loop may overshoot by part of a word or number, so the text is cut to the exact size. It
    // is pure ASCII, so the cut cannot split a character, and size 0 gives an empty string.
    s.resize(size);
    return s;
}

// GoogleTest builds a new fixture object for each test, so no test sees files that another one
// left behind.
class UtilFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "utilfiles-XXXXXX").string();
        // mkdtemp replaces the X's inside tmpl itself, so the buffer must be writable and dir_ can
        // be set only afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        // With an error_code, remove_all reports a failed cleanup there instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Plain joining keeps doubled and trailing slashes just as the test wrote them; fs::path
    // normalisation here would hide the cases that depend on them.
    std::string P(const std::string& rel) const { return dir_ + "/" + rel; }
    // Makes missing parent folders and replaces an existing file. The stream is a temporary that
    // closes at the end of its statement, so the content is on disk for the next call.
    void Put(const std::string& rel, const std::string& content) const {
        fs::create_directories(fs::path(P(rel)).parent_path());
        std::ofstream(P(rel), std::ios::binary) << content;
    }
    // Reads in binary mode so the comparison is byte for byte. A file that cannot be opened reads
    // as an empty string.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Every file below root, as '/'-separated relative paths.
    static std::set<std::string> Tree(const std::string& root) {
        // A set makes comparisons independent of the directory iteration order. Empty folders
        // leave no trace in it, so tests that care about them must check them separately.
        std::set<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file()) out.insert(fs::relative(e.path(), root).string());
        return out;
    }

    std::string dir_;
};

}  // namespace

// ---- gzip ----

// UnzipChunks' pieces put back together; it must agree with UnzipBytes everywhere.
Bytes Chunked(const Bytes& gz, size_t cap = Util::kDefaultMaxInflatedSize) {
    Bytes out;
    Util::UnzipChunks(
        gz, [&](std::span<const uint8_t> piece) { out.insert(out.end(), piece.begin(), piece.end()); }, cap);
    return out;
}

TEST(UtilFilesGzip, RoundTrip) {
    // The explicit length 10 is needed because the constructor from a bare literal would stop at
    // the NUL. The samples are all valid UTF-8, otherwise Unzip would not return them unchanged.
    const std::string texts[] = {"",
                                 "a",
                                 "h\xC3\xA9llo w\xC3\xB6rld \xE2\x9C\x93",
                                 std::string("nul\0inside", 10),
                                 PlausibleText(300 * 1024),
                                 std::string(100000, 'z')};
    for (const auto& s : texts) {
        const Bytes gz = Util::Zip(s);
        // A gzip member has at least a 10-byte header and an 8-byte trailer, hence 18. ASSERT ends
        // the test here, before the header bytes are indexed.
        ASSERT_GE(gz.size(), 18u);
        EXPECT_EQ(gz[0], 0x1F);
        EXPECT_EQ(gz[1], 0x8B);
        EXPECT_EQ(gz[2], 8) << "deflate";
        EXPECT_EQ(Util::Unzip(gz), s);
        EXPECT_EQ(Util::UnzipBytes(gz), ToBytes(s));
        EXPECT_EQ(Chunked(gz), ToBytes(s));
    }
}

TEST(UtilFilesGzip, UnzipDecodesAsUtf8) {
    // The literals are split because "\xFFb" would be read as one hex escape. 0xFF can never occur
    // in UTF-8 and the final 0xC3 lacks its second byte, so each becomes one U+FFFD, the bytes EF
    // BF BD.
    EXPECT_EQ(Util::Unzip(Util::Zip("a\xFF"
                                    "b\xC3")),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
}

TEST(UtilFilesGzip, EveryTruncationRaises) {
    const Bytes gz = Util::Zip(PlausibleText(2000));
    // Starts at 0, so empty input must raise too, and stops one byte short of the full stream. The
    // cuts fall in the header, the body and the trailer alike.
    for (size_t n = 0; n < gz.size(); ++n) {
        const Bytes prefix(gz.begin(), gz.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_THROW(Util::UnzipBytes(prefix), UtilError) << "prefix of " << n << " bytes";
        EXPECT_THROW(Chunked(prefix), UtilError) << "prefix of " << n << " bytes";
    }
}

TEST(UtilFilesGzip, DamagedStreamsRaise) {
    const Bytes good = Util::Zip(PlausibleText(5000));
    // Works on a copy, so each case carries exactly one change from the good stream.
    auto patched = [&](size_t at, uint8_t value) {
        Bytes b = good;
        b[at] = value;
        return b;
    };
    const size_t n = good.size();
    // The gzip trailer is the CRC at n - 8 followed by the length at n - 4, four bytes each with
    // the low byte first. XOR with a nonzero value is certain to change a byte, whatever it was.
    // The huge length becomes 0xFFFFFFFF for 5000 real bytes, and the 12-byte second member ends
    // just past its 10-byte header.
    struct Case {
        const char* name;
        Bytes data;
    } cases[] = {
        {"not gzip", ToBytes("plain text, not compressed")},
        {"zlib wrapper instead of gzip", Bytes{0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}},
        {"bad CRC", patched(n - 8, good[n - 8] ^ 0x01)},
        {"bad length", patched(n - 4, good[n - 4] ^ 0x01)},
        {"lying huge length", Concat(Bytes(good.begin(), good.end() - 4), Bytes(4, 0xFF))},
        {"damaged body", patched(n / 2, good[n / 2] ^ 0x55)},
        {"trailing garbage", Concat(good, ToBytes("x"))},
        {"trailing zero byte", Concat(good, Bytes{0})},
        {"second member truncated", Concat(good, Bytes(good.begin(), good.begin() + 12))},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps the counts apart. The count is taken before Chunked
        // runs, so it covers UnzipBytes alone.
        kelm::test::LogCapture cap;
        EXPECT_THROW(Util::UnzipBytes(c.data), UtilError) << c.name;
        EXPECT_EQ(cap.Count(LogLevel::Warning, "Util.UnzipBytes: "), 1u) << c.name;
        EXPECT_THROW(Chunked(c.data), UtilError) << c.name;
    }
}

TEST(UtilFilesGzip, ConcatenatedMembersAreOneStream) {
    const std::string big = PlausibleText(200000, 7);
    // The last member's size trailer says 1 byte; it must only be a hint.
    EXPECT_EQ(Util::Unzip(Concat(Util::Zip(big), Util::Zip("x"))), big + "x");
    // The empty member in the middle adds no bytes but must not be taken for the end of the
    // stream.
    EXPECT_EQ(Util::Unzip(Concat(Concat(Util::Zip("ab"), Util::Zip("")), Util::Zip("cd"))), "abcd");
}

// The cap is inclusive: 100 bytes pass with cap 100 and fail with 99. A cap of 0 is a real limit
// that admits only empty output, not a sign for "unlimited".
TEST(UtilFilesGzip, OutputCap) {
    struct Case {
        size_t size, cap;
        bool ok;
    } cases[] = {
        {100, 100, true}, {100, 99, false}, {0, 0, true}, {1, 0, false}, {70000, 65536, false}, {70000, 70000, true},
    };
    for (const auto& c : cases) {
        const Bytes gz = Util::Zip(PlausibleText(c.size));
        if (c.ok) {
            EXPECT_EQ(Util::UnzipBytes(gz, c.cap).size(), c.size) << c.size << " cap " << c.cap;
            EXPECT_EQ(Chunked(gz, c.cap).size(), c.size) << c.size << " cap " << c.cap;
        } else {
            EXPECT_THROW(Util::UnzipBytes(gz, c.cap), UtilError) << c.size << " cap " << c.cap;
            EXPECT_THROW(Chunked(gz, c.cap), UtilError) << c.size << " cap " << c.cap;
        }
    }
    // The cap covers all members together.
    const Bytes two = Concat(Util::Zip(std::string(60, 'a')), Util::Zip(std::string(60, 'b')));
    // Each member's 60 bytes would fit on their own, but the total of 120 is over 100.
    EXPECT_THROW(Util::UnzipBytes(two, 100), UtilError);
    EXPECT_EQ(Util::UnzipBytes(two, 120).size(), 120u);
    EXPECT_THROW(Chunked(two, 100), UtilError);
}

TEST(UtilFilesGzip, DefaultCapIs64MiB) {
    // This is 67108864 bytes. A run of a single letter deflates to a tiny fraction of that, so the
    // compressed input stays small while the output reaches the limit.
    const size_t cap = size_t{64} << 20;
    EXPECT_EQ(Util::kDefaultMaxInflatedSize, cap);
    EXPECT_EQ(Util::UnzipBytes(Util::Zip(std::string(cap, 'a'))).size(), cap);
    EXPECT_THROW(Util::UnzipBytes(Util::Zip(std::string(cap + 1, 'a'))), UtilError);
    EXPECT_THROW(Util::Unzip(Util::Zip(std::string(cap + 1, 'a'))), UtilError);
}

TEST(UtilFilesGzip, CopyToCopiesTheRest) {
    const Bytes data = ToBytes(PlausibleText(10000));
    MemoryStream src(data), dst(Bytes{1, 2});
    // Copying starts at the current position of both streams: 100 bytes of the source are skipped,
    // and the target continues after its 2 existing bytes. That gives 2 + (10000 - 100) = 9902
    // bytes.
    src.SetPosition(100);
    dst.SetPosition(2);
    Util::CopyTo(src, dst);
    EXPECT_EQ(dst.Length(), 2 + 9900);
    EXPECT_TRUE(std::equal(data.begin() + 100, data.end(), dst.GetBuffer().begin() + 2));
}

// ---- MD5 and Base64 ----

TEST(UtilFilesHash, Md5KnownDigests) {
    struct Case {
        std::string text, md5;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {"\xC3\xA9", "66ddcd97cfdeabb2f6fb8a999b4bc76f"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Util::md5str(c.text), c.md5);
        const Bytes b = ToBytes(c.text);
        EXPECT_EQ(Util::md5bytes(b), c.md5);
        // The pointer overload must agree with the reference one for real data; only the pointer
        // form can be null.
        EXPECT_EQ(Util::md5bytes(&b), c.md5);
    }
    // Null gives an empty string, which is distinct from the digest d41d... that an empty buffer
    // gives.
    EXPECT_EQ(Util::md5bytes(nullptr), "");
}

TEST_F(UtilFilesTest, Md5File) {
    // Larger than the read buffer so the digest spans several reads.
    const std::string content = PlausibleText(1024 * 1024 + 3);
    Put("big.txt", content);
    EXPECT_EQ(Util::md5file(P("big.txt")), Util::md5str(content));
    Put("empty", "");
    EXPECT_EQ(Util::md5file(P("empty")), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(UtilFilesTest, Md5FileErrorsLogOnceAndGiveEmpty) {
    // A missing file fails on opening. A folder can be opened for reading on Linux and fails only
    // at the read, so both error paths are covered.
    for (const std::string& path : {P("missing.bin"), dir_}) {
        kelm::test::LogCapture cap;
        EXPECT_EQ(Util::md5file(path), "");
        const auto lines = cap.Lines();
        // Must be an ASSERT, since lines[0] is read next and would be out of range for an empty
        // log.
        ASSERT_EQ(lines.size(), 1u) << path;
        const auto& line = lines[0];
        EXPECT_EQ(line.level, LogLevel::Info);
        EXPECT_TRUE(line.text.starts_with("md5file error ")) << line.text;
        EXPECT_TRUE(line.text.ends_with(" " + path)) << line.text;
    }
}

TEST(UtilFilesBase64, Rfc4648Vectors) {
    // The lengths 0 to 6 go through each padding form twice. For "f", 0x66 is split into the bits
    // 011001 and 10 filled up to 100000, which are 25 and 32, or "Zg", and two "=" complete the
    // group of four.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, b64] : cases) {
        EXPECT_EQ(Util::ToBase64String(ToBytes(plain)), b64);
        EXPECT_EQ(Util::FromBase64String(b64), ToBytes(plain));
    }
    // Holds each byte value once. The 256 bytes encode to 86 groups, or 344 characters, long
    // enough for an encoder that wraps its lines to show it.
    Bytes all(256);
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(i);
    const std::string text = Util::ToBase64String(all);
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(Util::FromBase64String(text), all);
    // Spaces, tabs and line breaks around or inside the text are skipped when decoding.
    EXPECT_EQ(Util::FromBase64String(" Zm9v\r\nYmFy\t"), ToBytes("foobar"));
}

TEST(UtilFilesBase64, InvalidTextRaises) {
    // The cases cover missing or surplus padding, padding without data or in front of it, data
    // after padding, the URL-safe characters "-" and "_", and bytes outside the alphabet. Unlike
    // whitespace, none of these may be skipped.
    const char* cases[] = {"Zg",       "Zg=",       "Z===", "====", "Zm9v!",       "=Zm9",
                           "Zg==Zg==", "Zm9vYmFy=", "Zm-v", "Zm_v", "Zm9v\x80YmFy"};
    for (const char* c : cases) EXPECT_THROW(Util::FromBase64String(c), UtilError) << c;
}

// ---- files and folders ----

TEST_F(UtilFilesTest, FileSize) {
    Put("five", "12345");
    EXPECT_EQ(Util::fileSize(P("five")), 5);
    // Opened after the successful call and counted before the folder case, so the one warning
    // belongs to the missing file.
    kelm::test::LogCapture cap;
    EXPECT_THROW(Util::fileSize(P("missing")), IOException);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "Util.fileSize: "), 1u);
    EXPECT_THROW(Util::fileSize(dir_), IOException);
}

TEST_F(UtilFilesTest, GetFileTextHonoursByteOrderMarks) {
    // The three characters take 1, 2 and 4 bytes in UTF-8. The last is U+1F600, which UTF-16 can
    // hold only as the surrogate pair D83D DE00, so decoding unit by unit would fail here.
    const std::string want = "A\xC3\xA9\xF0\x9F\x98\x80";  // "Aé😀"
    // Lengths are given wherever the bytes contain NULs. The UTF-32 little-endian mark FF FE 00 00
    // begins with the UTF-16 one, FF FE, so the longer mark has to be recognised first. In the
    // last case the 7 bytes are the mark, a lone D800, "A" and half a unit; the surrogate and the
    // leftover byte each become U+FFFD.
    struct Case {
        const char* name;
        std::string bytes, text;
    } cases[] = {
        {"plain", want, want},
        {"utf-8 mark", "\xEF\xBB\xBF" + want, want},
        {"utf-16 le",
         std::string("\xFF\xFE"
                     "A\0\xE9\0\x3D\xD8\x00\xDE",
                     10),
         want},
        {"utf-16 be", std::string("\xFE\xFF\0A\0\xE9\xD8\x3D\xDE\x00", 10), want},
        {"utf-32 le",
         std::string("\xFF\xFE\0\0"
                     "A\0\0\0\xE9\0\0\0\x00\xF6\x01\0",
                     16),
         want},
        {"utf-32 be", std::string("\0\0\xFE\xFF\0\0\0A\0\0\0\xE9\0\x01\xF6\x00", 16), want},
        {"empty", "", ""},
        {"invalid utf-8",
         "a\xC0\xAF"
         "b",
         "a\xEF\xBF\xBD\xEF\xBF\xBD"
         "b"},
        {"lone surrogate, odd byte",
         std::string("\xFF\xFE\x00\xD8"
                     "A\0"
                     "B",
                     7),
         "\xEF\xBF\xBD"
         "A\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        Put("t.txt", c.bytes);
        EXPECT_EQ(Util::GetFileText(P("t.txt")), c.text) << c.name;
    }
    EXPECT_THROW(Util::GetFileText(P("missing")), IOException);
}

TEST_F(UtilFilesTest, EnsureHaveDir) {
    // The last component counts as a file name: only the folders above it are made, and the file
    // itself is not.
    Util::EnsureHaveDir(P("a/b/c/file.txt"));
    EXPECT_TRUE(fs::is_directory(P("a/b/c")));
    EXPECT_FALSE(fs::exists(P("a/b/c/file.txt")));
    Util::EnsureHaveDir(P("a/b/c/file.txt"));  // already there
    // A name without a folder part leaves nothing to create and is refused as an error, not
    // ignored.
    EXPECT_THROW(Util::EnsureHaveDir("bare-name.txt"), UtilError);
    Put("plain", "x");
    // "plain" is a regular file, so no folder can be made beneath it.
    EXPECT_THROW(Util::EnsureHaveDir(P("plain/sub/file")), IOException);
}

TEST_F(UtilFilesTest, WriteFileReplacesAndLeavesNoTemp) {
    Util::WriteFile(P("deep/er/f.bin"), ToBytes("old content"));
    // The second text is shorter on purpose: writing over the old bytes without truncating would
    // leave "new content".
    Util::WriteFile(P("deep/er/f.bin"), ToBytes("new"));
    EXPECT_EQ(Read(P("deep/er/f.bin")), "new");
    Util::WriteTextFile(P("deep/er/t.txt"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(Read(P("deep/er/t.txt")), "\xC3\xA9t\xC3\xA9") << "UTF-8 without a byte-order mark";
    // The exact listing also proves that no temporary file is left next to the results.
    EXPECT_EQ(Tree(P("deep")), (std::set<std::string>{"er/f.bin", "er/t.txt"}));
}

TEST_F(UtilFilesTest, FailedWriteKeepsOldFileAndRemovesTemp) {
    Put("keep.bin", "precious");
    kelm::test::LogCapture cap;
    {
        // A file size limit makes the write itself fail part-way.
        kelm::test::FileSizeLimit limit(1024);
        // 65536 bytes cannot fit under the 1024-byte limit. The limit lives only in this block, so
        // the later steps write normally.
        EXPECT_THROW(Util::WriteFile(P("keep.bin"), Bytes(64 * 1024, 'x')), IOException);
        EXPECT_THROW(Util::WriteTextFile(P("keep.bin"), std::string(64 * 1024, 'y')), IOException);
    }
    // Both writes failed, yet this prefix must match once: the failure of WriteTextFile is not
    // logged under WriteFile's name as well.
    EXPECT_EQ(cap.Count(LogLevel::Warning, "Util.WriteFile: "), 1u);
    EXPECT_EQ(Read(P("keep.bin")), "precious");

    // The rename fails when a folder is in the way.
    Put("folder/inner", "x");
    EXPECT_THROW(Util::WriteFile(P("folder"), ToBytes("data")), IOException);
    // The target folder keeps its content, and no temporary file remains in the parent folder
    // either.
    EXPECT_EQ(Tree(dir_), (std::set<std::string>{"keep.bin", "folder/inner"}));
}

TEST_F(UtilFilesTest, FullPathHelpersRefuseEmptyAndRoot) {
    Put("src/f", "x");
    const std::string src = P("src");
    // The names double as the expected log prefixes. DirectoryCopy and PackZip appear more than
    // once because each of their path arguments is checked. "//" and "/tmp/.." are other spellings
    // of the root, so a comparison with "/" alone would not catch them.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"WriteFile", [] { Util::WriteFile("", ToBytes("x")); }},
        {"WriteTextFile", [] { Util::WriteTextFile("", "x"); }},
        {"DeleteDir", [] { Util::DeleteDir(""); }},
        {"DirectoryCopy", [&] { Util::DirectoryCopy("", P("dst")); }},
        {"DirectoryCopy", [&] { Util::DirectoryCopy(src, ""); }},
        {"PackZip", [&] { Util::PackZip("", P("out.zip")); }},
        {"PackZip", [&] { Util::PackZip(src, ""); }},
        {"PackZip", [&] { Util::PackZip(src, "/"); }},
        {"PackZip", [&] { Util::PackZip(src, "/tmp/.."); }},
        {"WriteFile", [] { Util::WriteFile("//", ToBytes("x")); }},
    };
    for (const auto& [member, call] : cases) {
        kelm::test::LogCapture cap;
        EXPECT_THROW(call(), PathError) << member;
        EXPECT_EQ(cap.Count(LogLevel::Warning, std::string(member) + ": refused"), 1u) << member;
        // Counts lines of every kind, so a refusal must not be logged a second time on its way
        // out.
        EXPECT_EQ(cap.Lines().size(), 1u) << member << ": logged once";
    }
    // The refusal comes before any work: neither "dst" nor "out.zip" was created.
    EXPECT_EQ(Tree(dir_), (std::set<std::string>{"src/f"}));
}

TEST_F(UtilFilesTest, DeleteDir) {
    Put("d/a/b/f", "x");
    Put("file", "x");
    Util::DeleteDir(P("d"));
    EXPECT_FALSE(fs::exists(P("d")));
    Util::DeleteDir(P("d"));     // missing: nothing
    Util::DeleteDir(P("file"));  // not a folder: nothing
    EXPECT_TRUE(fs::exists(P("file")));
}

TEST_F(UtilFilesTest, DirectoryCopyCopiesTree) {
    Put("src/a.txt", "A");
    Put("src/sub/b.txt", "B");
    Put("src/sub/deeper/c.txt", "C");
    // Tree lists only regular files, so this folder needs its own check at the end.
    fs::create_directories(P("src/empty"));
    Util::DirectoryCopy(P("src"), P("out/dst"));
    EXPECT_EQ(Tree(P("out/dst")), Tree(P("src")));
    EXPECT_EQ(Read(P("out/dst/sub/deeper/c.txt")), "C");
    EXPECT_TRUE(fs::is_directory(P("out/dst/empty")));
}

TEST_F(UtilFilesTest, DirectoryCopyMissingSource) {
    // A plain try block is used because the message is compared too; FAIL is reached only when
    // nothing was thrown.
    try {
        Util::DirectoryCopy(P("nope"), P("dst"));
        FAIL() << "no error";
    } catch (const DirectoryNotFoundError& e) {
        EXPECT_EQ(std::string(e.what()), "Source directory does not exist or could not be found: " + P("nope"));
    }
    // The source is checked before the target is created, so a failed call leaves no empty folder.
    EXPECT_FALSE(fs::exists(P("dst")));
}

TEST_F(UtilFilesTest, DirectoryCopyStopsAtExistingFile) {
    Put("src/a.txt", "A");
    Put("src/b.txt", "B");
    Put("src/c.txt", "C");
    Put("dst/b.txt", "old");
    // The checks below hold only if files are copied in name order, a, b, c, and if files already
    // copied are not rolled back after an error. Directory iteration alone promises no order.
    EXPECT_THROW(Util::DirectoryCopy(P("src"), P("dst")), IOException);
    EXPECT_EQ(Read(P("dst/a.txt")), "A") << "copied before the clash";
    EXPECT_EQ(Read(P("dst/b.txt")), "old") << "never overwritten";
    EXPECT_FALSE(fs::exists(P("dst/c.txt"))) << "the copy stops at the clash";
}

TEST_F(UtilFilesTest, DirectoryCopyNeverCopiesTargetIntoItself) {
    for (const std::string target : {"src/copy", "src/a/b/c", "src/a/b/c/"}) {
        // The previous target lies inside "src", so the source is rebuilt for each round.
        fs::remove_all(P("src"));
        Put("src/top.txt", "1");
        Put("src/a/x.txt", "2");
        Put("src/a/b/y.txt", "3");
        Util::DirectoryCopy(P("src"), P(target));
        // A copy that walked into its own output would add paths such as "copy/top.txt" here, or
        // never finish. Folders on the way to the target, such as "a/b", must still be copied with
        // their own files.
        EXPECT_EQ(Tree(P(target)), (std::set<std::string>{"top.txt", "a/x.txt", "a/b/y.txt"})) << target;
    }
}

TEST(UtilFilesIgnore, IsIgnoreFile) {
    // The suffix test is case-sensitive, so "file.Meta" is kept, while ".metal" is ignored like
    // ".meta". ".idea" and ".vscode" count anywhere in the path, but other dot names only as the
    // last component, even with a trailing slash.
    struct Case {
        const char* path;
        bool ignored;
    } cases[] = {
        {"/data/res/a.txt", false},
        {"./res/a.txt", true},  // the whole argument begins with "."
        {".gitignore", true},
        {"/data/.idea/workspace.xml", true},
        {"/data/res/a.png.meta", true},
        {"/data/res/shader.metal", true},
        {"/data/.vscode/settings.json", true},
        {"/data/res/.DS_Store", true},  // hidden
        {"/data/res/.hidden/", true},
        {"/data/.git/config", false},  // only the name itself counts as hidden
        {"/data/res/file.Meta", false},
        {"/data/res/x.", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Util::IsIgnoreFile(c.path), c.ignored) << c.path;
}

class UtilFilesZipTest : public UtilFilesTest {
protected:
    struct Entry {
        std::string content;
        int method;
        time_t mtime;
    };
    static std::map<std::string, Entry> ReadZip(const std::string& path) {
        int err = 0;
        // ZIP_CHECKCONS makes libzip run extra consistency checks on the archive, so a damaged
        // structure fails at opening.
        zip_t* za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
        EXPECT_NE(za, nullptr) << "libzip error " << err;
        std::map<std::string, Entry> out;
        // EXPECT only records the failure and goes on, so the null handle must be caught here
        // before it is used.
        if (!za) return out;
        for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
            zip_stat_t st;
            zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
            std::string data(st.size, '\0');
            zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
            // The buffer has the size stated in the entry, and a read that yields any other number
            // of bytes fails the test.
            EXPECT_EQ(zip_fread(f, data.data(), st.size), static_cast<zip_int64_t>(st.size));
            zip_fclose(f);
            out[st.name] = {data, st.comp_method, st.mtime};
        }
        // Closes the archive without writing anything back to it.
        zip_discard(za);
        return out;
    }
    static std::set<std::string> Names(const std::map<std::string, Entry>& m) {
        std::set<std::string> s;
        for (const auto& [k, v] : m) s.insert(k);
        return s;
    }
    // Only three of these files belong in an archive. The other five are each ignored by name or
    // folder, at the top level and below it, and the empty folder must not produce an entry.
    void MakeSource() {
        Put("src/a.txt", PlausibleText(5000));
        Put("src/sub/b.bin", std::string("\0\1\2\3", 4));
        Put("src/sub/deep/c.txt", "C");
        Put("src/.hidden", "h");
        Put("src/sub/.dot", "h");
        Put("src/x.png.meta", "m");
        Put("src/shader.metal", "m");
        Put("src/.idea/workspace.xml", "i");
        fs::create_directories(P("src/emptydir"));
    }
    const std::set<std::string> kPacked{"a.txt", "sub/b.bin", "sub/deep/c.txt"};
};

TEST_F(UtilFilesZipTest, PacksFilteredTreeDeflated) {
    MakeSource();
    // Thirty days back is far outside the tolerance, so an entry stamped with the packing time
    // would be noticed.
    const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(30 * 24);
    fs::last_write_time(P("src/sub/deep/c.txt"), stamp);
    Put("out.zip", "garbage that must be replaced");

    Util::PackZip(P("src"), P("out.zip"));
    const auto entries = ReadZip(P("out.zip"));
    EXPECT_EQ(Names(entries), kPacked);
    for (const auto& [name, e] : entries) {
        EXPECT_EQ(e.content, Read(P("src/" + name))) << name;
        EXPECT_EQ(e.method, ZIP_CM_DEFLATE) << name;
    }
    // File times use a clock with its own epoch, so the stamp is converted to system time before
    // it is compared with libzip's time_t.
    const auto want = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(stamp));
    EXPECT_LE(std::abs(entries.at("sub/deep/c.txt").mtime - want), 2) << "zip times have 2 s steps";
}

TEST_F(UtilFilesZipTest, TrailingSeparatorAndTargetInsideSource) {
    MakeSource();
    Put("src/pack.zip", "left from an earlier run");
    // The archive must include neither itself nor the older file at its place, and the doubled
    // slash must not leak into the entry names.
    Util::PackZip(P("src") + "//", P("src/pack.zip"));
    EXPECT_EQ(Names(ReadZip(P("src/pack.zip"))), kPacked);
    Util::PackZip(P("src/"), P("src/pack.zip"));  // again, with the archive present
    EXPECT_EQ(Names(ReadZip(P("src/pack.zip"))), kPacked);
}

TEST_F(UtilFilesZipTest, RelativeDotSourceGivesEmptyArchive) {
    MakeSource();
    const fs::path cwd = fs::current_path();
    // Relative paths are resolved against the working directory, which belongs to the whole
    // process, so it is put back before the results are read.
    fs::current_path(dir_);
    // Paths found below "./src" begin with ".", and IsIgnoreFile ignores such arguments as a
    // whole, so not even "a.txt" is packed. The result is still a valid archive with no entries.
    Util::PackZip("./src", "out.zip");
    Util::PackZip(".", "all.zip");
    fs::current_path(cwd);
    EXPECT_TRUE(ReadZip(P("out.zip")).empty());
    EXPECT_TRUE(ReadZip(P("all.zip")).empty());
}

TEST_F(UtilFilesZipTest, Errors) {
    // Runs before MakeSource, but the path would be missing in any case; the error type matches
    // the one DirectoryCopy raises.
    EXPECT_THROW(Util::PackZip(P("missing"), P("out.zip")), DirectoryNotFoundError);
    MakeSource();
    fs::create_directories(P("target-folder"));
    EXPECT_THROW(Util::PackZip(P("src"), P("target-folder")), IOException);
    EXPECT_TRUE(fs::is_directory(P("target-folder")));
    // Unlike WriteFile, PackZip does not create missing parent folders for its target.
    EXPECT_THROW(Util::PackZip(P("src"), P("no/such/folder/out.zip")), IOException);
}
