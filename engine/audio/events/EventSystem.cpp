/*
 * Runs event banks, their event instances and the global parameters on top of AudioSystem voices.
 * Loading a bank makes its events findable by path, CreateInstance gives an id for one, and
 * EventInstance methods look that id up on every call, so a handle whose instance is gone gets
 * InvalidHandle. Everything lives in one State, which AudioSystem's frame step advances through
 * Update before each mix. Time and state are kept per instance rather than read from the voice, so
 * events without a clip run their length too.
 */
#include "engine/audio/events/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

#include "engine/assets/AssetResolver.h"
#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/events/EventBank.h"
#include "engine/log/Log.h"
#include "engine/object/Ref.h"

namespace kelm::engine {

namespace {

// Shared by its bank and by the instances made from it, so samples load once for all of them.
struct Event {
    EventDescription description;
    std::string bank;
    // Set once a load was attempted, whether or not it gave a clip.
    bool samplesLoaded = false;
    Ref<AudioClip> clip;
};

struct LoadedBank {
    EventBank bank;
    std::vector<std::shared_ptr<Event>> events;
};

struct Instance {
    std::shared_ptr<Event> event;
    PlaybackState state = PlaybackState::Stopped;
    bool paused = false;
    // A released instance is destroyed when it next stops; until then its handle keeps working.
    bool released = false;
    float volume = 1.0f;
    // Seconds since start(), not counting updates spent paused; compared with the event's length.
    double elapsed = 0.0;
    // 0 until the first start() that has a clip, which creates the voice. The instance owns it and
    // Destroy gives it back.
    VoiceId voice = 0;
};

struct Parameter {
    ParameterDescription description;
    // The value now and the one it is moving to; Update brings the first to the second at
    // seekSpeed.
    float value = 0.0f;
    float target = 0.0f;
};

struct State {
    std::vector<LoadedBank> banks;  // load order
    std::unordered_map<uint32_t, Instance> instances;
    uint32_t nextInstance = 1;
    std::map<std::string, Parameter> parameters;
    int step = 0;
};

State& S() {
    static State state;
    return state;
}

// Registers Update as a frame step once, at the first bank load or instance creation; a nonzero
// step marks it as done. Reset leaves the registration in place.
void Attach() {
    if (!S().step) S().step = AudioSystem::AddFrameStep([](double dt) { EventSystem::Update(dt); });
}

void LoadSamples(Event& e) {
    if (e.samplesLoaded) return;
    // Marked before the attempt, so a clip that fails to load is warned about once and not tried
    // again on every update.
    e.samplesLoaded = true;
    if (e.description.clip.is_null()) return;
    Asset* asset = ResolveAssetReference(e.description.clip, AssetKind::Clip);
    if (auto* clip = dynamic_cast<AudioClip*>(asset))
        e.clip = Ref<AudioClip>(clip);
    else
        Log::WarningF("events: {0} of bank {1} plays without sound: its clip did not load", e.description.path, e.bank);
}

// Banks are searched in load order, so when two list the same path the one loaded earlier wins.
std::shared_ptr<Event> FindEvent(const std::string& path) {
    for (const auto& b : S().banks)
        for (const auto& e : b.events)
            if (e->description.path == path) return e;
    return nullptr;
}

// The pointer holds until that instance is destroyed; adding others to the map does not move it.
Instance* Find(uint32_t id) {
    auto it = S().instances.find(id);
    return it == S().instances.end() ? nullptr : &it->second;
}

void Destroy(uint32_t id) {
    auto it = S().instances.find(id);
    if (it == S().instances.end()) return;
    if (it->second.voice) AudioSystem::DestroyVoice(it->second.voice);
    S().instances.erase(it);
}

void StopSound(Instance& i) {
    if (i.voice) AudioSystem::Stop(i.voice);
}

float Clamped(const ParameterDescription& d, float v) { return std::clamp(v, d.min, d.max); }

EventResult SetParameter(const std::string& name, float value, bool ignoreSeekSpeed) {
    auto it = S().parameters.find(name);
    if (it == S().parameters.end()) return EventResult::ParameterNotFound;
    Parameter& p = it->second;
    // std::clamp would pass NaN through, and Update's comparisons would then never move the value
    // again, so NaN becomes the minimum.
    if (std::isnan(value)) value = p.description.min;
    p.target = Clamped(p.description, value);
    // Otherwise the value stays where it is and Update moves it towards the new target.
    if (ignoreSeekSpeed || p.description.seekSpeed <= 0.0f) p.value = p.target;
    return EventResult::Ok;
}

std::optional<EventBank> ParseBank(const Bytes& bytes) {
    std::string error;
    auto bank = EventBank::Parse(bytes, &error);
    if (!bank) Log::WarningF("events: bank refused: {0}", error);
    return bank;
}

}  // namespace

const char* EventResultName(EventResult r) {
    switch (r) {
        case EventResult::Ok:
            return "Ok";
        case EventResult::BankInvalid:
            return "BankInvalid";
        case EventResult::BankNotLoaded:
            return "BankNotLoaded";
        case EventResult::EventNotFound:
            return "EventNotFound";
        case EventResult::InvalidHandle:
            return "InvalidHandle";
        case EventResult::ParameterNotFound:
            return "ParameterNotFound";
        case EventResult::LabelNotFound:
            return "LabelNotFound";
    }
    return "?";
}

// ---- instances --------------------------------------------------------------------

bool EventInstance::isValid() const { return Find(id_) != nullptr; }

EventResult EventInstance::start() {
    Instance* i = Find(id_);
    if (!i) return EventResult::InvalidHandle;
    // Samples may not be loaded yet when start() comes before the first update after the bank's
    // load.
    LoadSamples(*i->event);
    i->state = PlaybackState::Starting;
    i->elapsed = 0.0;
    if (AudioClip* clip = i->event->clip.Get()) {
        if (!i->voice) i->voice = AudioSystem::CreateVoice();
        AudioSystem::SetClip(i->voice, clip);
        // An event without a length is endless, so its clip repeats until the instance is stopped.
        AudioSystem::SetLoop(i->voice, !i->event->description.length.has_value());
        AudioSystem::SetVolume(i->voice, i->volume);
        AudioSystem::Play(i->voice);
        // An instance paused before its start stays paused: the voice is set up and held, and
        // setPaused(false) lets it go on.
        if (i->paused) AudioSystem::Pause(i->voice);
    }
    return EventResult::Ok;
}

EventResult EventInstance::stop() {
    Instance* i = Find(id_);
    if (!i) return EventResult::InvalidHandle;
    i->state = PlaybackState::Stopped;
    StopSound(*i);
    // Destroy frees the instance that i points to, so this must come last.
    if (i->released) Destroy(id_);
    return EventResult::Ok;
}

EventResult EventInstance::release() {
    Instance* i = Find(id_);
    if (!i) return EventResult::InvalidHandle;
    i->released = true;
    // An instance that was never started is Stopped too and goes at once; a running one is left to
    // stop() or Update.
    if (i->state == PlaybackState::Stopped) Destroy(id_);
    return EventResult::Ok;
}

EventResult EventInstance::setVolume(float volume) {
    Instance* i = Find(id_);
    if (!i) return EventResult::InvalidHandle;
    i->volume = volume;
    // Without a voice the volume is just stored, and start() applies it when it makes one.
    if (i->voice) AudioSystem::SetVolume(i->voice, volume);
    return EventResult::Ok;
}

float EventInstance::volume() const {
    const Instance* i = Find(id_);
    return i ? i->volume : 0.0f;
}

EventResult EventInstance::setPaused(bool paused) {
    Instance* i = Find(id_);
    if (!i) return EventResult::InvalidHandle;
    if (i->paused == paused) return EventResult::Ok;
    i->paused = paused;
    // A stopped instance keeps the flag but its voice is left alone, since Play would make it
    // sound without start().
    if (i->voice && i->state != PlaybackState::Stopped) {
        if (paused)
            AudioSystem::Pause(i->voice);
        else if (AudioSystem::IsPaused(i->voice))
            AudioSystem::Play(i->voice);
    }
    return EventResult::Ok;
}

bool EventInstance::paused() const {
    const Instance* i = Find(id_);
    return i && i->paused;
}

PlaybackState EventInstance::playbackState() const {
    const Instance* i = Find(id_);
    return i ? i->state : PlaybackState::Stopped;
}

// ---- the system -------------------------------------------------------------------

EventResult EventSystem::LoadBank(const Bytes& bytes, bool loadSampleData) {
    Attach();
    auto bank = ParseBank(bytes);
    if (!bank) return EventResult::BankInvalid;
    State& s = S();
    // The name is known only after parsing. A second bank of a loaded name changes nothing, even
    // if its contents differ.
    if (IsBankLoaded(bank->name)) return EventResult::Ok;
    LoadedBank loaded{std::move(*bank), {}};
    for (const auto& d : loaded.bank.events) {
        auto e = std::make_shared<Event>();
        e->description = d;
        e->bank = loaded.bank.name;
        // Samples not loaded here are loaded by the next Update at the latest.
        if (loadSampleData) LoadSamples(*e);
        loaded.events.push_back(std::move(e));
    }
    // A parameter shared by several banks keeps the first definition and its current value.
    for (const auto& d : loaded.bank.parameters)
        if (!s.parameters.count(d.name)) s.parameters[d.name] = Parameter{d, d.defaultValue, d.defaultValue};
    s.banks.push_back(std::move(loaded));
    return EventResult::Ok;
}

EventResult EventSystem::UnloadBank(const Bytes& bytes) {
    // The bytes serve only to give the bank's name; what is removed is the loaded bank of that
    // name.
    auto bank = ParseBank(bytes);
    if (!bank) return EventResult::BankInvalid;
    State& s = S();
    auto it =
        std::find_if(s.banks.begin(), s.banks.end(), [&](const LoadedBank& b) { return b.bank.name == bank->name; });
    if (it == s.banks.end()) return EventResult::BankNotLoaded;
    // Ids are gathered first because Destroy erases from the map this loop walks.
    std::vector<uint32_t> gone;
    for (const auto& [id, i] : s.instances)
        if (i.event->bank == bank->name) gone.push_back(id);
    for (uint32_t id : gone) Destroy(id);
    // Copied because erasing the bank frees the list, which is still needed to decide which
    // parameters go.
    const std::vector<ParameterDescription> parameters = it->bank.parameters;
    s.banks.erase(it);
    for (const auto& p : parameters) {
        // A parameter that another loaded bank also defines survives with its value.
        bool still = false;
        for (const auto& b : s.banks)
            for (const auto& q : b.bank.parameters) still = still || q.name == p.name;
        if (!still) s.parameters.erase(p.name);
    }
    return EventResult::Ok;
}

bool EventSystem::IsBankLoaded(const std::string& name) {
    for (const auto& b : S().banks)
        if (b.bank.name == name) return true;
    return false;
}

std::vector<std::string> EventSystem::LoadedBanks() {
    std::vector<std::string> out;
    for (const auto& b : S().banks) out.push_back(b.bank.name);
    return out;
}

void EventSystem::WaitForSampleLoading() {
    for (auto& b : S().banks)
        for (auto& e : b.events) LoadSamples(*e);
}

bool EventSystem::SampleLoadingPending() {
    for (const auto& b : S().banks)
        for (const auto& e : b.events)
            if (!e->samplesLoaded) return true;
    return false;
}

bool EventSystem::IsEventListed(const std::string& path) { return FindEvent(path) != nullptr; }

EventInstance EventSystem::CreateInstance(const std::string& path) {
    Attach();
    auto event = FindEvent(path);
    if (!event) return EventInstance();
    State& s = S();
    uint32_t id = s.nextInstance++;
    // When the counter wraps round, 0 is skipped and numbering goes on from 1.
    if (s.nextInstance == 0) s.nextInstance = 1;
    s.instances.emplace(id, Instance{std::move(event)});
    return EventInstance(id);
}

size_t EventSystem::InstanceCount() { return S().instances.size(); }

EventResult EventSystem::SetParameterByName(const std::string& name, float value, bool ignoreSeekSpeed) {
    return SetParameter(name, value, ignoreSeekSpeed);
}

EventResult EventSystem::SetParameterByNameWithLabel(const std::string& name, const std::string& label,
                                                     bool ignoreSeekSpeed) {
    auto it = S().parameters.find(name);
    if (it == S().parameters.end()) return EventResult::ParameterNotFound;
    const auto& labels = it->second.description.labels;
    auto at = std::find(labels.begin(), labels.end(), label);
    if (at == labels.end()) return EventResult::LabelNotFound;
    // The label's position is its value: with ["Outer", "Inner"], "Inner" sets 1.
    return SetParameter(name, static_cast<float>(at - labels.begin()), ignoreSeekSpeed);
}

// Gives the value reached so far and the target it is heading for; they differ while a seek is
// under way. Either pointer may be null.
EventResult EventSystem::GetParameterByName(const std::string& name, float* value, float* finalValue) {
    auto it = S().parameters.find(name);
    if (it == S().parameters.end()) return EventResult::ParameterNotFound;
    if (value) *value = it->second.value;
    if (finalValue) *finalValue = it->second.target;
    return EventResult::Ok;
}

void EventSystem::Update(double seconds) {
    State& s = S();
    WaitForSampleLoading();
    for (auto& [name, p] : s.parameters) {
        // The step is cut off at the target, so a seek never overshoots. At seekSpeed 2 an update
        // of 0.25 seconds moves 0.5, taking 0 to 1 in two updates.
        const float step = static_cast<float>(p.description.seekSpeed * seconds);
        if (p.value < p.target)
            p.value = std::min(p.target, p.value + step);
        else if (p.value > p.target)
            p.value = std::max(p.target, p.value - step);
    }
    std::vector<uint32_t> ended;
    for (auto& [id, i] : s.instances) {
        // A paused instance gains no time, and one paused since its start stays Starting.
        if (i.state == PlaybackState::Stopped || i.paused) continue;
        i.state = PlaybackState::Playing;
        i.elapsed += seconds;
        // With a length of 0.2 and updates of 0.15 seconds, the first leaves the instance playing
        // at 0.15 and the second ends it at 0.30.
        if (i.event->description.length && i.elapsed >= *i.event->description.length) {
            i.state = PlaybackState::Stopped;
            StopSound(i);
            // Destroyed after the loop, since erasing here would invalidate the iterator.
            // Unreleased instances stay and can be started again.
            if (i.released) ended.push_back(id);
        }
    }
    for (uint32_t id : ended) Destroy(id);
}

// Instances go through Destroy so that their voices are given back. The id counter is not rewound,
// so ids handed out earlier are not reused straight away.
void EventSystem::Reset() {
    State& s = S();
    std::vector<uint32_t> all;
    for (const auto& [id, i] : s.instances) all.push_back(id);
    for (uint32_t id : all) Destroy(id);
    s.banks.clear();
    s.parameters.clear();
}

}  // namespace kelm::engine
