/*
 * Holds one constant table that pairs key names with codes. KeyCodeNames hands out the whole
 * table, and KeyCodeNamed searches it from the front for a name, so both see the same set of keys.
 */
#include "engine/device/KeyCode.h"

#include <algorithm>
#include <array>

namespace kelm::engine {

namespace {

using enum KeyCode;
// The array takes its size from the list. An enumerator added to KeyCode needs its own entry here,
// or its name will not be found.
constexpr std::array kNames = {
    KeyCodeName{"None", None},
    KeyCodeName{"Backspace", Backspace},
    KeyCodeName{"Tab", Tab},
    KeyCodeName{"Return", Return},
    KeyCodeName{"Escape", Escape},
    KeyCodeName{"Space", Space},
    KeyCodeName{"Alpha0", Alpha0},
    KeyCodeName{"Alpha1", Alpha1},
    KeyCodeName{"Alpha2", Alpha2},
    KeyCodeName{"Alpha3", Alpha3},
    KeyCodeName{"Alpha4", Alpha4},
    KeyCodeName{"Alpha5", Alpha5},
    KeyCodeName{"Alpha6", Alpha6},
    KeyCodeName{"Alpha7", Alpha7},
    KeyCodeName{"Alpha8", Alpha8},
    KeyCodeName{"Alpha9", Alpha9},
    KeyCodeName{"A", A},
    KeyCodeName{"B", B},
    KeyCodeName{"C", C},
    KeyCodeName{"D", D},
    KeyCodeName{"E", E},
    KeyCodeName{"F", F},
    KeyCodeName{"G", G},
    KeyCodeName{"H", H},
    KeyCodeName{"I", I},
    KeyCodeName{"J", J},
    KeyCodeName{"K", K},
    KeyCodeName{"L", L},
    KeyCodeName{"M", M},
    KeyCodeName{"N", N},
    KeyCodeName{"O", O},
    KeyCodeName{"P", P},
    KeyCodeName{"Q", Q},
    KeyCodeName{"R", R},
    KeyCodeName{"S", S},
    KeyCodeName{"T", T},
    KeyCodeName{"U", U},
    KeyCodeName{"V", V},
    KeyCodeName{"W", W},
    KeyCodeName{"X", X},
    KeyCodeName{"Y", Y},
    KeyCodeName{"Z", Z},
    KeyCodeName{"UpArrow", UpArrow},
    KeyCodeName{"DownArrow", DownArrow},
    KeyCodeName{"RightArrow", RightArrow},
    KeyCodeName{"LeftArrow", LeftArrow},
    KeyCodeName{"RightShift", RightShift},
    KeyCodeName{"LeftShift", LeftShift},
    KeyCodeName{"Mouse0", Mouse0},
    KeyCodeName{"Mouse1", Mouse1},
    KeyCodeName{"Mouse2", Mouse2},
    KeyCodeName{"Mouse3", Mouse3},
    KeyCodeName{"Mouse4", Mouse4},
    KeyCodeName{"Mouse5", Mouse5},
    KeyCodeName{"Mouse6", Mouse6},
};

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const KeyCodeName> KeyCodeNames() { return kNames; }

// The match is exact and case counts: "A" gives 97, while "a" gives nullopt. "None" is found too
// and gives KeyCode::None, so a caller that needs a real key has to check for it, as ReadArgs
// does.
std::optional<KeyCode> KeyCodeNamed(std::string_view name) {
    const auto it = std::find_if(kNames.begin(), kNames.end(), [&](const KeyCodeName& k) { return k.name == name; });
    if (it == kNames.end()) return std::nullopt;
    return it->code;
}

}  // namespace kelm::engine
