/*
 * These tests hold memory and file streams to the same rules for position, length, seeking and end
 * of data. Moving the position never changes the length; a write past the end fills the gap with
 * zeros, and an impossible move throws and leaves the position alone. The file tests also cover
 * what each open mode permits, and use a temporary directory of their own.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/io/ByteStream.h"
#include "support/LogCapture.h"

using namespace kelm::engine;

namespace {

void WriteAll(Stream& s, const Bytes& b) { s.Write(b.data(), b.size()); }

// Reads from the current position until Read returns 0, so the caller rewinds first. Nine bytes
// arrive as three reads of 3, followed by the 0 that ends the loop.
Bytes ReadAll(Stream& s) {
    Bytes out;
    uint8_t buf[3];  // small on purpose: reads must continue where they stopped
    for (size_t n; (n = s.Read(buf, sizeof buf)) > 0;) out.insert(out.end(), buf, buf + n);
    return out;
}

}  // namespace

TEST(ByteStreamMemory, WriteOverwriteExtendAndReadBack) {
    MemoryStream s;
    WriteAll(s, {1, 2, 3, 4});
    EXPECT_EQ(s.Position(), 4);
    s.SetPosition(2);
    WriteAll(s, {9, 9, 9});  // overwrites two bytes and extends by one
    EXPECT_EQ(s.Length(), 5);
    s.SetPosition(8);
    // The length is 5 and the position 8, so indexes 5 to 7 become zeros and the 7 lands at index
    // 8, making nine bytes.
    s.WriteByte(7);  // past the end: the gap reads as zeros
    EXPECT_EQ(s.ToArray(), (Bytes{1, 2, 9, 9, 9, 0, 0, 0, 7}));
    EXPECT_EQ(s.GetBuffer().size(), 9u);

    // The last write left the position at the end, so without this ReadAll would return nothing.
    s.SetPosition(0);
    EXPECT_EQ(ReadAll(s), s.ToArray());
    EXPECT_EQ(s.Read(nullptr, 0), 0u);
    // The end is reported as -1, which no byte value from 0 to 255 can be mistaken for.
    EXPECT_EQ(s.ReadByte(), -1);
}

TEST(ByteStreamMemory, ConstructedFromBytesReadsFromStart) {
    MemoryStream s(Bytes{5, 6, 7});
    EXPECT_EQ(s.Position(), 0);
    EXPECT_EQ(s.Length(), 3);
    uint8_t buf[8];
    EXPECT_EQ(s.Read(buf, sizeof buf), 3u);  // short read at the end
    EXPECT_EQ(buf[2], 7);
    EXPECT_EQ(s.Read(buf, sizeof buf), 0u);
    s.SetPosition(1);
    EXPECT_EQ(s.ReadByte(), 6);
    // ReadByte moved the position from 1 to 2, so this replaces the 7 and not the 6 just read.
    s.WriteByte(1);
    EXPECT_EQ(s.ToArray(), (Bytes{5, 6, 1}));
}

TEST(ByteStreamMemory, SeekOrigins) {
    struct Case {
        int64_t start, offset;
        SeekOrigin origin;
        int64_t want;
    } cases[] = {
        {3, 2, SeekOrigin::Begin, 2}, {3, -1, SeekOrigin::Current, 2}, {3, -4, SeekOrigin::End, 6},
        {3, 5, SeekOrigin::End, 15},  {3, -3, SeekOrigin::Current, 0}, {0, 0, SeekOrigin::End, 10},
    };
    for (const auto& c : cases) {
        MemoryStream s(Bytes(10, 0));
        s.SetPosition(c.start);
        // The offset is added to 0, to the current position or to the length of 10: from End, -4
        // gives 6 and 5 gives 15, which lies past the end and is allowed.
        EXPECT_EQ(s.Seek(c.offset, c.origin), c.want);
        EXPECT_EQ(s.Position(), c.want);
        EXPECT_EQ(s.Length(), 10) << "seeking never changes the length";
    }
}

TEST(ByteStreamMemory, MovingBeforeStartThrowsAndKeepsPosition) {
    MemoryStream s(Bytes(10, 0));
    s.SetPosition(4);
    // From position 4 this would give -1; the next line reaches -1 from the end, as 10 - 11.
    EXPECT_THROW(s.Seek(-5, SeekOrigin::Current), IOException);
    EXPECT_THROW(s.Seek(-11, SeekOrigin::End), IOException);
    EXPECT_THROW(s.Seek(-1, SeekOrigin::Begin), IOException);
    // 10 + INT64_MAX does not fit in int64_t, so the sum must be refused before it can wrap.
    EXPECT_THROW(s.Seek(INT64_MAX, SeekOrigin::End), IOException);
    EXPECT_THROW(s.SetPosition(-1), IOException);
    EXPECT_THROW(s.SetLength(-1), IOException);
    EXPECT_EQ(s.Position(), 4);
}

TEST(ByteStreamMemory, SetLengthTruncatesAndZeroExtends) {
    MemoryStream s(Bytes{1, 2, 3, 4, 5});
    s.SetPosition(5);
    s.SetLength(2);
    EXPECT_EQ(s.Position(), 2) << "position is pulled back to the new end";
    // Growing again must not bring back the 3 and 4 that were cut off; the new bytes are zeros.
    s.SetLength(4);
    EXPECT_EQ(s.ToArray(), (Bytes{1, 2, 0, 0}));
    EXPECT_EQ(s.Position(), 2);
}

class ByteStreamFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "bytestream-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters in place, so it needs a writable
        // buffer. A failed ASSERT in SetUp keeps the test body from running.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    // Reads the file without FileStream, so a stream's output is not checked by the code that
    // wrote it.
    static std::string Content(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::string dir_;
};

TEST_F(ByteStreamFile, OpenFailureThrowsWithPathAndLogsNothing) {
    kelm::test::LogCapture cap;
    const std::string missing = Path("missing.bin");
    try {
        FileStream s(missing, FileMode::Read);
        FAIL() << "opened a missing file";
    } catch (const IOException& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_THROW((FileStream{Path("no/such/folder/x"), FileMode::Create}), IOException);
    EXPECT_TRUE(cap.Lines().empty());
}

TEST_F(ByteStreamFile, ModesAndCapabilities) {
    const std::string p = Path("f.bin");
    {
        // Each stream sits in its own block, so it is destroyed before the next one opens the same
        // file and its bytes are there to be read.
        FileStream w(p, FileMode::Create);
        EXPECT_FALSE(w.CanRead());
        EXPECT_TRUE(w.CanWrite());
        EXPECT_TRUE(w.CanSeek());
        WriteAll(w, {1, 2, 3});
        uint8_t b;
        EXPECT_THROW(w.Read(&b, 1), IOException);
    }
    {
        FileStream a(p, FileMode::Append);
        EXPECT_FALSE(a.CanSeek());
        EXPECT_THROW(a.Seek(0, SeekOrigin::Begin), IOException);
        WriteAll(a, {4});
    }
    {
        FileStream r(p, FileMode::Read);
        EXPECT_TRUE(r.CanRead());
        EXPECT_FALSE(r.CanWrite());
        EXPECT_THROW(r.WriteByte(0), IOException);
        // Three bytes from the Create block plus the one appended.
        EXPECT_EQ(r.Length(), 4);
        EXPECT_EQ(ReadAll(r), (Bytes{1, 2, 3, 4}));
        EXPECT_EQ(r.ReadByte(), -1);
    }
    // CreateNew refuses a path that already exists, unlike Create below, which empties the file.
    EXPECT_THROW((FileStream{p, FileMode::CreateNew}), IOException);
    {
        FileStream w(p, FileMode::Create);  // truncates
        EXPECT_EQ(w.Length(), 0);
    }
}

TEST_F(ByteStreamFile, SeekWriteAndSetLength) {
    const std::string p = Path("g.bin");
    {
        FileStream w(p, FileMode::Create);
        WriteAll(w, {1, 2, 3, 4, 5});
        EXPECT_EQ(w.Seek(-2, SeekOrigin::End), 3);
        // Seek(-2) from the end of 5 bytes gave 3, so this replaces the 4.
        w.WriteByte(9);
        w.SetPosition(7);
        w.WriteByte(8);  // gap of zeros
        EXPECT_THROW(w.Seek(-1, SeekOrigin::Begin), IOException);
        EXPECT_EQ(w.Position(), 8);
        // One more zero is added after the 8 at index 7.
        w.SetLength(9);
        w.Close();
        w.Close();  // a second close does nothing
        EXPECT_THROW(w.Length(), IOException);
    }
    // The escapes are octal, so \11 is 9 and \10 is 8. The length 9 is given because the text
    // contains zero bytes.
    EXPECT_EQ(Content(p), std::string("\1\2\3\11\5\0\0\10\0", 9));
}
