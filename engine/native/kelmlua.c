/* Byte transforms of the content format; see kelmlua.h. Obfuscation only. */
#include "engine/native/kelmlua.h"

#include <stdlib.h>
#include <string.h>

static const uint8_t kMagic[4] = {'K', 'L', 'M', 0x01};

/* One fixed keystream: xorshift32 from a constant seed. */
static void apply_keystream(uint8_t* data, int32_t length) {
    uint32_t state = 0x9E3779B9u;
    for (int32_t i = 0; i < length; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        data[i] ^= (uint8_t)(state >> 24);
    }
}

uint8_t* escape(const uint8_t* content, int32_t length, int32_t* outLength) {
    if (!outLength) return NULL;
    *outLength = 0;
    if (!content || length <= 0 || length > INT32_MAX - (int32_t)sizeof kMagic) return NULL;
    uint8_t* out = (uint8_t*)malloc((size_t)length + sizeof kMagic);
    if (!out) return NULL;
    memcpy(out, kMagic, sizeof kMagic);
    memcpy(out + sizeof kMagic, content, (size_t)length);
    apply_keystream(out + sizeof kMagic, length);
    *outLength = length + (int32_t)sizeof kMagic;
    return out;
}

uint8_t* strip(const uint8_t* content, int32_t length, int32_t* outLength) {
    if (!outLength) return NULL;
    *outLength = 0;
    if (!content || length < (int32_t)sizeof kMagic || memcmp(content, kMagic, sizeof kMagic) != 0) return NULL;
    int32_t n = length - (int32_t)sizeof kMagic;
    if (n == 0) return NULL;
    uint8_t* out = (uint8_t*)malloc((size_t)n);
    if (!out) return NULL;
    memcpy(out, content + sizeof kMagic, (size_t)n);
    apply_keystream(out, n);
    *outLength = n;
    return out;
}
