/*
 * Builds WAV files byte by byte and checks what AudioClip makes of them: the timing in good
 * headers, the reason given for bad ones, clips loaded from a bundle and decoded samples. Wav
 * describes a file through a few settings whose defaults give one second of 16-bit stereo PCM, so
 * a case states only what differs. The bytes from Build() go straight to ParseWav or are stored as
 * a bundle entry first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/assets/AssetFactories.h"
#include "engine/assets/AudioClip.h"
#include "engine/content/AssetBundle.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestAudio.h"
#include "support/TestImages.h"

using namespace kelm::engine;
using kelm::test::LogCapture;

namespace {

// WAV numbers are little-endian, so the low byte goes first: 0x1234 is stored as 34 12.
void Put16(Bytes& b, uint16_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); }
void Put32(Bytes& b, uint32_t v) {
    b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}
// Takes exactly four characters, which is why the format tag is written "fmt " with a trailing
// space.
void Tag(Bytes& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
}

struct Wav {
    // The encoding number in the header: 1 is integer PCM and 3 is float.
    uint16_t format = 1;
    uint16_t channels = 2;
    uint32_t rate = 44100;
    uint16_t bits = 16;
    // Added to the correct block size, to make the header contradict itself.
    int blockAlignDelta = 0;
    // Does not follow the other settings: a case that changes the rate or sample size has to set
    // this too if it wants a certain length.
    uint32_t dataBytes = 44100 * 4;  // one second
    // The fmt chunk is cut or zero-filled to this size: 14 loses the sample size field, 18 adds
    // two zero bytes. Not used when extensible is set.
    uint32_t fmtSize = 16;
    bool dataFirst = false;
    bool listChunk = false;  // an odd-sized chunk before "fmt ", padded
    bool extensible = false;

    Bytes Build() const {
        Bytes fmt;
        // 0xFFFE announces the extensible layout; the real encoding number then moves into the
        // sub-format further on.
        Put16(fmt, extensible ? 0xFFFE : format);
        Put16(fmt, channels);
        Put32(fmt, rate);
        // Bytes per second: 44100 * 2 * 16 / 8 = 176400 with the defaults. The block size after it
        // is 2 * 16 / 8 = 4.
        Put32(fmt, rate * channels * bits / 8);
        Put16(fmt, static_cast<uint16_t>(channels * bits / 8 + blockAlignDelta));
        Put16(fmt, bits);
        if (extensible) {
            // Size of the extension that follows: 2 bytes of valid bits, 4 of channel mask and 16
            // of GUID.
            Put16(fmt, 22);
            Put16(fmt, bits);
            Put32(fmt, 3);
            Put16(fmt, format);  // sub-format GUID, first two bytes
            // The remainder of the GUID stays zero, so a parser that accepts this file goes by the
            // first two bytes alone.
            fmt.insert(fmt.end(), 14, 0);
        }
        fmt.resize(extensible ? 40 : fmtSize);

        Bytes body;
        Tag(body, "WAVE");
        auto chunk = [&](const char* tag, const Bytes& data, size_t declared) {
            Tag(body, tag);
            Put32(body, static_cast<uint32_t>(declared));
            body.insert(body.end(), data.begin(), data.end());
            // Chunks start at even offsets. The pad byte is not part of the declared size: the
            // LIST chunk declares 5 bytes and takes up 6.
            if (data.size() & 1) body.push_back(0);
        };
        if (listChunk) chunk("LIST", Bytes(5, 'x'), 5);
        Bytes data(dataBytes, 0);
        if (dataFirst) chunk("data", data, data.size());
        chunk("fmt ", fmt, fmt.size());
        if (!dataFirst) chunk("data", data, data.size());

        Bytes out;
        Tag(out, "RIFF");
        // The RIFF size leaves out its own tag and size field, so it is the file length minus 8:
        // 176436 for the default file of 176444 bytes.
        Put32(out, static_cast<uint32_t>(body.size()));
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
};

}  // namespace

TEST(AssetsAudioClip, GoodHeadersGiveTheirTiming) {
    // samples counts frames, not single values: 144000 bytes of 24-bit stereo at 6 bytes a frame
    // give 24000. An incomplete last frame is dropped, so 43 bytes at 4 a frame give 10.
    const struct {
        const char* what;
        Wav wav;
        int channels, frequency, samples, bits;
    } cases[] = {
        {"16-bit stereo", Wav{}, 2, 44100, 44100, 16},
        {"8-bit mono", Wav{.channels = 1, .rate = 8000, .bits = 8, .dataBytes = 4000}, 1, 8000, 4000, 8},
        {"24-bit", Wav{.rate = 48000, .bits = 24, .dataBytes = 48000 * 6 / 2}, 2, 48000, 24000, 24},
        {"float", Wav{.format = 3, .channels = 1, .rate = 22050, .bits = 32, .dataBytes = 22050 * 4}, 1, 22050, 22050,
         32},
        {"extensible PCM", Wav{.extensible = true}, 2, 44100, 44100, 16},
        {"long fmt chunk and a padded chunk first", Wav{.fmtSize = 18, .listChunk = true}, 2, 44100, 44100, 16},
        {"no samples", Wav{.dataBytes = 0}, 2, 44100, 0, 16},
        {"partial last frame", Wav{.dataBytes = 4 * 10 + 3}, 2, 44100, 10, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AudioClip::WavInfo info;
        std::string error;
        ASSERT_TRUE(AudioClip::ParseWav(c.wav.Build(), &info, &error)) << error;
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_EQ(info.frequency, c.frequency);
        EXPECT_EQ(info.samples, c.samples);
        EXPECT_EQ(info.bitsPerSample, c.bits);
    }
}

TEST(AssetsAudioClip, BadHeadersAreRefused) {
    Bytes good = Wav{}.Build();
    Bytes riffTooLong = good;
    // Byte 4 is the low byte of the RIFF size, so the header now promises one byte more than the
    // file has.
    riffTooLong[4] += 1;
    Bytes wrongMagic = good;
    // The form type stands at offset 8, after the RIFF tag and size.
    std::memcpy(wrongMagic.data() + 8, "AVI ", 4);
    Bytes dataTooLong = good;  // the data chunk size claims a byte more than there is
    // The data size is the four bytes just before the samples. The RIFF size stays right, so this
    // file passes the check on the whole length and fails at the chunk.
    dataTooLong[dataTooLong.size() - Wav{}.dataBytes - 4] += 1;

    const struct {
        const char* what;
        Bytes bytes;
        const char* why;
    } cases[] = {
        {"empty", {}, "truncated WAV header"},
        {"RIFF only", Bytes(good.begin(), good.begin() + 8), "truncated WAV header"},
        {"cut in the fmt chunk", Bytes(good.begin(), good.begin() + 30), "truncated WAV file"},
        {"cut in the data", Bytes(good.begin(), good.end() - 1), "truncated WAV file"},
        {"RIFF size past the end", riffTooLong, "truncated WAV file"},
        {"data size past the end", dataTooLong, "a chunk runs past the end"},
        {"not WAVE", wrongMagic, "not a RIFF WAVE file"},
        {"short fmt", Wav{.fmtSize = 14}.Build(), "truncated WAV \"fmt \" chunk"},
        {"data before fmt", Wav{.dataFirst = true}.Build(), "comes before"},
        {"ADPCM", Wav{.format = 2}.Build(), "unsupported WAV encoding 2"},
        {"12-bit", Wav{.bits = 12}.Build(), "unsupported WAV sample size"},
        {"64-bit PCM", Wav{.bits = 64}.Build(), "unsupported WAV sample size"},
        {"no channels", Wav{.channels = 0}.Build(), "channel count 0"},
        {"too many channels", Wav{.channels = 33}.Build(), "channel count 33"},
        {"zero rate", Wav{.rate = 0}.Build(), "sample rate 0"},
        {"huge rate", Wav{.rate = 5000000}.Build(), "sample rate 5000000"},
        {"block size mismatch", Wav{.blockAlignDelta = 2}.Build(), "block size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AudioClip::WavInfo info;
        std::string error;
        EXPECT_FALSE(AudioClip::ParseWav(c.bytes, &info, &error));
        // Only a part of the message is compared, so its wording around that part may change.
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

TEST(AssetsAudioClip, ClipEntriesAndClipsMadeInCode) {
    RegisterAssetKinds();
    kelm::test::TempDir dir;
    const std::string path = dir / "sfx.bundle";
    Bytes bad = Wav{}.Build();
    // Keeps the complete fmt chunk and the "data" tag, and ends before the data size.
    bad.resize(40);
    ASSERT_TRUE(WriteBundleFile(
        path, "sfx", {},
        {{"clip/coin", Wav{.channels = 1, .rate = 8000, .dataBytes = 8000}.Build()}, {"clip/cut", bad}}));
    AssetBundle* b = AssetBundle::LoadFromFile(path);
    ASSERT_NE(b, nullptr);
    auto* coin = b->LoadAsset<AudioClip>(AssetKind::Clip, "coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->name(), "coin");
    // 8000 bytes of 16-bit mono are 4000 frames, which at 8000 Hz last half a second.
    EXPECT_EQ(coin->samples(), 4000);
    EXPECT_FLOAT_EQ(coin->length(), 0.5f);
    {
        LogCapture cap;
        // A broken entry does not keep the bundle from loading; it shows when the clip is asked
        // for, as null and a warning naming the entry.
        EXPECT_EQ(b->LoadAsset(AssetKind::Clip, "cut"), nullptr);
        EXPECT_EQ(cap.Count(LogLevel::Warning, "clip/cut"), 1u);
    }
    AssetBundle::UnloadAllAssetBundles(true);

    // The length is given in frames per channel: 22050 / 44100 is 0.5 s, whatever the channel
    // count.
    auto made = AudioClip::Create("beep", 22050, 2, 44100);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->channels(), 2);
    EXPECT_FLOAT_EQ(made->length(), 0.5f);
    LogCapture cap;
    // Zero frames, zero channels and a zero rate are each refused with an error of their own.
    EXPECT_EQ(AudioClip::Create("x", 0, 1, 44100), nullptr);
    EXPECT_EQ(AudioClip::Create("x", 10, 0, 44100), nullptr);
    EXPECT_EQ(AudioClip::Create("x", 10, 1, 0), nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Error, "AudioClip.Create"), 3u);
}

TEST(AssetsAudioClip, SamplesAreDecoded) {
    std::string error;
    // Stereo 16-bit PCM: both channels carry the tone.
    auto clip = AudioClip::FromWav("tone", kelm::test::SineWav(1000.0, 0.01, 8000, 2, 0.5), &error);
    ASSERT_NE(clip, nullptr) << error;
    // 0.01 s at 8000 Hz is 80 frames, and two channels make 160 values, stored with left and right
    // alternating.
    ASSERT_EQ(clip->data().size(), 160u);
    for (int f = 0; f < 80; ++f) {
        const float want = static_cast<float>(0.5 * std::sin(2.0 * 3.14159265358979 * 1000.0 * f / 8000.0));
        // The tolerance leaves room for rounding to 16 bits, whose steps are about 0.00003.
        EXPECT_NEAR(clip->data()[2 * f], want, 1e-3f) << f;
        EXPECT_FLOAT_EQ(clip->data()[2 * f + 1], clip->data()[2 * f]);
    }
    EXPECT_EQ(AudioClip::FromWav("bad", Bytes{1, 2, 3}, &error), nullptr);
    EXPECT_NE(error.find("RIFF"), std::string::npos) << error;
    // Made in code: silent samples of the asked size.
    auto made = AudioClip::Create("beep", 100, 2, 44100);
    ASSERT_NE(made, nullptr);
    // 100 frames of two channels make 200 values.
    EXPECT_EQ(made->data(), std::vector<float>(200, 0.0f));
}
