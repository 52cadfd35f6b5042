#pragma once
// The event-based audio middleware the host stands in for: banks loaded from bytes,
// event instances by event path, global parameters, and a listener component.
//
// An event path is valid only while a loaded bank lists it. Loading a bank reads its
// events but not their sample data (the clips the events play); sample data loads on the
// next frame, or at once in WaitForSampleLoading, or when an instance of the event starts.
// Instances advance with the frames' unscaled time in the render phase: a started
// instance is Starting, then Playing; one whose event has a length stops when it has played
// that long; endless ones play until stopped. An event that names a clip plays it through
// engine audio, looped when the event is endless.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/ByteStream.h"

namespace kelm::engine {

enum class EventResult {
    Ok,
    BankInvalid,
    BankNotLoaded,
    EventNotFound,
    InvalidHandle,
    ParameterNotFound,
    LabelNotFound
};
const char* EventResultName(EventResult result);

// Only Stopped (2) has a fixed value that callers rely on.
enum class PlaybackState { Playing = 0, Starting = 1, Stopped = 2 };

// A handle to an instance; invalid once released and stopped, or when its bank goes.
class EventInstance {
public:
    EventInstance() = default;
    explicit EventInstance(uint32_t id) : id_(id) {}
    uint32_t id() const { return id_; }

    bool isValid() const;
    EventResult start();
    // Stops at once, with no fade-out.
    EventResult stop();
    // Destroyed once stopped (at once when it is).
    EventResult release();
    EventResult setVolume(float volume);
    float volume() const;
    EventResult setPaused(bool paused);
    bool paused() const;
    // Stopped for an invalid handle.
    PlaybackState playbackState() const;

    bool operator==(const EventInstance&) const = default;

private:
    uint32_t id_ = 0;
};

class EventSystem {
public:
    // Reads the bank in `bytes`; a bank of a name already loaded is accepted as it is.
    // BankInvalid (with a warning naming the fault) for anything but a bank.
    static EventResult LoadBank(const Bytes& bytes, bool loadSampleData = false);
    // Unloads the bank named in `bytes`; its events' instances stop and become invalid.
    static EventResult UnloadBank(const Bytes& bytes);
    static bool IsBankLoaded(const std::string& name);
    // Names of the loaded banks, in load order.
    static std::vector<std::string> LoadedBanks();
    // Blocks until every bank's sample data has loaded.
    static void WaitForSampleLoading();
    static bool SampleLoadingPending();

    static bool IsEventListed(const std::string& path);
    // Invalid (no log) when no loaded bank lists the path.
    static EventInstance CreateInstance(const std::string& path);
    static size_t InstanceCount();

    // A global parameter of a loaded bank, moved toward the value at its seek speed.
    static EventResult SetParameterByName(const std::string& name, float value, bool ignoreSeekSpeed = false);
    static EventResult SetParameterByNameWithLabel(const std::string& name, const std::string& label,
                                                   bool ignoreSeekSpeed = false);
    // The value now and the one it moves toward.
    static EventResult GetParameterByName(const std::string& name, float* value, float* finalValue = nullptr);

    // One step of the frames: sample loads finish, instances and parameters advance.
    static void Update(double seconds);
    // Unloads every bank and destroys every instance (tests, and the end of a run).
    static void Reset();
};

}  // namespace kelm::engine
