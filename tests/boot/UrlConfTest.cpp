#include <gtest/gtest.h>

#include "boot/UrlConf.h"

namespace kelm {
namespace {

using boot::UrlConf;
using boot::UrlConfInfo;

TEST(UrlConfTest, BothEntriesPointAtTheDevelopmentHost) {
    const UrlConf& conf = UrlConf::Ins();
    ASSERT_EQ(conf.infos.size(), 2u);
    for (const char* name : {"develop", "release"}) {
        const UrlConfInfo& info = conf.infos.at(name);
        EXPECT_EQ(info.host, "127.0.0.1") << name;
        EXPECT_EQ(info.ghost, "127.0.0.1") << name;  // an empty game host is the host
        EXPECT_EQ(info.wPort, "3002") << name;
        EXPECT_EQ(info.gPort, "4002") << name;
    }
    EXPECT_EQ(conf.HostUrl, "127.0.0.1");
    EXPECT_EQ(conf.ServerUrl, "http://127.0.0.1:3002");
    EXPECT_EQ(&UrlConf::Ins(), &conf);
}

TEST(UrlConfTest, AGivenGameHostIsKept) {
    EXPECT_EQ(UrlConfInfo("h", "g", "1", "2").ghost, "g");
    EXPECT_EQ(UrlConfInfo("h", "", "1", "2").ghost, "h");
}

}  // namespace
}  // namespace kelm
