// A code unit loaded from bytes by the code-unit tests. Reaches the host only through
// the table it is given. Variants: KELM_HOTUNIT_FAIL returns non-zero from registration,
// KELM_HOTUNIT_NO_ENTRY exports no registration function at all.
#include <string>

#include "engine/codeunits/HotUnitLoader.h"

namespace {

const KelmHostApi* gHost = nullptr;

[[maybe_unused]] void Entry() {
    gHost->log(KELM_LOG_INFO, "hot unit: entry reached");
    int rc = gHost->invoke("CodeCore", "Counter", "Bump", nullptr);
    if (rc != KELM_INVOKE_OK) gHost->log(KELM_LOG_ERROR, "hot unit: Counter.Bump failed");
}

[[maybe_unused]] void Echo(const char* arg) {
    std::string line = std::string("hot unit: echo ") + (arg ? arg : "");
    gHost->log(KELM_LOG_INFO, line.c_str());
}

// Calls a method that does not exist, so the test sees the host's result code.
[[maybe_unused]] void CallMissing() {
    int rc = gHost->invoke("CodeCore", "Nope", "Nothing", nullptr);
    std::string line = "hot unit: missing rc " + std::to_string(rc);
    gHost->log(KELM_LOG_INFO, line.c_str());
}

}  // namespace

#ifndef KELM_HOTUNIT_NO_ENTRY
extern "C" __attribute__((visibility("default"))) int kelm_register_unit(const KelmHostApi* host,
                                                                         KelmUnitRegistrar* out) {
    if (!host || !out || host->version != KELM_HOST_API_VERSION) return 1;
    gHost = host;
    out->addStatic(out->context, "HotScriptEntry", "Entry", &Entry);
    out->addStatic(out->context, "HotScriptEntry", "CallMissing", &CallMissing);
    out->addStaticString(out->context, "HotScriptEntry", "Echo", &Echo);
#ifdef KELM_HOTUNIT_FAIL
    return 7;
#else
    return 0;
#endif
}
#else
// A library with some export, just not the registration function.
extern "C" __attribute__((visibility("default"))) int kelm_other_symbol() { return 0; }
#endif
