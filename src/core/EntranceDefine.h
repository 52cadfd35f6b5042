#pragma once
// Two process-wide switches of the content store.
namespace kelm::core {

class EntranceDefine {
public:
    // When set, the content store reads the app package only and ignores downloaded
    // copies. The start-up version check sets it; it lasts for the process.
    static bool ReadInnerOnly;

    // True only inside the engine's editor; never on a device or in this host.
    static bool IsReadDirect() { return false; }
};

}  // namespace kelm::core
