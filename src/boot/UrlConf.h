#pragma once
// The endpoint table, made on first use. The development host is a build setting
// (KELM_DEV_HOST, 127.0.0.1 unless the build says otherwise).
#include <map>
#include <string>

#include "boot/UrlConfInfo.h"

namespace kelm::boot {

class UrlConf {
public:
    static UrlConf& Ins();
    static const char* DevelopmentHost();

    std::map<std::string, UrlConfInfo> infos;
    std::string HostUrl;
    std::string ServerUrl;

private:
    UrlConf();
};

}  // namespace kelm::boot
