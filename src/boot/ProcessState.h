#pragma once
// Process-wide state of the start-up layer, in one place.
//
// Install hands the lower layers what they need from the start-up: the registration of
// every subsystem's Lua exports and the check of downloaded hot units. Reset puts the
// slots that live for the whole process back as a new process has them; the client runs
// it as it starts, and so do in-process test runs. The restart never does: it keeps
// CoreMain's Lua slots for the life of the process.
namespace kelm::boot {

class ProcessState {
public:
    static void Install();
    static void Reset();
};

}  // namespace kelm::boot
