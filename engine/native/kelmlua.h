/* Native byte transforms of the Lua binding's library "kelmlua".
 *
 * Both take (input, input length, output length by reference, set to 0 by the caller)
 * and return a buffer from malloc that the caller frees; an output length of 0 means
 * "no transform" and the caller keeps its input.
 *
 * "escape" is deterministic: equal inputs give equal outputs on every run and device.
 * "strip" undoes "escape"; for bytes that were never escaped it reports length 0, so a
 * plain zip passes through unchanged.
 *
 * These are obfuscation of content files, not protection: anyone with this library can
 * undo them.
 */
#ifndef KELM_NATIVE_KELMLUA_H
#define KELM_NATIVE_KELMLUA_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

__attribute__((visibility("default"))) uint8_t* escape(const uint8_t* content, int32_t length, int32_t* outLength);
__attribute__((visibility("default"))) uint8_t* strip(const uint8_t* content, int32_t length, int32_t* outLength);

#ifdef __cplusplus
}
#endif

#endif
