#pragma once
// What the app carries from the start: the code units built into it ("CodeCore" and the
// game unit "GameCode") and every component type, so boot scenes can name them.
namespace kelm::boot {

class Builtins {
public:
    // Idempotent; the client calls it before the first scene.
    static void Register();
};

}  // namespace kelm::boot
