#pragma once
// A bank of the event middleware: its name, its events and the global parameters it
// defines, read from the bytes of a text asset. The format (docs/content-format.md,
// "Event banks") is JSON of our own:
//
//   {"kelmBank": 1, "bank": "Music",
//    "events": [{"path": "event:/bgm/bgm_start", "length": "endless",
//                "clip": {"$asset": "Audio/bgm.wav"}},
//               {"path": "event:/ui/click", "length": 0.2}],
//    "parameters": [{"name": "Area", "labels": ["Outer", "Inner"]},
//                   {"name": "Intensity", "min": 0, "max": 1, "default": 0, "seekSpeed": 2}]}
//
// kelm-pack checks every bank it packs with this parser and turns clip references into
// [bundle, kind, name] like any other asset reference.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "engine/io/ByteStream.h"

namespace kelm::engine {

struct EventDescription {
    std::string path;              // begins with "event:/"
    std::optional<double> length;  // seconds; none: endless
    nlohmann::json clip;           // {"$asset": ...} or null: the event has no sound of its own
};

struct ParameterDescription {
    std::string name;
    float min = 0.0f, max = 1.0f, defaultValue = 0.0f;
    // Units per second a set value is approached at; 0 moves at once.
    float seekSpeed = 0.0f;
    // A labelled parameter's values are its labels' indices.
    std::vector<std::string> labels;
};

struct EventBank {
    static constexpr int kFormat = 1;

    std::string name;
    std::vector<EventDescription> events;
    std::vector<ParameterDescription> parameters;

    // Nullopt with `error` set for anything but a well-formed bank; clip references must
    // name [bundle, kind, name], as kelm-pack writes them.
    static std::optional<EventBank> Parse(const Bytes& bytes, std::string* error);
    // Whether the bytes are meant as a bank (a JSON object with "kelmBank"), well formed or not.
    static bool LooksLikeBank(const Bytes& bytes);
};

}  // namespace kelm::engine
