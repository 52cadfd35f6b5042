/*
 * Builds one endpoint table whose "develop" and "release" entries are equal, and derives both URL
 * strings from "release".
 */
#include "boot/UrlConf.h"

#ifndef KELM_DEV_HOST
#define KELM_DEV_HOST "127.0.0.1"
#endif

namespace kelm::boot {

const char* UrlConf::DevelopmentHost() { return KELM_DEV_HOST; }

UrlConf& UrlConf::Ins() {
    static UrlConf conf;
    return conf;
}

UrlConf::UrlConf() {
    for (const char* name : {"develop", "release"}) infos[name] = UrlConfInfo(DevelopmentHost(), "", "3002", "4002");
    const UrlConfInfo& release = infos["release"];
    // The game host was passed empty, so this equals release.host, without scheme or port.
    HostUrl = release.ghost;
    ServerUrl = "http://" + release.host + ":" + release.wPort;
}

}  // namespace kelm::boot
