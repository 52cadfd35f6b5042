#pragma once
// Key codes and the names scripts and input files use for them.
#include <optional>
#include <span>
#include <string_view>

namespace kelm::engine {

// Character keys use their ASCII code; the rest sit above 255.
enum class KeyCode {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    UpArrow = 256,
    DownArrow,
    RightArrow,
    LeftArrow,
    RightShift = 303,
    LeftShift = 304,
    Mouse0 = 320,
    Mouse1,
    Mouse2,
    Mouse3,
    Mouse4,
    Mouse5,
    Mouse6,
};

struct KeyCodeName {
    std::string_view name;
    KeyCode code;
};

// Every named key code, None included.
std::span<const KeyCodeName> KeyCodeNames();
// The code with that exact name, or nullopt.
std::optional<KeyCode> KeyCodeNamed(std::string_view name);

}  // namespace kelm::engine
