/*
 * Turns the JSON text of an event bank into an EventBank, or refuses it with one message that says
 * where the first problem is. Parse checks the outer object, the format number and the name, then
 * hands each list entry to ReadEvent or ReadParameter, which read fields in order and stop at the
 * first bad one. Failures travel up as false with the text in the caller's error string, and Parse
 * puts the bank's name before it. Nothing is loaded here: clip references are checked for shape
 * and kept as JSON.
 */
#include "engine/audio/events/EventBank.h"

#include <cmath>
#include <set>

namespace kelm::engine {

namespace {

// Sets the message and returns false, so a reader can refuse in one return statement. The error
// pointer must not be null.
bool Fail(std::string* error, std::string text) {
    *error = std::move(text);
    return false;
}

// An absent key counts as success and leaves *out untouched, so the caller must have put the
// default there beforehand.
bool ReadFloat(const nlohmann::json& node, const char* key, float* out, const std::string& where, std::string* error) {
    if (!node.contains(key)) return true;
    const auto& v = node[key];
    if (!v.is_number() || !std::isfinite(v.get<double>()))
        return Fail(error, where + ": \"" + key + "\" must be a finite number");
    *out = v.get<float>();
    return true;
}

bool ReadEvent(const nlohmann::json& node, size_t index, EventDescription* out, std::string* error) {
    const std::string where = "event " + std::to_string(index);
    if (!node.is_object()) return Fail(error, where + " is not an object");
    if (!node.contains("path") || !node["path"].is_string()) return Fail(error, where + " has no \"path\" string");
    out->path = node["path"].get<std::string>();
    // rfind with position 0 tests the start of the string alone. The prefix is 7 characters long,
    // so a size of 7 means nothing follows it.
    if (out->path.rfind("event:/", 0) != 0 || out->path.size() == 7)
        return Fail(error, where + ": path \"" + out->path + "\" does not begin with \"event:/\"");
    // From here the path is known to be good, so messages name the event by it instead of by its
    // index.
    const std::string at = "event " + out->path;
    if (!node.contains("length")) return Fail(error, at + " has no \"length\" (seconds or \"endless\")");
    const auto& length = node["length"];
    if (length.is_string() && length.get<std::string>() == "endless") {
        // No value stands for endless; the event system loops such a clip and never ends the
        // instance by time.
        out->length.reset();
    } else if (length.is_number() && std::isfinite(length.get<double>()) && length.get<double>() > 0.0) {
        out->length = length.get<double>();
    } else {
        return Fail(error, at + ": \"length\" must be a positive number of seconds or \"endless\"");
    }
    if (node.contains("clip") && !node["clip"].is_null()) {
        const auto& clip = node["clip"];
        // The tests run left to right and each one guards the next, so an element is indexed only
        // once the array is known to hold three. An object with any key beside "$asset" is
        // refused.
        const bool ref = clip.is_object() && clip.size() == 1 && clip.contains("$asset") && clip["$asset"].is_array() &&
                         clip["$asset"].size() == 3 && clip["$asset"][0].is_string() && clip["$asset"][1].is_string() &&
                         clip["$asset"][2].is_string();
        if (!ref) return Fail(error, at + ": \"clip\" must be an asset reference {\"$asset\": ...}");
        // The middle element is the asset's kind, as in ["Audio", "clip", "bgm"].
        if (clip["$asset"][1].get<std::string>() != "clip")
            return Fail(error, at + ": \"clip\" refers to a " + clip["$asset"][1].get<std::string>() + ", not a clip");
        out->clip = clip;
    }
    return true;
}

bool ReadParameter(const nlohmann::json& node, size_t index, ParameterDescription* out, std::string* error) {
    const std::string where = "parameter " + std::to_string(index);
    if (!node.is_object()) return Fail(error, where + " is not an object");
    if (!node.contains("name") || !node["name"].is_string() || node["name"].get<std::string>().empty())
        return Fail(error, where + " has no \"name\"");
    out->name = node["name"].get<std::string>();
    const std::string at = "parameter " + out->name;
    // With labels the range comes from their count and any "min" or "max" in the JSON is ignored.
    if (node.contains("labels")) {
        const auto& labels = node["labels"];
        if (!labels.is_array() || labels.empty()) return Fail(error, at + ": \"labels\" must be a list of names");
        std::set<std::string> seen;
        for (const auto& l : labels) {
            // The type test must come first, since get<std::string>() throws on a value that is
            // not a string.
            if (!l.is_string() || !seen.insert(l.get<std::string>()).second)
                return Fail(error, at + ": \"labels\" must be distinct strings");
            out->labels.push_back(l.get<std::string>());
        }
        out->min = 0.0f;
        // Values are label indices: ["Outer", "Inner"] gives the range 0 to 1, with 1 meaning
        // "Inner".
        out->max = static_cast<float>(out->labels.size() - 1);
    } else {
        if (!ReadFloat(node, "min", &out->min, at, error) || !ReadFloat(node, "max", &out->max, at, error))
            return false;
        // The struct's defaults take part in this test: "min" 5 with no "max" compares against 1
        // and is refused. Equal bounds pass.
        if (out->max < out->min) return Fail(error, at + ": \"max\" is below \"min\"");
    }
    // Set before "default" is read so that an absent one means the minimum. With a range of 2 to
    // 4, the struct's own 0 would fail the range test below.
    out->defaultValue = out->min;
    if (!ReadFloat(node, "default", &out->defaultValue, at, error) ||
        !ReadFloat(node, "seekSpeed", &out->seekSpeed, at, error))
        return false;
    if (out->defaultValue < out->min || out->defaultValue > out->max)
        return Fail(error, at + ": \"default\" is outside its range");
    if (out->seekSpeed < 0.0f) return Fail(error, at + ": \"seekSpeed\" is negative");
    return true;
}

}  // namespace

bool EventBank::LooksLikeBank(const Bytes& bytes) {
    // The last argument turns exceptions off: malformed text gives a discarded value, which is not
    // an object, so the answer is false.
    const auto doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    return doc.is_object() && doc.contains("kelmBank");
}

std::optional<EventBank> EventBank::Parse(const Bytes& bytes, std::string* error) {
    const auto doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        *error = "not a bank: not a JSON object";
        return std::nullopt;
    }
    if (!doc.contains("kelmBank") || doc["kelmBank"] != kFormat) {
        *error = "not a bank of format " + std::to_string(kFormat) + " (\"kelmBank\")";
        return std::nullopt;
    }
    EventBank bank;
    if (!doc.contains("bank") || !doc["bank"].is_string() || doc["bank"].get<std::string>().empty()) {
        *error = "the bank has no \"bank\" name";
        return std::nullopt;
    }
    bank.name = doc["bank"].get<std::string>();
    // Wraps the message already in the string, giving for example "bank Music: event 0 is not an
    // object". Usable only once the name has been read, so the earlier refusals go without it.
    const auto prefix = [&](std::string* e) {
        *e = "bank " + bank.name + ": " + *e;
        return std::nullopt;
    };
    if (doc.contains("events")) {
        if (!doc["events"].is_array()) {
            *error = "\"events\" must be a list";
            return prefix(error);
        }
        std::set<std::string> paths;
        for (size_t i = 0; i < doc["events"].size(); ++i) {
            EventDescription e;
            if (!ReadEvent(doc["events"][i], i, &e, error)) return prefix(error);
            if (!paths.insert(e.path).second) {
                *error = "event " + e.path + " is listed twice";
                return prefix(error);
            }
            bank.events.push_back(std::move(e));
        }
    }
    if (doc.contains("parameters")) {
        if (!doc["parameters"].is_array()) {
            *error = "\"parameters\" must be a list";
            return prefix(error);
        }
        std::set<std::string> names;
        for (size_t i = 0; i < doc["parameters"].size(); ++i) {
            ParameterDescription p;
            if (!ReadParameter(doc["parameters"][i], i, &p, error)) return prefix(error);
            if (!names.insert(p.name).second) {
                *error = "parameter " + p.name + " is defined twice";
                return prefix(error);
            }
            bank.parameters.push_back(std::move(p));
        }
    }
    return bank;
}

}  // namespace kelm::engine
