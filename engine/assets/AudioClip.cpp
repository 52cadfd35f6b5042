/*
 * Builds sound clips, either decoded from a WAV file in memory or silent with a given size. A
 * bundle entry goes through FromBundleEntry to FromWav, where ParseWav checks the header and
 * yields the format facts, and Decode then has libsndfile read the samples through callbacks over
 * the same bytes. ParseWav must come first, because Decode sizes its buffer from those facts.
 * Create skips both and fills the buffer with zeros.
 */
#include "engine/assets/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/assets/AssetFactories.h"
#include "engine/log/Log.h"

namespace kelm::engine {

namespace {

// The comma expression runs the registration for its side effect and yields true to initialise the
// constant, which nothing reads.
[[maybe_unused]] const bool kKindsRegistered = (RegisterAssetKinds(), true);

constexpr int kFormatPcm = 1;
constexpr int kFormatFloat = 3;
constexpr int kFormatExtensible = 0xFFFE;

// Little-endian, with no bounds check: the caller must know that four bytes exist at `at`. Bytes
// 44 AC 00 00 give 0xAC44, or 44100. The casts come before the shifts so that a high top byte does
// not shift into the sign bit of an int.
uint32_t U32(const Bytes& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t U16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
// Compares exactly four bytes, so "fmt " needs its trailing space.
bool Tag(const Bytes& b, size_t at, const char* tag) { return std::memcmp(b.data() + at, tag, 4) == 0; }

// libsndfile reads the file from memory through these.
struct MemoryFile {
    // Borrowed, so the bytes must outlive the libsndfile handle that reads them.
    const Bytes* bytes;
    sf_count_t at = 0;
};
sf_count_t VirtualLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size()); }
sf_count_t VirtualSeek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const sf_count_t size = static_cast<sf_count_t>(f->bytes->size());
    sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? f->at + offset : size + offset;
    // Keeps the position within 0..size, which VirtualRead relies on for a remainder that is never
    // negative.
    f->at = std::clamp<sf_count_t>(to, 0, size);
    return f->at;
}
sf_count_t VirtualRead(void* out, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const sf_count_t size = static_cast<sf_count_t>(f->bytes->size());
    // A read near the end is cut short: at position 90 of 100 bytes, a request for 20 returns 10.
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, size - f->at);
    if (n > 0) std::memcpy(out, f->bytes->data() + f->at, static_cast<size_t>(n));
    f->at += n;
    return n;
}
// Files are opened for reading only; this fills the write slot of the callback table.
sf_count_t VirtualWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t VirtualTell(void* user) { return static_cast<MemoryFile*>(user)->at; }

// The samples of a WAV file whose header ParseWav accepted; false with `error` set.
bool Decode(const Bytes& bytes, const AudioClip::WavInfo& info, std::vector<float>* out, std::string* error) {
    SF_VIRTUAL_IO io{&VirtualLength, &VirtualSeek, &VirtualRead, &VirtualWrite, &VirtualTell};
    MemoryFile file{&bytes};
    SF_INFO sf{};
    SNDFILE* handle = sf_open_virtual(&io, SFM_READ, &sf, &file);
    if (!handle) {
        *error = std::string("libsndfile cannot read the WAV file: ") + sf_strerror(nullptr);
        return false;
    }
    bool ok = true;
    // This also protects the buffer: it is sized from info.channels, while sf_readf_float writes
    // sf.channels floats per frame.
    if (sf.channels != info.channels || sf.samplerate != info.frequency) {
        *error = "libsndfile reads another format than the WAV header states";
        ok = false;
    } else {
        // Widened before multiplying, since the frame count may reach INT_MAX and the product
        // would overflow an int.
        out->assign(static_cast<size_t>(info.samples) * static_cast<size_t>(info.channels), 0.0f);
        const sf_count_t read = sf_readf_float(handle, out->data(), info.samples);
        // A short read counts as failure, so a clip never passes off zero filling as decoded
        // sound.
        if (read != info.samples) {
            *error = "libsndfile read " + std::to_string(read) + " of " + std::to_string(info.samples) + " samples";
            ok = false;
        }
    }
    sf_close(handle);
    return ok;
}

}  // namespace

// Leaves data_ empty for Create or FromWav to fill. The facts must already be checked: length()
// divides by the frequency.
AudioClip::AudioClip(std::string name, const WavInfo& info)
    : Asset(std::move(name), AssetKind::Clip),
      channels_(info.channels),
      frequency_(info.frequency),
      samples_(info.samples),
      bitsPerSample_(info.bitsPerSample) {}

std::unique_ptr<AudioClip> AudioClip::Create(std::string name, int samples, int channels, int frequency) {
    if (samples <= 0 || channels <= 0 || channels > kMaxChannels || frequency <= 0 || frequency > kMaxFrequency) {
        Log::ErrorF(
            "AudioClip.Create {0}: samples ({1}), channels ({2}) and frequency ({3}) must be positive and "
            "within {4} channels and {5} Hz",
            name, samples, channels, frequency, kMaxChannels, kMaxFrequency);
        return nullptr;
    }
    // Clips made in code hold float samples, silent.
    auto clip = std::unique_ptr<AudioClip>(new AudioClip(std::move(name), WavInfo{channels, frequency, samples, 32}));
    clip->data_.assign(static_cast<size_t>(samples) * static_cast<size_t>(channels), 0.0f);
    return clip;
}

// Swapping with an empty vector gives the memory back, where clear() would keep the capacity. The
// format facts stay, so samples() still reports the old count while data() is empty.
void AudioClip::ReleaseContents() { std::vector<float>().swap(data_); }

std::unique_ptr<AudioClip> AudioClip::FromWav(std::string name, const Bytes& bytes, std::string* error) {
    WavInfo info;
    if (!ParseWav(bytes, &info, error)) return nullptr;
    auto clip = std::unique_ptr<AudioClip>(new AudioClip(std::move(name), info));
    if (!Decode(bytes, info, &clip->data_, error)) return nullptr;
    return clip;
}

// Walks the chunks up to the first "data" chunk and writes *info only on success, so a refused
// file leaves the caller's struct untouched.
bool AudioClip::ParseWav(const Bytes& bytes, WavInfo* info, std::string* error) {
    if (bytes.size() < 12) {
        *error = "truncated WAV header (shorter than the RIFF header)";
        return false;
    }
    if (!Tag(bytes, 0, "RIFF") || !Tag(bytes, 8, "WAVE")) {
        *error = "not a RIFF WAVE file";
        return false;
    }
    // The stored size leaves out the first 8 bytes: a 44-byte file states 36. Adding in 64 bits
    // keeps a size near the 32-bit limit from wrapping. Bytes after riffEnd are ignored.
    const uint64_t riffEnd = static_cast<uint64_t>(U32(bytes, 4)) + 8;
    if (riffEnd > bytes.size()) {
        *error = "truncated WAV file (the RIFF size is beyond the end of the file)";
        return false;
    }

    bool haveFormat = false;
    WavInfo out;
    int blockAlign = 0;
    uint64_t at = 12;
    // A chunk header takes 8 bytes; a shorter remainder ends the walk. As riffEnd lies within the
    // file, the header reads stay in bounds.
    while (at + 8 <= riffEnd) {
        const size_t head = static_cast<size_t>(at);
        const uint64_t size = U32(bytes, head + 4);
        const uint64_t body = at + 8;
        if (body + size > riffEnd) {
            *error = "truncated WAV file (a chunk runs past the end)";
            return false;
        }
        if (Tag(bytes, head, "fmt ")) {
            if (haveFormat) {
                *error = "WAV file has two \"fmt \" chunks";
                return false;
            }
            // The last field read below sits at offsets 14 and 15, so 16 bytes are needed.
            if (size < 16) {
                *error = "truncated WAV \"fmt \" chunk";
                return false;
            }
            const size_t f = static_cast<size_t>(body);
            int tag = U16(bytes, f);
            // Extensible files name the real format in the first two bytes of the sub-format.
            if (tag == kFormatExtensible) {
                if (size < 40) {
                    *error = "truncated WAV \"fmt \" chunk (extensible format)";
                    return false;
                }
                tag = U16(bytes, f + 24);
            }
            out.channels = U16(bytes, f + 2);
            const uint32_t rate = U32(bytes, f + 4);
            blockAlign = U16(bytes, f + 12);
            out.bitsPerSample = U16(bytes, f + 14);
            if (tag != kFormatPcm && tag != kFormatFloat) {
                *error = "unsupported WAV encoding " + std::to_string(tag) + " (PCM or float only)";
                return false;
            }
            const bool bitsOk = tag == kFormatPcm ? (out.bitsPerSample == 8 || out.bitsPerSample == 16 ||
                                                     out.bitsPerSample == 24 || out.bitsPerSample == 32)
                                                  : (out.bitsPerSample == 32 || out.bitsPerSample == 64);
            if (!bitsOk) {
                *error = "unsupported WAV sample size of " + std::to_string(out.bitsPerSample) + " bits";
                return false;
            }
            if (out.channels < 1 || out.channels > kMaxChannels) {
                *error = "WAV channel count " + std::to_string(out.channels) + " is not within 1.." +
                         std::to_string(kMaxChannels);
                return false;
            }
            // Checked while still unsigned, as a rate above INT_MAX would not survive the
            // conversion to int.
            if (rate < 1 || rate > static_cast<uint32_t>(kMaxFrequency)) {
                *error =
                    "WAV sample rate " + std::to_string(rate) + " is not within 1.." + std::to_string(kMaxFrequency);
                return false;
            }
            out.frequency = static_cast<int>(rate);
            // Stereo at 16 bits needs 2 * 16 / 8 = 4 bytes per frame. With the channel and bit
            // checks above, this also ensures that blockAlign is not zero when the "data" branch
            // divides by it.
            if (blockAlign != out.channels * out.bitsPerSample / 8) {
                *error = "WAV block size " + std::to_string(blockAlign) + " does not match " +
                         std::to_string(out.channels) + " channels of " + std::to_string(out.bitsPerSample) + " bits";
                return false;
            }
            haveFormat = true;
        } else if (Tag(bytes, head, "data")) {
            if (!haveFormat) {
                *error = "WAV \"data\" chunk comes before the \"fmt \" chunk";
                return false;
            }
            // A partial frame at the end is dropped: 10 bytes in blocks of 4 give 2 frames.
            const uint64_t frames = size / static_cast<uint64_t>(blockAlign);
            if (frames > static_cast<uint64_t>(INT_MAX)) {
                *error = "WAV file holds too many samples";
                return false;
            }
            out.samples = static_cast<int>(frames);
            *info = out;
            return true;
        }
        // A 5-byte chunk advances `at` by 8 + 5 + 1 = 14. If the last pad byte is absent, `at`
        // ends one past riffEnd and the loop stops.
        at = body + size + (size & 1);  // chunks are padded to an even size
    }
    *error = haveFormat ? "WAV file has no \"data\" chunk" : "WAV file has no \"fmt \" chunk";
    return false;
}

// The bundle goes unused, since a WAV file refers to no other asset.
std::unique_ptr<Asset> AudioClip::FromBundleEntry(AssetBundle& bundle, std::string_view assetName, const Bytes& bytes,
                                                  std::string* error) {
    return FromWav(std::string(assetName), bytes, error);
}

}  // namespace kelm::engine
