#pragma once
// The C boundary between the host and a code unit loaded from bytes. Plain C so a unit
// needs nothing of the host but this header; the unit reaches the host only through
// the function table it is handed at registration (no exported host symbols needed).
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KELM_HOST_API_VERSION 1u

enum KelmLogLevel { KELM_LOG_INFO = 0, KELM_LOG_WARNING = 1, KELM_LOG_ERROR = 2 };

// Results of KelmHostApi::invoke.
enum KelmInvokeResult { KELM_INVOKE_OK = 0, KELM_INVOKE_MISSING = 1, KELM_INVOKE_THREW = 2 };

typedef struct KelmHostApi {
    uint32_t version;  // KELM_HOST_API_VERSION
    // Writes one line to the engine log; a null text is ignored.
    void (*log)(int level, const char* text);
    // Runs unit.type.method; arg null -> the parameterless form, else the string form.
    // Never throws: an exception inside the method is logged and reported as KELM_INVOKE_THREW.
    int (*invoke)(const char* unit, const char* type, const char* method, const char* arg);
} KelmHostApi;

typedef void (*KelmStaticFn)(void);
typedef void (*KelmStaticStringFn)(const char* arg);

// Handed to the unit's registration; everything added lands in the registry only
// when the registration returns 0. Each add returns 0 on success, non-zero on bad input.
typedef struct KelmUnitRegistrar {
    void* context;
    int (*addStatic)(void* context, const char* type, const char* method, KelmStaticFn fn);
    int (*addStaticString)(void* context, const char* type, const char* method, KelmStaticStringFn fn);
} KelmUnitRegistrar;

// The one symbol a unit must export. Returns 0 on success.
typedef int (*KelmRegisterUnitFn)(const KelmHostApi* host, KelmUnitRegistrar* out);
#define KELM_REGISTER_UNIT_SYMBOL "kelm_register_unit"

#ifdef __cplusplus
}
#endif
