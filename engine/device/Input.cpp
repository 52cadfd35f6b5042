/*
 * Turns injected events into a frame snapshot that the queries read. The Inject methods check
 * their input and queue it under a mutex; BeginFrame takes the queue, clears what lasts one frame
 * and applies the events in order. A key changes at most once per frame, and a finger's begin and
 * end never share one, so a quick tap is still seen going down and then up. Events that must wait
 * are carried to the next frame. The snapshot has no lock, so BeginFrame, the queries and Reset
 * belong on one thread.
 */
#include "engine/device/Input.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <mutex>

#include "engine/log/Log.h"

namespace kelm::engine {

namespace {

// Keys and mouse buttons share one table; button b lives at Mouse0 + b.
constexpr int kKeySlots = 512;
constexpr int kMouse0 = static_cast<int>(KeyCode::Mouse0);

// One flat record for the four kinds. Touch uses id, phase and value; Key uses id and down; the
// other two use only value.
struct Event {
    enum class Kind { Touch, Key, MousePosition, Scroll } kind;
    int id = 0;  // finger id or key slot
    TouchPhase phase = TouchPhase::Began;
    bool down = false;
    glm::vec2 value{0.0f};
};

struct State {
    std::mutex pendingMutex;
    std::vector<Event> pending;  // guarded by pendingMutex

    // Frame snapshot, main thread only.
    std::vector<Event> carried;  // events held back to keep one change per frame
    // held lasts until a release; down and up mark changes of the current frame only.
    std::bitset<kKeySlots> held, down, up;
    // An ended touch stays listed until the next BeginFrame, so its last phase can be read.
    std::vector<Touch> touches;
    std::vector<int> ignoredFingers;  // extra fingers while multi-touch is off
    glm::vec2 mouse{0.0f};
    glm::vec2 scroll{0.0f};
    bool touchSupported = true;
    bool multiTouchEnabled = true;
};

State& S() {
    static State state;
    return state;
}

void Queue(const Event& e) {
    State& s = S();
    std::lock_guard lock(s.pendingMutex);
    s.pending.push_back(e);
}

bool IsEnd(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

bool Contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// Slot of a queried key, or -1. None is a valid "no key" and just reads false.
int QuerySlot(KeyCode key, const char* what) {
    const int k = static_cast<int>(key);
    if (k == 0) return -1;
    if (k < 0 || k >= kKeySlots) {
        Log::ErrorF("Input.{0}: key code {1} is out of range", what, k);
        return -1;
    }
    return k;
}

// The callers test for -1 before they index the bitsets, which have no bounds check of their own.
int ButtonSlot(int button, const char* what) {
    if (button < 0 || button >= Input::kMouseButtonCount) {
        Log::ErrorF("Input.{0}: mouse button {1} is out of range (0..{2})", what, button, Input::kMouseButtonCount - 1);
        return -1;
    }
    return kMouse0 + button;
}

// Returns false when the event must wait for the next frame.
bool ApplyTouch(State& s, const Event& e) {
    const int id = e.id;
    // Drops the finger's whole stroke, its end included, after which the id can be used again.
    // True means the event is dealt with, not that it changed a touch.
    if (Contains(s.ignoredFingers, id)) {
        if (IsEnd(e.phase)) s.ignoredFingers.erase(std::find(s.ignoredFingers.begin(), s.ignoredFingers.end(), id));
        return true;
    }
    auto it = std::find_if(s.touches.begin(), s.touches.end(), [id](const Touch& t) { return t.fingerId == id; });
    // Points into s.touches, so it would dangle after a push_back; the branch below appends only
    // when it is null.
    Touch* t = it == s.touches.end() ? nullptr : &*it;

    switch (e.phase) {
        case TouchPhase::Began:
            if (t) {
                // Began or ended already this frame: the new touch starts next frame.
                if (t->phase == TouchPhase::Began || IsEnd(t->phase)) return false;
                Log::WarningF("Input: finger {0} began again without ending; restarting it", id);
                *t = Touch{id, e.value, glm::vec2(0.0f), TouchPhase::Began, 1};
                return true;
            }
            // Fingers that ended this frame do not count, so a new finger may begin in the frame
            // the last one lifts.
            if (!s.multiTouchEnabled &&
                std::any_of(s.touches.begin(), s.touches.end(), [](const Touch& x) { return !IsEnd(x.phase); })) {
                s.ignoredFingers.push_back(id);
                return true;
            }
            s.touches.push_back(Touch{id, e.value, glm::vec2(0.0f), TouchPhase::Began, 1});
            return true;

        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (!t) {
                Log::WarningF("Input: touch update for finger {0}, which is not down; ignored", id);
                return true;
            }
            // The finger has already ended this frame. Next frame that touch is gone, and without
            // a new begin the update is reported and dropped.
            if (IsEnd(t->phase)) return false;
            // Stationary only says the finger is still down; it never moves the touch.
            if (e.phase == TouchPhase::Moved) {
                // A touch that began this frame keeps its Began phase and zero delta and only
                // takes the new position. Otherwise moves add up: from x 10 to 13 and then 15
                // gives a delta of 3 + 2 = 5.
                if (t->phase != TouchPhase::Began) {
                    t->deltaPosition += e.value - t->position;
                    t->phase = TouchPhase::Moved;
                }
                t->position = e.value;
            }
            return true;

        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (!t) {
                Log::WarningF("Input: touch end for finger {0}, which is not down; ignored", id);
                return true;
            }
            // Let a touch that began this frame be seen as Began first.
            if (t->phase == TouchPhase::Began || IsEnd(t->phase)) return false;
            // The end brings a position too, so the last stretch of movement is counted in the
            // delta.
            t->deltaPosition += e.value - t->position;
            t->position = e.value;
            t->phase = e.phase;
            return true;
    }
    // Returns true so that a bad phase is dropped instead of being carried from frame to frame.
    Log::ErrorF("Input: touch phase {0} is not valid; ignored", static_cast<int>(e.phase));
    return true;
}

constexpr std::array kPhaseNames = {
    TouchPhaseName{"Began", TouchPhase::Began},           TouchPhaseName{"Moved", TouchPhase::Moved},
    TouchPhaseName{"Stationary", TouchPhase::Stationary}, TouchPhaseName{"Ended", TouchPhase::Ended},
    TouchPhaseName{"Canceled", TouchPhase::Canceled},
};

}  // namespace

// The span views a constant table with static lifetime, so callers may keep it.
std::span<const TouchPhaseName> TouchPhaseNames() { return kPhaseNames; }

std::optional<TouchPhase> TouchPhaseNamed(std::string_view name) {
    for (const TouchPhaseName& p : kPhaseNames)
        if (p.name == name) return p.phase;
    return std::nullopt;
}

void Input::InjectTouch(int fingerId, TouchPhase phase, glm::vec2 position) {
    // Takes Canceled as the highest phase value; a phase added beyond it would be refused here.
    if (static_cast<int>(phase) < 0 || static_cast<int>(phase) > static_cast<int>(TouchPhase::Canceled)) {
        Log::ErrorF("Input.InjectTouch: phase {0} is not valid; ignored", static_cast<int>(phase));
        return;
    }
    Queue(Event{Event::Kind::Touch, fingerId, phase, false, position});
}

void Input::InjectMouseButton(int button, bool down) {
    const int slot = ButtonSlot(button, "InjectMouseButton");
    if (slot < 0) return;
    Queue(Event{Event::Kind::Key, slot, TouchPhase::Began, down, {}});
}

void Input::InjectMousePosition(glm::vec2 position) {
    Queue(Event{Event::Kind::MousePosition, 0, TouchPhase::Began, false, position});
}

void Input::InjectScroll(glm::vec2 delta) { Queue(Event{Event::Kind::Scroll, 0, TouchPhase::Began, false, delta}); }

void Input::InjectKey(KeyCode key, bool down) {
    const int k = static_cast<int>(key);
    // Slot 0 is never read by the key queries, yet it would still count in anyKey.
    if (k == 0) {
        Log::Warning("Input.InjectKey: KeyCode.None ignored");
        return;
    }
    if (k < 0 || k >= kKeySlots) {
        Log::ErrorF("Input.InjectKey: key code {0} is out of range; ignored", k);
        return;
    }
    Queue(Event{Event::Kind::Key, k, TouchPhase::Began, down, {}});
}

void Input::BeginFrame() {
    State& s = S();
    std::vector<Event> events;
    // Carried events are older than the pending ones, so they go first. The swap also leaves
    // carried empty, ready for this frame's leftovers.
    events.swap(s.carried);
    {
        // Held only while copying, so injecting threads do not wait for the events to be applied.
        std::lock_guard lock(s.pendingMutex);
        events.insert(events.end(), s.pending.begin(), s.pending.end());
        s.pending.clear();
    }

    s.down.reset();
    s.up.reset();
    s.scroll = glm::vec2(0.0f);
    // Must come before the new events: removing an ended touch is what lets the same finger id
    // begin again.
    std::erase_if(s.touches, [](const Touch& t) { return IsEnd(t.phase); });
    // A finger with no event this frame reads as Stationary with no delta; moves below change
    // that.
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
    }

    // Once an event of a key or finger is held back, the later ones follow it so order is kept.
    std::bitset<kKeySlots> changedKeys, blockedKeys;
    std::vector<int> blockedFingers;
    for (const Event& e : events) {
        switch (e.kind) {
            case Event::Kind::Key:
                // Press, release, press of one key in a single batch takes three frames: the first
                // press applies, the release waits and blocks the second press behind it, and each
                // then gets its own frame.
                if (blockedKeys[e.id] || (changedKeys[e.id] && s.held[e.id] != e.down)) {
                    blockedKeys[e.id] = true;
                    s.carried.push_back(e);
                } else if (s.held[e.id] != e.down) {
                    // An event that repeats the held state, such as a second press without a
                    // release, is dropped and does not raise down again.
                    s.held[e.id] = e.down;
                    (e.down ? s.down : s.up)[e.id] = true;
                    changedKeys[e.id] = true;
                }
                break;
            // Position and scroll are never carried: the last position wins, and scroll deltas add
            // up within the frame.
            case Event::Kind::MousePosition:
                s.mouse = e.value;
                break;
            case Event::Kind::Scroll:
                s.scroll += e.value;
                break;
            case Event::Kind::Touch:
                // A blocked finger must skip ApplyTouch, or a later event would overtake the one
                // waiting. Began, Moved and Ended in one batch show as Began at the moved
                // position, then as Ended a frame later.
                if (Contains(blockedFingers, e.id) || !ApplyTouch(s, e)) {
                    if (!Contains(blockedFingers, e.id)) blockedFingers.push_back(e.id);
                    s.carried.push_back(e);
                }
                break;
        }
    }
}

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

// A bad index is logged and gives a default Touch, so callers should stay below touchCount.
Touch Input::GetTouch(int index) {
    const auto& touches = S().touches;
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        Log::ErrorF("Input.GetTouch: index {0} is out of range (touchCount {1})", index, touches.size());
        return Touch{};
    }
    return touches[static_cast<size_t>(index)];
}

// Refers to the live list, which the next BeginFrame changes.
const std::vector<Touch>& Input::touches() { return S().touches; }

bool Input::GetMouseButtonDown(int button) {
    const int slot = ButtonSlot(button, "GetMouseButtonDown");
    return slot >= 0 && S().down[slot];
}
bool Input::GetMouseButton(int button) {
    const int slot = ButtonSlot(button, "GetMouseButton");
    return slot >= 0 && S().held[slot];
}
bool Input::GetMouseButtonUp(int button) {
    const int slot = ButtonSlot(button, "GetMouseButtonUp");
    return slot >= 0 && S().up[slot];
}
glm::vec3 Input::mousePosition() { return glm::vec3(S().mouse, 0.0f); }
glm::vec2 Input::mouseScrollDelta() { return S().scroll; }

// The wheel is the one axis known here; any other name is logged and reads 0.
float Input::GetAxis(std::string_view axisName) {
    if (axisName == "Mouse ScrollWheel") return S().scroll.y * kScrollWheelPerNotch;
    Log::ErrorF("Input.GetAxis: no axis named '{0}'", axisName);
    return 0.0f;
}

bool Input::GetKeyDown(KeyCode key) {
    const int slot = QuerySlot(key, "GetKeyDown");
    return slot >= 0 && S().down[slot];
}
bool Input::GetKey(KeyCode key) {
    const int slot = QuerySlot(key, "GetKey");
    return slot >= 0 && S().held[slot];
}
bool Input::GetKeyUp(KeyCode key) {
    const int slot = QuerySlot(key, "GetKeyUp");
    return slot >= 0 && S().up[slot];
}
// Mouse buttons count as well, since they share the key table.
bool Input::anyKey() { return S().held.any(); }
bool Input::anyKeyDown() { return S().down.any(); }

bool Input::touchSupported() { return S().touchSupported; }
// Only a stored flag: injected touches are handled the same whatever its value.
void Input::set_touchSupported(bool value) { S().touchSupported = value; }
bool Input::multiTouchEnabled() { return S().multiTouchEnabled; }
// Consulted when a finger begins. Fingers already down stay down, and ignored ones stay ignored
// until they end.
void Input::set_multiTouchEnabled(bool value) { S().multiTouchEnabled = value; }

// Drops queued and carried events and releases everything silently: no up flag or Ended phase is
// shown for what was held.
void Input::Reset() {
    State& s = S();
    {
        std::lock_guard lock(s.pendingMutex);
        s.pending.clear();
    }
    s.carried.clear();
    s.held.reset();
    s.down.reset();
    s.up.reset();
    s.touches.clear();
    s.ignoredFingers.clear();
    s.mouse = glm::vec2(0.0f);
    s.scroll = glm::vec2(0.0f);
    s.touchSupported = true;
    s.multiTouchEnabled = true;
}

}  // namespace kelm::engine
