// kelm-pack: content project -> app folder with bundles and the manifest.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "boot/AssemblyMgr.h"
#include "engine/log/Log.h"
#include "kelm-pack/Packer.h"
#include "kelm-pack/SigningKey.h"
#include "kelm-pack/VersionList.h"
#include "resources/ResMgr.h"

using namespace kelm;

namespace {

// Returns the exit code for a wrong call, so main can write "return Usage()". Code 1 is kept for
// commands that were understood but failed.
int Usage() {
    std::cerr << "usage:\n"
                 "  kelm-pack build CONTENT_DIR OUT_DIR [--platform NAME] [--assembly NAME=FILE]...\n"
                 "                  [--metadata NAME]... [--aot-metadata]\n"
                 "      --assembly      ship a built code unit as Bundles/assembly/NAME\n"
                 "      --metadata      write the supplementary metadata of unit NAME\n"
                 "      --aot-metadata  write it for every unit the start-up registers\n"
                 "                  [--on-demand LIST_PATH]... [--signing-key FILE]\n"
                 "      --on-demand     flag a version-list path (bundle/NAME) as on-demand\n"
                 "      --signing-key   sign the version list with this private key and ship\n"
                 "                      its public key as update_key.pub\n"
                 "  kelm-pack update BASE_APP_DIR NEW_APP_DIR OUT_DIR [--signing-key FILE]\n"
                 "      the files of NEW_APP_DIR that BASE_APP_DIR lacks or differs in, with\n"
                 "      version.txt and version_list (and version_list.sig, signed with the\n"
                 "      key), laid out to be served by kelm-devserver\n"
                 "  kelm-pack keygen FILE            a new signing key: FILE (private) and FILE.pub\n"
                 "  kelm-pack name ASSET_PATH...     bundle name and asset name of each path\n"
                 "  kelm-pack offset BUNDLE_NAME...  bundle-file offset of each name\n";
    return 2;
}

// Passed to the packer as its progress callback. done must not exceed total, since the bar's empty
// part is a string of length width - filled.
void Progress(size_t done, size_t total, const std::string& name) {
    // A terminal gets one line redrawn in place; redirected output gets a plain line per call, so
    // logs hold no carriage returns.
    if (isatty(STDOUT_FILENO)) {
        const int width = 30;
        // Integer division rounds down: 5 of 12 gives 30 * 5 / 12 = 12 marks. A total of zero
        // shows a full bar instead of dividing by zero.
        int filled = total ? static_cast<int>(width * done / total) : width;
        // The name is padded and cut to 40 characters, so a short name fully covers a longer one
        // from the previous draw.
        std::printf("\r[%s%s] %zu/%zu %-40.40s", std::string(filled, '#').c_str(),
                    std::string(width - filled, ' ').c_str(), done, total, name.c_str());
        if (done == total) std::printf("\n");
        std::fflush(stdout);
    } else {
        std::printf("packed %zu/%zu %s\n", done, total, name.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The program name is dropped, so args[0] is the command and its operands start at args[1].
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage();
    const std::string cmd = args[0];
    if (cmd == "build") {
        tools::PackOptions options;
        std::vector<std::string> pos;
        // Options and folders may come in any order. An option in last place has no value, fails
        // its own test and lands in pos: "build A B --platform" yields three positions and ends in
        // the usage text.
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--platform" && i + 1 < args.size()) {
                options.platform = args[++i];
            } else if (args[i] == "--assembly" && i + 1 < args.size()) {
                const std::string spec = args[++i];
                // Splits at the first '=', so "ui=out/a=b.bin" gives the name "ui" and the file
                // "out/a=b.bin". An empty name or file is refused.
                const size_t eq = spec.find('=');
                if (eq == std::string::npos || eq == 0 || eq + 1 == spec.size()) return Usage();
                options.assemblies.emplace_back(spec.substr(0, eq), spec.substr(eq + 1));
            } else if (args[i] == "--metadata" && i + 1 < args.size()) {
                options.metadata.push_back(args[++i]);
            } else if (args[i] == "--on-demand" && i + 1 < args.size()) {
                options.onDemand.push_back(args[++i]);
            } else if (args[i] == "--signing-key" && i + 1 < args.size()) {
                options.signingKey = args[++i];
            } else if (args[i] == "--aot-metadata") {
                // Appends to the list, so this option adds to the units named with --metadata
                // rather than replacing them, whichever comes first.
                options.metadata.insert(options.metadata.end(), boot::AssemblyMgr::AotDllList.begin(),
                                        boot::AssemblyMgr::AotDllList.end());
            } else
                pos.push_back(args[i]);
        }
        // Exactly a content folder and an output folder must remain; an empty platform, as from
        // --platform "", is refused too.
        if (pos.size() != 2 || options.platform.empty()) return Usage();
        options.progress = Progress;
        tools::PackResult r = tools::Packer::Build(pos[0], pos[1], options);
        // Printed before the result is checked, so skipped files are named even when the build
        // fails. They don't affect the exit code by themselves.
        for (const auto& s : r.skipped) std::fprintf(stderr, "kelm-pack: skipped (unknown kind): %s\n", s.c_str());
        if (!r.ok) {
            std::fprintf(stderr, "kelm-pack: build failed: %s\n", r.error.c_str());
            return 1;
        }
        std::printf("kelm-pack: %zu bundles and the manifest %s written to %s\n", r.entries.size(),
                    options.platform.c_str(), pos[1].c_str());
        return 0;
    }
    if (cmd == "update") {
        std::optional<tools::SigningKey> key;
        // Unlike build, this command takes its option only at the end: "update BASE NEW OUT" is
        // four words, and --signing-key with its file makes six. Other shapes get the usage text.
        if (args.size() == 6 && args[4] == "--signing-key") {
            std::string error;
            key = tools::SigningKey::Load(args[5], &error);
            // A key that was asked for but cannot be loaded stops the command, instead of falling
            // back to an unsigned update.
            if (!key) {
                std::fprintf(stderr, "kelm-pack: update failed: %s\n", error.c_str());
                return 1;
            }
        } else if (args.size() != 4) {
            return Usage();
        }
        // An unsigned update is allowed, so this is a warning on stderr and the exit code can
        // still be 0.
        if (!key) std::fprintf(stderr, "kelm-pack: unsigned update: clients will load none of its code units\n");
        // The pointer refers into the local optional, which outlives the call; null is how
        // BuildUpdate is told not to sign.
        const tools::UpdateResult r = tools::VersionList::BuildUpdate(args[1], args[2], args[3], key ? &*key : nullptr);
        if (!r.ok) {
            std::fprintf(stderr, "kelm-pack: update failed: %s\n", r.error.c_str());
            return 1;
        }
        for (const auto& path : r.changed) std::printf("changed %s\n", path.c_str());
        // The count covers the copied bundle files, not the version files or the signature.
        std::printf("kelm-pack: update %s with %zu files written to %s\n", r.version.c_str(), r.changed.size(),
                    args[3].c_str());
        return 0;
    }
    if (cmd == "keygen") {
        if (args.size() != 2) return Usage();
        std::string error;
        // Fails when either FILE or FILE.pub is already there, so replacing a key means moving
        // both away first.
        if (!tools::SigningKey::Generate(args[1], &error)) {
            std::fprintf(stderr, "kelm-pack: keygen failed: %s\n", error.c_str());
            return 1;
        }
        std::printf("kelm-pack: signing key %s and public key %s.pub written\n", args[1].c_str(), args[1].c_str());
        return 0;
    }
    if (cmd == "name") {
        if (args.size() < 2) return Usage();
        // One bad path doesn't stop the rest: its message goes to stderr, the remaining paths are
        // still printed, and the exit code becomes 1.
        int rc = 0;
        for (size_t i = 1; i < args.size(); ++i) {
            std::string err;
            auto loc = tools::Locate(args[i], &err);
            if (!loc) {
                std::fprintf(stderr, "kelm-pack: %s\n", err.c_str());
                rc = 1;
                continue;
            }
            // Fields are separated by tabs and each line starts with the path as given, so scripts
            // can match results to arguments.
            std::printf("%s\tbundle=%s\tasset=%s\tentry=%s\n", args[i].c_str(), loc->bundle.c_str(), loc->name.c_str(),
                        loc->entry().c_str());
        }
        return rc;
    }
    if (cmd == "offset") {
        // Needs at least one name; after that each argument gets a line with its number and the
        // exit code is 0.
        if (args.size() < 2) return Usage();
        for (size_t i = 1; i < args.size(); ++i)
            std::printf("%s\t%d\n", args[i].c_str(), resources::ResMgr::BundleOffset(args[i]));
        return 0;
    }
    // Reached only when the first word matches none of the commands above.
    return Usage();
}
