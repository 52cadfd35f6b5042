// The demo's hot-update unit. Loaded once per process from bytes; its entry runs at
// every boot, so the count shows a restart reusing the loaded code.
#include <string>

#include "engine/HotUnitLoader.h"

namespace {

const KelmHostApi* gHost = nullptr;
int gEntries = 0;

void Entry() {
    ++gEntries;
    const std::string line = "demo hot unit: HotScriptEntry.Entry run " + std::to_string(gEntries);
    gHost->log(KELM_LOG_INFO, line.c_str());
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int kelm_register_unit(const KelmHostApi* host,
                                                                          KelmUnitRegistrar* out) {
    if (!host || !out || host->version != KELM_HOST_API_VERSION) return 1;
    gHost = host;
    return out->addStatic(out->context, "HotScriptEntry", "Entry", &Entry);
}
