#pragma once
// The stage under the UI root. Dispose drops the instance; inst() then makes a fresh one, so
// references taken before Dispose must not be used after it.
namespace kelm::engine::ui {

class Stage {
public:
    static Stage& inst();
    // Whether an instance exists now (inst() would make one otherwise).
    static bool exists();
    void Dispose();
    // Counts instances made, so a fresh one can be told apart.
    int serial() const { return serial_; }

private:
    Stage();
    int serial_;
};

}  // namespace kelm::engine::ui
