// The demo's hot-update unit. Loaded once per process from bytes; its entry runs at
// every boot, so the count shows a restart reusing the loaded code. The build makes a
// second version of it for the demo's update, which only the next process runs.
#include <string>

#include "engine/codeunits/HotUnitLoader.h"

#ifndef KELM_DEMO_UNIT_VERSION
#define KELM_DEMO_UNIT_VERSION 1
#endif

namespace {

const KelmHostApi* gHost = nullptr;
int gEntries = 0;

void Entry() {
    ++gEntries;
    const std::string line = "demo hot unit: HotScriptEntry.Entry run " + std::to_string(gEntries) + ", unit version " +
                             std::to_string(KELM_DEMO_UNIT_VERSION);
    gHost->log(KELM_LOG_INFO, line.c_str());
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int kelm_register_unit(const KelmHostApi* host,
                                                                         KelmUnitRegistrar* out) {
    if (!host || !out || host->version != KELM_HOST_API_VERSION) return 1;
    gHost = host;
    return out->addStatic(out->context, "HotScriptEntry", "Entry", &Entry);
}
