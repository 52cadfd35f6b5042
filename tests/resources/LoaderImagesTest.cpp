/*
 * Checks how image bytes become textures and how ResMgr fetches user images over HTTP. A download
 * is a routine on a host component, answered by a loopback server and advanced by stepping frames.
 * Its state in the static urlTextureList, keyed by user id, decides what GetImage does: it throws
 * while the id is unknown or pending, returns the placeholder after a failure, and returns the
 * texture once done. The same state decides whether another start sends a new request.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/NTexture.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Component.h"
#include "resources/ResMgr.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestImages.h"
#include "support/WorldFixture.h"

using namespace kelm::engine;
using kelm::resources::ResMgr;
using kelm::test::LogCapture;
using kelm::test::LoopbackHttpServer;

namespace {

std::string AsText(const Bytes& b) { return std::string(b.begin(), b.end()); }
std::string Png(int w, int h) { return AsText(kelm::test::SolidPng(w, h, {90, 90, 90, 90})); }
std::string Jpeg(int w, int h) {
    // Three bytes per pixel, so a 5 x 9 image needs 5 * 9 * 3 = 135 bytes.
    return AsText(kelm::test::EncodeJpeg(w, h, 3, std::vector<uint8_t>(static_cast<size_t>(w * h * 3), 90), 90));
}

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

LoopbackHttpServer::Response Reply(int status, std::string body, double delay = 0) {
    LoopbackHttpServer::Response r;
    r.status = status;
    r.body = std::move(body);
    r.delaySeconds = delay;
    return r;
}

TEST(LoaderImageBytes, DecodesToTheImageSizeOrGivesNull) {
    struct Case {
        const char* name;
        Bytes bytes;
        int width;  // 0: no texture
        int height;
    };
    const std::vector<Case> cases = {
        {"png", ToBytes(Png(7, 3)), 7, 3},
        {"jpeg", ToBytes(Jpeg(5, 9)), 5, 9},
        {"not an image", ToBytes("hello"), 0, 0},
        {"empty", {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto texture = ResMgr::GetTexture2DFromBytes(c.bytes);
        // A width of 0 marks input that must give null; the size checks below would dereference
        // it.
        if (c.width == 0) {
            EXPECT_EQ(texture, nullptr);
            continue;
        }
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->width(), c.width);
        EXPECT_EQ(texture->height(), c.height);
    }
}

class LoaderImageTest : public kelm::test::WorldTest {
protected:
    LoaderImageTest() {
        // The list is static, so an id left by another test would already count as done, failed or
        // pending here.
        ResMgr::urlTextureList.clear();
        host = Make("host")->AddComponent<Behaviour>();
    }
    ~LoaderImageTest() override { ResMgr::urlTextureList.clear(); }

    // Only starts the routine; the answer arrives over later frames, so callers run Settle before
    // they look at a finished result.
    RoutineHandle Download(const std::string& userId, const std::string& path) {
        return host->StartRoutine(ResMgr::Instance().DownloadImage(userId, server.Url(path)));
    }
    // Runs frames until the id's download is no longer pending.
    bool Settle(const std::string& userId) {
        // The server answers in real time while the routine advances by frames, so each turn steps
        // the world once and then sleeps 2 ms. After 10 s it returns false, so a stuck download
        // fails the test instead of hanging it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            Step();
            auto it = ResMgr::urlTextureList.find(userId);
            // An id that is not in the list yet is treated like a pending one.
            if (it != ResMgr::urlTextureList.end() && it->second.state != ResMgr::UrlTexture::State::Pending)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    LoopbackHttpServer server;
    Behaviour* host = nullptr;
};

TEST_F(LoaderImageTest, DownloadsOncePerUserIdAndRaisesWhileRunning) {
    // The 0.2 s delay keeps the download pending long enough for the second start and the throwing
    // GetImage below.
    server.Serve("/a.png", Reply(200, Png(12, 8), 0.2));
    EXPECT_THROW(ResMgr::Instance().GetImage("u1"), std::out_of_range);  // never asked for
    Download("u1", "/a.png");
    Download("u1", "/a.png");
    EXPECT_THROW(ResMgr::Instance().GetImage("u1"), std::out_of_range);
    ASSERT_TRUE(Settle("u1"));
    NTexture* image = ResMgr::Instance().GetImage("u1");
    ASSERT_NE(image, nullptr);
    EXPECT_NE(image, NTexture::Empty());
    EXPECT_EQ(image->width(), 12);
    EXPECT_EQ(image->height(), 8);

    Download("u1", "/a.png");  // done: not again
    Frames(2);
    // Covers both repeats: the start made while the first was pending and the one made after it
    // was done.
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(ResMgr::Instance().GetImage("u1"), image);
}

TEST_F(LoaderImageTest, AFailedDownloadGivesThePlaceholderAndIsTriedAgain) {
    struct Case {
        const char* name;
        LoopbackHttpServer::Response failing;
    };
    // The body is a valid PNG, so the dropped connection is the sole reason for this case to fail.
    LoopbackHttpServer::Response dropped = Reply(200, Png(4, 4));
    dropped.fault = LoopbackHttpServer::Fault::DropConnection;
    const std::vector<Case> cases = {
        {"not found", Reply(404, "no such image")},
        {"not an image", Reply(200, "<html>busy</html>")},
        {"dropped", dropped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = std::string("user ") + c.name;
        // Each case makes two requests, so the paths come out as /0.png, /2.png and /4.png and no
        // case reuses another's reply.
        const std::string path = "/" + std::to_string(server.RequestCount()) + ".png";
        server.Serve(path, c.failing);
        const size_t before = server.RequestCount();
        LogCapture logs;
        Download(id, path);
        ASSERT_TRUE(Settle(id));
        EXPECT_EQ(ResMgr::Instance().GetImage(id), NTexture::Empty());
        EXPECT_EQ(logs.Count(LogLevel::Warning, "DownloadImage " + id), 1u);

        server.Serve(path, Reply(200, Png(6, 6)));
        Download(id, path);
        // The retry has to set the entry back to pending by the first frame; otherwise Settle
        // would return at once on the old failure.
        ASSERT_TRUE(Settle(id));
        // One failed request and one retry. A higher number would mean that the routine had
        // retried by itself.
        EXPECT_EQ(server.RequestCount(), before + 2);
        NTexture* image = ResMgr::Instance().GetImage(id);
        EXPECT_NE(image, NTexture::Empty());
        EXPECT_EQ(image->width(), 6);
    }
}

TEST_F(LoaderImageTest, AStoppedDownloadCanBeStartedAgain) {
    server.Serve("/slow.png", Reply(200, Png(4, 4), 5));
    // With a 5 s delay the routine is still waiting for its answer when it is stopped one frame
    // later.
    const RoutineHandle handle = Download("u2", "/slow.png");
    Step();
    host->StopRoutine(handle);
    // Stopping must not leave the entry pending, because a pending id is not requested again and
    // "u2" could then never load.
    EXPECT_EQ(ResMgr::urlTextureList.at("u2").state, ResMgr::UrlTexture::State::Failed);
    EXPECT_EQ(ResMgr::Instance().GetImage("u2"), NTexture::Empty());

    server.Serve("/fast.png", Reply(200, Png(3, 3)));
    Download("u2", "/fast.png");
    ASSERT_TRUE(Settle("u2"));
    // Width 3 is the second image; the abandoned one is 4 wide.
    EXPECT_EQ(ResMgr::Instance().GetImage("u2")->width(), 3);
}

}  // namespace
