/*
 * Moves bytes through a common Stream interface with a memory and a file implementation, and puts
 * BinaryReader and BinaryWriter on top of it. Read may return fewer bytes than asked and returns 0
 * at the end; Write either stores everything or throws. MemoryStream keeps its own position, while
 * FileStream leaves it in the kernel's descriptor and holds no buffer. Both resolve seeks through
 * SeekTarget, and the reader and writer share ownership of their stream.
 */
#include "engine/io/ByteStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

namespace kelm::engine {

namespace {

// Turns an origin and offset into an absolute position: End with offset -4 on a length of 10 gives
// 6. A target past the end is allowed; one below zero throws.
int64_t SeekTarget(int64_t offset, SeekOrigin origin, int64_t position, int64_t length) {
    int64_t base = 0;
    switch (origin) {
        case SeekOrigin::Begin:
            base = 0;
            break;
        case SeekOrigin::Current:
            base = position;
            break;
        case SeekOrigin::End:
            base = length;
            break;
        default:
            throw IOException("Seek: unknown origin");
    }
    int64_t target = 0;
    // Signed overflow is undefined behaviour in C++, so the sum is checked by the builtin instead
    // of being tested afterwards.
    if (__builtin_add_overflow(base, offset, &target)) throw IOException("Seek: position out of range");
    if (target < 0) throw IOException("Seek: the position would be before the beginning of the stream");
    return target;
}

}  // namespace

// ---- Stream ----

int Stream::ReadByte() {
    uint8_t b = 0;
    // The byte widens to 0..255, so a stored 0xFF returns 255 and cannot be confused with the -1
    // for the end.
    return Read(&b, 1) == 1 ? b : -1;
}

void Stream::WriteByte(uint8_t value) { Write(&value, 1); }

// ---- MemoryStream ----

void MemoryStream::SetPosition(int64_t position) {
    if (position < 0) throw IOException("SetPosition: the position must not be negative");
    // May lie beyond the end: Read then returns 0, and Write grows the buffer to reach it.
    position_ = position;
}

int64_t MemoryStream::Seek(int64_t offset, SeekOrigin origin) {
    position_ = SeekTarget(offset, origin, position_, Length());
    return position_;
}

void MemoryStream::RequireRoom(uint64_t end, const char* what) const {
    // A fixed stream can still grow its length up to capacity_; only an end beyond that is
    // refused.
    if (!expandable_ && end > capacity_)
        throw IOException(std::string(what) + ": the stream is over a fixed array of " + std::to_string(capacity_) +
                          " bytes and cannot grow");
}

void MemoryStream::SetLength(int64_t length) {
    if (length < 0) throw IOException("SetLength: the length must not be negative");
    if (static_cast<uint64_t>(length) > buffer_.max_size()) throw IOException("SetLength: stream too long");
    RequireRoom(static_cast<uint64_t>(length), "SetLength");
    buffer_.resize(static_cast<size_t>(length));
    // Shrinking pulls the position back to the new end; growing leaves it where it was.
    if (position_ > length) position_ = length;
}

size_t MemoryStream::Read(uint8_t* buffer, size_t count) {
    // Must precede the subtraction below, which is unsigned and would wrap to a huge count for a
    // position past the end.
    if (position_ >= Length() || count == 0) return 0;
    const size_t at = static_cast<size_t>(position_);
    const size_t n = std::min(count, buffer_.size() - at);
    std::memcpy(buffer, buffer_.data() + at, n);
    position_ += static_cast<int64_t>(n);
    return n;
}

void MemoryStream::Write(const uint8_t* buffer, size_t count) {
    if (count == 0) return;
    const uint64_t at = static_cast<uint64_t>(position_);
    // Comparing count with the space that remains avoids computing at + count before it is known
    // not to overflow.
    if (at > buffer_.max_size() || count > buffer_.max_size() - at) throw IOException("Write: stream too long");
    const size_t end = static_cast<size_t>(at) + count;
    RequireRoom(end, "Write");
    // Overwriting inside the buffer keeps its size. With length 4, position 6 and 2 bytes to
    // write, end is 8, so the buffer grows to 8 and bytes 4 and 5 become a gap of zeros.
    if (end > buffer_.size()) buffer_.resize(end);
    std::memcpy(buffer_.data() + at, buffer, count);
    position_ = static_cast<int64_t>(end);
}

int MemoryStream::ReadByte() {
    if (position_ >= Length()) return -1;
    return buffer_[static_cast<size_t>(position_++)];
}

void MemoryStream::WriteByte(uint8_t value) {
    // An overwrite needs no growth and is done in place; at or past the end, Write takes over with
    // its size and capacity checks.
    if (position_ < Length()) {
        buffer_[static_cast<size_t>(position_++)] = value;
        return;
    }
    Write(&value, 1);
}

// ---- FileStream ----

FileStream::FileStream(const std::string& path, FileMode mode) : path_(path), mode_(mode) {
    int flags = O_CLOEXEC;
    switch (mode) {
        case FileMode::Read:
            flags |= O_RDONLY;
            break;
        case FileMode::Create:
            flags |= O_WRONLY | O_CREAT | O_TRUNC;
            break;
        case FileMode::CreateNew:
            // O_EXCL makes the open fail if the path already exists, with no gap between the check
            // and the creation.
            flags |= O_WRONLY | O_CREAT | O_EXCL;
            break;
        case FileMode::Append:
            // With O_APPEND the kernel moves to the end of the file before each write.
            flags |= O_WRONLY | O_CREAT | O_APPEND;
            break;
        default:
            throw IOException("Could not open file '" + path + "': unknown mode");
    }
    if (path.empty()) throw IOException("Could not open file '': empty path");
    // c_str() would end at the NUL, so a different, shorter path would be opened.
    if (path.find('\0') != std::string::npos) throw IOException("Could not open file '" + path + "': NUL in path");
    do {
        fd_ = ::open(path.c_str(), flags, 0666);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        // Saved first, because building the message may allocate and change errno.
        const int err = errno;
        throw IOException("Could not open file '" + path + "': " + std::strerror(err));
    }
}

FileStream::~FileStream() {
    // A close error is lost here, since a destructor should not throw; call Close() to learn of
    // it.
    if (fd_ >= 0) ::close(fd_);
}

void FileStream::RequireOpen() const {
    if (fd_ < 0) throw IOException("File '" + path_ + "' is closed");
}

void FileStream::Fail(const char* what, int err) const {
    throw IOException(std::string(what) + " failed on '" + path_ + "': " + std::strerror(err));
}

int64_t FileStream::Length() const {
    RequireOpen();
    struct stat st {};
    if (::fstat(fd_, &st) != 0) Fail("fstat", errno);
    return static_cast<int64_t>(st.st_size);
}

int64_t FileStream::Position() const {
    RequireOpen();
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0) Fail("lseek", errno);
    return static_cast<int64_t>(at);
}

void FileStream::SetPosition(int64_t position) { Seek(position, SeekOrigin::Begin); }

int64_t FileStream::Seek(int64_t offset, SeekOrigin origin) {
    RequireOpen();
    if (!CanSeek()) throw IOException("Seek: file '" + path_ + "' is open for appending and cannot seek");
    // Position and Length each cost a system call, so they are queried only for the origin that
    // uses them.
    const int64_t target = SeekTarget(offset, origin, origin == SeekOrigin::Current ? Position() : 0,
                                      origin == SeekOrigin::End ? Length() : 0);
    const off_t at = ::lseek(fd_, static_cast<off_t>(target), SEEK_SET);
    if (at < 0) Fail("lseek", errno);
    return static_cast<int64_t>(at);
}

void FileStream::SetLength(int64_t length) {
    RequireOpen();
    if (length < 0) throw IOException("SetLength: the length must not be negative");
    if (!CanWrite()) throw IOException("SetLength: file '" + path_ + "' is not open for writing");
    // ftruncate does not move the file offset, unlike MemoryStream::SetLength. After cutting 10
    // bytes to 4 with the offset at 10, the next write in a non-append mode lands at 10 and bytes
    // 4 to 9 read as zeros.
    if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) Fail("ftruncate", errno);
}

size_t FileStream::Read(uint8_t* buffer, size_t count) {
    RequireOpen();
    if (!CanRead()) throw IOException("Read: file '" + path_ + "' is not open for reading");
    if (count == 0) return 0;
    // The kernel caps one read at about 2 GiB anyway.
    const size_t want = std::min<size_t>(count, std::numeric_limits<int32_t>::max());
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, want);
        // One successful read is enough even if short; callers that need every byte must loop, as
        // BinaryReader::ReadExactly does.
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR) Fail("read", errno);
    }
}

void FileStream::Write(const uint8_t* buffer, size_t count) {
    RequireOpen();
    if (!CanWrite()) throw IOException("Write: file '" + path_ + "' is not open for writing");
    // write may accept only part of the data, so the loop advances until all is taken. If a later
    // round fails, the bytes already written stay in the file.
    while (count > 0) {
        const size_t want = std::min<size_t>(count, std::numeric_limits<int32_t>::max());
        const ssize_t n = ::write(fd_, buffer, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("write", errno);
        }
        // Without this, a write that makes no progress would loop forever.
        if (n == 0) Fail("write", EIO);
        buffer += n;
        count -= static_cast<size_t>(n);
    }
}

// There is no user-space buffer to empty, so this only checks that the file is open. FlushToDisk
// is the call that waits for the storage.
void FileStream::Flush() { RequireOpen(); }

void FileStream::FlushToDisk() {
    RequireOpen();
    if (::fsync(fd_) != 0) Fail("fsync", errno);
}

void FileStream::Close() {
    if (fd_ < 0) return;
    const int fd = fd_;
    // Cleared before closing, so that if Fail throws, the destructor does not close a number the
    // system may have given to another file.
    fd_ = -1;
    // POSIX leaves the descriptor closed even when close reports EINTR; never retry.
    if (::close(fd) != 0 && errno != EINTR) Fail("close", errno);
}

// ---- BinaryReader ----

BinaryReader::BinaryReader(std::shared_ptr<Stream> stream) : stream_(std::move(stream)) {
    if (!stream_) throw IOException("BinaryReader: no stream");
}

Stream& BinaryReader::Open() const {
    if (!stream_) throw IOException("BinaryReader: the reader is closed");
    return *stream_;
}

// Gathers short reads until count is reached. A count of 0 succeeds without touching the stream
// beyond checking that it is open.
void BinaryReader::ReadExactly(uint8_t* buffer, size_t count) {
    Stream& s = Open();
    size_t got = 0;
    while (got < count) {
        const size_t n = s.Read(buffer + got, count - got);
        if (n == 0) break;
        got += n;
    }
    if (got == count) return;
    // Undoes the partial read where possible: with 4 bytes needed and 3 left, the position goes
    // back by 3 before the throw. On a stream that cannot seek, those bytes are consumed.
    if (s.CanSeek()) s.Seek(-static_cast<int64_t>(got), SeekOrigin::Current);
    throw EndOfStreamException(std::to_string(count) + " bytes needed, " + std::to_string(got) + " left in the stream");
}

uint8_t BinaryReader::ReadByte() {
    uint8_t b = 0;
    ReadExactly(&b, 1);
    return b;
}

// Unlike ReadExactly, this returns a shorter result at the end of the stream instead of throwing.
Bytes BinaryReader::ReadBytes(size_t count) {
    Stream& s = Open();
    // A count read from the data must not drive the allocation: size by what is there,
    // or grow chunk by chunk where the stream cannot tell.
    constexpr size_t kChunk = 64 * 1024;
    size_t room = count;
    if (s.CanSeek()) room = std::min(count, static_cast<size_t>(std::max<int64_t>(s.Length() - s.Position(), 0)));
    // A seekable stream gets its full room at once; any other starts with at most 64 KiB.
    Bytes out(std::min(room, s.CanSeek() ? room : kChunk));
    size_t got = 0;
    while (got < room) {
        // Doubles only when full: a request for 200 KiB from an unseekable stream goes 64, 128,
        // 200. The size cannot be stuck at 0, since room is above 0 inside the loop.
        if (got == out.size()) out.resize(std::min(room, out.size() * 2));
        const size_t n = s.Read(out.data() + got, out.size() - got);
        if (n == 0) break;
        got += n;
    }
    // Drops the tail that was allocated but never filled when the stream ended early.
    out.resize(got);
    return out;
}

// ---- BinaryWriter ----

BinaryWriter::BinaryWriter(std::shared_ptr<Stream> stream) : stream_(std::move(stream)) {
    if (!stream_) throw IOException("BinaryWriter: no stream");
}

Stream& BinaryWriter::Open() const {
    // The constructor refuses null, so an empty pointer here means Close has run.
    if (!stream_) throw IOException("BinaryWriter: the writer is closed");
    return *stream_;
}

void BinaryWriter::Write(const uint8_t* data, size_t count) { Open().Write(data, count); }

void BinaryWriter::Write(uint8_t value) { Open().WriteByte(value); }

void BinaryWriter::Flush() { Open().Flush(); }

void BinaryWriter::Close() {
    if (!stream_) return;
    // Flushed before the reference is dropped: if Flush throws, the writer keeps its stream and
    // Close can be called again.
    stream_->Flush();
    // Releases only this writer's share; the stream itself stays open while others hold it.
    stream_.reset();
}

}  // namespace kelm::engine
