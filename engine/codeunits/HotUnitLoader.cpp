// Loads a code unit from bytes: memfd + dlopen, or a private temp file where memfd
// cannot be mapped executable. Libraries are never unloaded.
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <type_traits>
#include <vector>

#include "engine/codeunits/CodeUnits.h"
#include "engine/log/Log.h"

namespace kelm::engine {

namespace {

std::atomic<bool> gForceFileFallback{false};

// Handles (and memfds) kept for the process's life: units are never unloaded, and an open
// memfd keeps its /proc/self/fd/N path from being reused, which dlopen would otherwise
// resolve to the earlier library of the same path.
struct Loaded {
    void* handle;
    int fd;
};
std::vector<Loaded>& LoadedLibraries() {
    static std::vector<Loaded> v;
    return v;
}

void HostLog(int level, const char* text) {
    if (!text) return;
    switch (level) {
        case KELM_LOG_WARNING:
            Log::Warning(text);
            break;
        case KELM_LOG_ERROR:
            Log::Error(text);
            break;
        default:
            Log::Info(text);
            break;
    }
}

int HostInvoke(const char* unit, const char* type, const char* method, const char* arg) {
    if (!unit || !type || !method) {
        Log::Error("code units: host invoke with a null name");
        return KELM_INVOKE_MISSING;
    }
    try {
        bool ok = arg ? CodeUnits::Invoke(unit, type, method, std::string(arg)) : CodeUnits::Invoke(unit, type, method);
        return ok ? KELM_INVOKE_OK : KELM_INVOKE_MISSING;
    } catch (const std::exception& e) {
        // Unwinding through the C table is not part of the contract.
        Log::ErrorF("code units: {0}.{1}.{2} threw: {3}", unit, type, method, e.what());
    } catch (...) {
        Log::ErrorF("code units: {0}.{1}.{2} threw a non-standard exception", unit, type, method);
    }
    return KELM_INVOKE_THREW;
}

const KelmHostApi kHostApi{KELM_HOST_API_VERSION, &HostLog, &HostInvoke};

struct PendingMethod {
    std::string type, method;
    KelmStaticFn plain = nullptr;
    KelmStaticStringFn withString = nullptr;
};

struct Staging {
    std::string unitName;
    std::vector<PendingMethod> methods;
    bool bad = false;
};

bool NameOk(const char* s) { return s && *s; }

// Both registrar entries stage a method the same way; only the function's form differs.
template <typename Fn>
int Stage(void* context, const char* type, const char* method, Fn fn) {
    auto* st = static_cast<Staging*>(context);
    if (!st) return 1;
    if (!NameOk(type) || !NameOk(method) || !fn) {
        Log::ErrorF("code units: {0}: registrar rejected a static method (null name or function)", st->unitName);
        st->bad = true;
        return 1;
    }
    if constexpr (std::is_same_v<Fn, KelmStaticStringFn>)
        st->methods.push_back({type, method, nullptr, fn});
    else
        st->methods.push_back({type, method, fn, nullptr});
    return 0;
}

int AddPlain(void* context, const char* type, const char* method, KelmStaticFn fn) {
    return Stage(context, type, method, fn);
}

int AddString(void* context, const char* type, const char* method, KelmStaticStringFn fn) {
    return Stage(context, type, method, fn);
}

bool WriteAll(int fd, const Bytes& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string DlError() {
    const char* e = dlerror();
    return e ? e : "unknown dlopen error";
}

// Returns the handle and leaves the memfd open in fdOut; null when memfd is unusable.
void* OpenViaMemfd(const std::string& unitName, const Bytes& bytes, int& fdOut, std::string& why) {
    int fd = memfd_create(("kelm-unit-" + unitName).c_str(), MFD_CLOEXEC);
    if (fd < 0) {
        why = std::string("memfd_create: ") + std::strerror(errno);
        return nullptr;
    }
    if (!WriteAll(fd, bytes)) {
        why = std::string("memfd write: ") + std::strerror(errno);
        close(fd);
        return nullptr;
    }
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        why = "memfd dlopen: " + DlError();
        close(fd);
        return nullptr;
    }
    fdOut = fd;
    return handle;
}

void* OpenViaTempFile(const std::string& unitName, const Bytes& bytes, std::string& why) {
    std::error_code ec;
    std::string base = std::filesystem::temp_directory_path(ec).string();
    if (ec || base.empty()) base = "/tmp";
    std::string dir = base + "/kelm-unit-XXXXXX";
    if (!mkdtemp(dir.data())) {  // mkdtemp creates it 0700
        why = std::string("mkdtemp: ") + std::strerror(errno);
        return nullptr;
    }
    std::string file = dir + "/unit-XXXXXX.so";
    int fd = mkstemps(file.data(), 3);
    if (fd < 0) {
        why = std::string("mkstemps: ") + std::strerror(errno);
        rmdir(dir.c_str());
        return nullptr;
    }
    bool written = WriteAll(fd, bytes);
    int writeErr = errno;
    close(fd);
    void* handle = nullptr;
    if (!written)
        why = std::string("temp write: ") + std::strerror(writeErr);
    else if (!(handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)))
        why = "temp dlopen: " + DlError();
    unlink(file.c_str());
    rmdir(dir.c_str());
    (void)unitName;
    return handle;
}

bool LooksLikeElf(const Bytes& b) { return b.size() >= 4 && b[0] == 0x7f && b[1] == 'E' && b[2] == 'L' && b[3] == 'F'; }

bool Within(uint64_t offset, uint64_t count, uint64_t each, size_t size) {
    if (each != 0 && count > (UINT64_MAX - offset) / each) return false;
    return offset + count * each <= size;
}

// The dynamic loader maps file ranges without checking them against the file's length and
// faults on a truncated object, so the tables and loaded segments must lie inside the bytes.
// Returns an empty string when sound, else why not.
std::string CheckElf(const Bytes& b) {
    if (b.size() < sizeof(ElfW(Ehdr))) return "shorter than an object header";
    ElfW(Ehdr) eh;
    std::memcpy(&eh, b.data(), sizeof eh);
    const unsigned char wantClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
    if (eh.e_ident[EI_CLASS] != wantClass) return "wrong object class for this host";
    if (eh.e_type != ET_DYN) return "not a shared object";
    if (eh.e_phentsize != sizeof(ElfW(Phdr)) || eh.e_phnum == 0) return "bad program header table";
    if (!Within(eh.e_phoff, eh.e_phnum, eh.e_phentsize, b.size())) return "program headers past the end";
    if (eh.e_shnum != 0 && !Within(eh.e_shoff, eh.e_shnum, eh.e_shentsize, b.size()))
        return "section headers past the end (truncated?)";
    for (uint16_t i = 0; i < eh.e_phnum; ++i) {
        ElfW(Phdr) ph;
        std::memcpy(&ph, b.data() + eh.e_phoff + static_cast<size_t>(i) * sizeof ph, sizeof ph);
        if ((ph.p_type == PT_LOAD || ph.p_type == PT_DYNAMIC) && !Within(ph.p_offset, 1, ph.p_filesz, b.size()))
            return "segment past the end (truncated?)";
    }
    return {};
}

}  // namespace

const KelmHostApi* CodeUnits::HostApi() { return &kHostApi; }

void CodeUnits::SetForceFileFallback(bool force) { gForceFileFallback = force; }

CodeUnit* CodeUnits::LoadFromBytes(const std::string& unitName, const std::optional<Bytes>& bytes) {
    if (unitName.empty() || unitName.find('\0') != std::string::npos || unitName.find('/') != std::string::npos) {
        Log::ErrorF("code units: load from bytes: bad unit name '{0}'", unitName);
        return nullptr;
    }
    if (!bytes || bytes->empty()) {
        Log::ErrorF("code units: load {0}: no bytes", unitName);
        return nullptr;
    }
    // Cheap check first, so garbage never reaches the dynamic loader.
    if (!LooksLikeElf(*bytes)) {
        Log::ErrorF("code units: load {0}: not a shared library ({1} bytes)", unitName, bytes->size());
        return nullptr;
    }
    if (std::string why = CheckElf(*bytes); !why.empty()) {
        Log::ErrorF("code units: load {0}: malformed shared library: {1}", unitName, why);
        return nullptr;
    }

    int fd = -1;
    void* handle = nullptr;
    std::string memfdWhy = "memfd skipped", fileWhy;
    if (!gForceFileFallback) handle = OpenViaMemfd(unitName, *bytes, fd, memfdWhy);
    if (!handle) handle = OpenViaTempFile(unitName, *bytes, fileWhy);
    if (!handle) {
        Log::ErrorF("code units: load {0}: cannot load library ({1}; {2})", unitName, memfdWhy, fileWhy);
        return nullptr;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(Mutex());
        LoadedLibraries().push_back({handle, fd});
    }

    dlerror();
    auto reg = reinterpret_cast<KelmRegisterUnitFn>(dlsym(handle, KELM_REGISTER_UNIT_SYMBOL));
    if (!reg) {
        Log::ErrorF("code units: load {0}: library does not export {1}", unitName, KELM_REGISTER_UNIT_SYMBOL);
        return nullptr;
    }

    Staging staging{unitName, {}, false};
    KelmUnitRegistrar registrar{&staging, &AddPlain, &AddString};
    int rc = 0;
    try {
        rc = reg(&kHostApi, &registrar);
    } catch (...) {
        Log::ErrorF("code units: load {0}: registration threw", unitName);
        return nullptr;
    }
    if (rc != 0) {
        Log::ErrorF("code units: load {0}: registration returned {1}", unitName, rc);
        return nullptr;
    }
    if (staging.bad) {
        Log::ErrorF("code units: load {0}: registration added invalid methods", unitName);
        return nullptr;
    }

    std::lock_guard<std::recursive_mutex> lock(Mutex());
    CodeUnit& unit = UnitForLocked(unitName);
    for (const auto& m : staging.methods) {
        if (m.plain)
            unit.AddStatic(m.type, m.method, std::function<void()>(m.plain));
        else
            unit.AddStatic(
                m.type, m.method,
                std::function<void(const std::string&)>([fn = m.withString](const std::string& a) { fn(a.c_str()); }));
    }
    Log::InfoF("code units: loaded {0} ({1} static methods)", unitName, staging.methods.size());
    return &unit;
}

}  // namespace kelm::engine
