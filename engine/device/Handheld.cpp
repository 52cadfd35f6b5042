/*
 * Counts vibrations in one atomic, callable from several threads; relaxed order is enough because
 * the count guards no other data.
 */
#include "engine/device/Handheld.h"

#include <atomic>

namespace kelm::engine {

namespace {
std::atomic<int> gVibrations{0};
}

void Handheld::Vibrate() { gVibrations.fetch_add(1, std::memory_order_relaxed); }
int Handheld::VibrationCount() { return gVibrations.load(std::memory_order_relaxed); }
void Handheld::Reset() { gVibrations.store(0, std::memory_order_relaxed); }

}  // namespace kelm::engine
