/*
 * Reads a text script of timed events into a list and feeds that list to Input as a clock
 * advances. Load hands a file's text to Parse, which splits each line into fields and lets
 * ReadArgs fill one Event from them. The first bad line ends parsing, so a caller gets a complete
 * replay or nothing. InjectDue then walks the list with a cursor that moves forward only. Input
 * queues what it is given, so events have to be injected before a frame's BeginFrame to show in
 * that frame.
 */
#include "engine/device/InputReplay.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/log/Log.h"

namespace kelm::engine {

namespace {

// Frame times are sums of steps, so an event due exactly on a frame may read a hair later.
constexpr double kTimeSlack = 1e-9;

// Runs of blanks count as one separator: "0.5 tap  10 20" gives four fields. The fields are views
// into line, so they last only as long as the text behind it.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // Trailing blanks bring i to the end with start equal to it; the check keeps that from
        // adding an empty field.
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// The whole text has to be used up, so "1.5x" fails although out already holds 1.5. from_chars
// also accepts "inf" and "nan", which isfinite turns away.
bool Number(std::string_view text, double& out) {
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size() && std::isfinite(out);
}

// "3.5" fails because reading stops at the point, and a value too large for int fails through ec.
bool WholeNumber(std::string_view text, int& out) {
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

// Reads one line's arguments into e; returns why not, or empty.
std::string ReadArgs(InputReplay::Event& e, std::string_view kind, const std::vector<std::string_view>& args) {
    using Kind = InputReplay::Kind;
    // Reads args[at] and args[at + 1] without a bounds check, so each kind checks its argument
    // count before calling this.
    auto point = [&](size_t at) -> std::string {
        double x = 0, y = 0;
        if (!Number(args[at], x)) return "'" + std::string(args[at]) + "' is not a number";
        if (!Number(args[at + 1], y)) return "'" + std::string(args[at + 1]) + "' is not a number";
        e.value = glm::vec2(static_cast<float>(x), static_cast<float>(y));
        return {};
    };
    if (kind == "tap" || kind == "mouse") {
        e.kind = kind == "tap" ? Kind::Tap : Kind::Mouse;
        if (args.size() != 2) return std::string(kind) + " needs X Y";
        return point(0);
    }
    if (kind == "touch") {
        e.kind = Kind::Touch;
        if (args.size() != 4) return "touch needs FINGER PHASE X Y";
        if (!WholeNumber(args[0], e.id) || e.id < 0)
            return "finger '" + std::string(args[0]) + "' is not a whole number >= 0";
        const auto phase = TouchPhaseNamed(args[1]);
        if (!phase) return "unknown touch phase '" + std::string(args[1]) + "'";
        e.phase = *phase;
        return point(2);
    }
    if (kind == "key") {
        e.kind = Kind::Key;
        if (args.size() != 2) return "key needs NAME down|up";
        const auto key = KeyCodeNamed(args[0]);
        // None has an entry in the name table, so the lookup alone would accept it.
        if (!key || *key == KeyCode::None) return "unknown key '" + std::string(args[0]) + "'";
        e.id = static_cast<int>(*key);
        if (args[1] != "down" && args[1] != "up")
            return "key state must be down or up, not '" + std::string(args[1]) + "'";
        e.down = args[1] == "down";
        return {};
    }
    if (kind == "wheel") {
        e.kind = Kind::Wheel;
        double notches = 0;
        if (args.size() != 1) return "wheel needs NOTCHES";
        if (!Number(args[0], notches)) return "'" + std::string(args[0]) + "' is not a number";
        e.value = glm::vec2(0.0f, static_cast<float>(notches));
        return {};
    }
    return "unknown event '" + std::string(kind) + "' (tap, touch, key, wheel or mouse)";
}

}  // namespace

// error must point to a string, since a failure writes through it; on success it is left
// untouched. Empty text gives a replay with no events.
std::optional<InputReplay> InputReplay::Parse(std::string_view text, std::string* error) {
    InputReplay replay;
    int lineNo = 0;
    double last = 0;
    size_t start = 0;
    // For "a\nb" start goes 0, 2, 4 and the loop ends at size 3. A final newline gives one more,
    // empty line, which is skipped.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        // Fields does not treat '\r' as a blank, so without this a CRLF file would leave it stuck
        // to the last argument.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto fields = Fields(line);
        if (fields.empty()) continue;

        auto fail = [&](const std::string& why) -> std::optional<InputReplay> {
            *error = "line " + std::to_string(lineNo) + ": " + why + ": \"" + std::string(line) + "\"";
            return std::nullopt;
        };
        Event e;
        e.line = lineNo;
        if (!Number(fields[0], e.time) || e.time < 0)
            return fail("time '" + std::string(fields[0]) + "' is not a number of seconds >= 0");
        // Equal times pass and keep their file order. InjectDue stops at the first event not yet
        // due, so it depends on this order.
        if (e.time < last) return fail("the time goes back from " + ToText(last));
        if (fields.size() < 2) return fail("no event after the time");
        const std::string why = ReadArgs(e, fields[1], {fields.begin() + 2, fields.end()});
        if (!why.empty()) return fail(why);
        last = e.time;
        replay.events_.push_back(e);
    }
    return replay;
}

std::optional<InputReplay> InputReplay::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto replay = Parse(text.str(), error);
    if (!replay) *error = path + ": " + *error;
    return replay;
}

size_t InputReplay::InjectDue(double now) {
    size_t n = 0;
    // Ten steps of 0.1 add up to 0.9999999999999999; the slack still makes an event at 1.0 due
    // then. After a long frame several events may go in at once, and moving next_ on keeps them
    // from being injected twice.
    for (; next_ < events_.size() && events_[next_].time <= now + kTimeSlack; ++next_, ++n) {
        const Event& e = events_[next_];
        switch (e.kind) {
            case Kind::Tap:
                // Input shows the up a frame after the down, so a tap is never lost.
                Input::InjectTouch(0, TouchPhase::Began, e.value);
                Input::InjectTouch(0, TouchPhase::Ended, e.value);
                break;
            case Kind::Touch:
                Input::InjectTouch(e.id, e.phase, e.value);
                break;
            case Kind::Key:
                // ReadArgs took this id from a KeyCode, so the cast gives back the same key.
                Input::InjectKey(static_cast<KeyCode>(e.id), e.down);
                break;
            case Kind::Wheel:
                Input::InjectScroll(e.value);
                break;
            case Kind::Mouse:
                Input::InjectMousePosition(e.value);
                break;
        }
    }
    // Counts events, not calls to Input: a tap adds one here though it injects two touches.
    return n;
}

}  // namespace kelm::engine
