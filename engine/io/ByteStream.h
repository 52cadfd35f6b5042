#pragma once
// Byte streams: an abstract Stream with an in-memory and a file implementation, and a
// binary reader and writer over a shared stream.
// Errors are thrown as IOException; nothing here logs, callers decide.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelm::engine {

using Bytes = std::vector<uint8_t>;

enum class SeekOrigin { Begin, Current, End };

class IOException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A read that needed more bytes than the stream had left.
class EndOfStreamException : public IOException {
public:
    using IOException::IOException;
};

class Stream {
public:
    virtual ~Stream() = default;

    virtual bool CanRead() const = 0;
    virtual bool CanWrite() const = 0;
    virtual bool CanSeek() const = 0;

    virtual int64_t Length() const = 0;
    virtual int64_t Position() const = 0;
    // A position past the end is allowed; a later write fills the gap with zeros.
    virtual void SetPosition(int64_t position) = 0;
    // Returns the new position; a target before 0 throws and leaves the position as it was.
    virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
    virtual void SetLength(int64_t length) = 0;

    // Reads up to count bytes at the position; returns 0 only at the end.
    virtual size_t Read(uint8_t* buffer, size_t count) = 0;
    // Writes all count bytes at the position, overwriting and extending as needed.
    virtual void Write(const uint8_t* buffer, size_t count) = 0;
    virtual void Flush() {}

    // The next byte, or -1 at the end.
    virtual int ReadByte();
    virtual void WriteByte(uint8_t value);

protected:
    Stream() = default;
    Stream(const Stream&) = default;
    Stream& operator=(const Stream&) = default;
};

// Growable in-memory stream; the buffer always holds exactly Length() bytes.
class MemoryStream : public Stream {
public:
    MemoryStream() = default;
    explicit MemoryStream(Bytes bytes) : buffer_(std::move(bytes)) {}
    MemoryStream(const uint8_t* data, size_t count) : buffer_(data, data + count) {}
    // expandable = false: a stream over a given array. Writes overwrite it in place and
    // the length can never pass the array's size: such a write throws and changes nothing.
    MemoryStream(Bytes bytes, bool expandable)
        : buffer_(std::move(bytes)), expandable_(expandable), capacity_(buffer_.size()) {}

    bool CanRead() const override { return true; }
    bool CanWrite() const override { return true; }
    bool CanSeek() const override { return true; }

    int64_t Length() const override { return static_cast<int64_t>(buffer_.size()); }
    int64_t Position() const override { return position_; }
    void SetPosition(int64_t position) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    void SetLength(int64_t length) override;

    size_t Read(uint8_t* buffer, size_t count) override;
    void Write(const uint8_t* buffer, size_t count) override;
    int ReadByte() override;
    void WriteByte(uint8_t value) override;

    // A copy of the content.
    Bytes ToArray() const { return buffer_; }
    // The raw buffer, without a copy; valid until the next write or SetLength.
    const Bytes& GetBuffer() const { return buffer_; }
    bool Expandable() const { return expandable_; }

private:
    // Refuses a length past the fixed array's size.
    void RequireRoom(uint64_t end, const char* what) const;

    Bytes buffer_;
    int64_t position_ = 0;
    bool expandable_ = true;
    size_t capacity_ = 0;  // the fixed array's size when not expandable
};

enum class FileMode {
    Read,       // existing file, read only
    Create,     // write only; created when missing, truncated when present
    CreateNew,  // write only; fails when the file already exists
    Append,     // write only at the end; created when missing; no seeking
};

// Unbuffered stream over a file descriptor: each Read/Write is one system call,
// so callers should pass sizable buffers.
class FileStream : public Stream {
public:
    // Throws IOException naming the path and the system's reason when opening fails.
    FileStream(const std::string& path, FileMode mode);
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    bool CanRead() const override { return fd_ >= 0 && mode_ == FileMode::Read; }
    bool CanWrite() const override { return fd_ >= 0 && mode_ != FileMode::Read; }
    bool CanSeek() const override { return fd_ >= 0 && mode_ != FileMode::Append; }

    int64_t Length() const override;
    int64_t Position() const override;
    void SetPosition(int64_t position) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    void SetLength(int64_t length) override;

    size_t Read(uint8_t* buffer, size_t count) override;
    void Write(const uint8_t* buffer, size_t count) override;
    // Nothing is buffered in the process, so Flush has nothing to do; FlushToDisk syncs.
    void Flush() override;
    void FlushToDisk();
    // Closes now and reports a failed close (which can mean lost data); later calls do nothing.
    void Close();

    const std::string& Path() const { return path_; }

private:
    void RequireOpen() const;
    [[noreturn]] void Fail(const char* what, int err) const;

    std::string path_;
    FileMode mode_;
    int fd_ = -1;
};

// Reads bytes from a stream it shares. Fixed-width reads that find too few bytes throw
// EndOfStreamException and, on a seekable stream, leave the position where it was.
// After Close every read throws IOException.
class BinaryReader {
public:
    explicit BinaryReader(std::shared_ptr<Stream> stream);

    // Exactly count bytes into buffer.
    void ReadExactly(uint8_t* buffer, size_t count);
    uint8_t ReadByte();
    // Up to count bytes: fewer when the stream ends first.
    Bytes ReadBytes(size_t count);
    // Lets go of the stream.
    void Close() { stream_.reset(); }

    const std::shared_ptr<Stream>& BaseStream() const { return stream_; }

private:
    Stream& Open() const;

    std::shared_ptr<Stream> stream_;
};

// Writes bytes at the position of a stream it shares. After Close every write throws
// IOException.
class BinaryWriter {
public:
    explicit BinaryWriter(std::shared_ptr<Stream> stream);

    void Write(const uint8_t* data, size_t count);
    void Write(uint8_t value);
    void Flush();
    // Flushes and lets go of the stream.
    void Close();

    const std::shared_ptr<Stream>& BaseStream() const { return stream_; }

private:
    Stream& Open() const;

    std::shared_ptr<Stream> stream_;
};

}  // namespace kelm::engine
