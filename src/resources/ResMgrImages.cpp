// ResMgr: images decoded from bytes and images downloaded by URL for the UI.
//
// A download is Pending while it runs, then Ready with its UI texture or Failed. A failed
// one holds no texture: GetImage answers it with the shared empty placeholder, and the
// next DownloadImage of that id tries again. The texture is made only once a response
// body is there to decode into it.
#include <exception>
#include <stdexcept>

#include "engine/assets/NTexture.h"
#include "engine/assets/Texture2D.h"
#include "engine/log/Log.h"
#include "engine/web/WebRequest.h"
#include "resources/ResMgr.h"

namespace kelm::resources {

using engine::Log;
using engine::NTexture;
using engine::Routine;
using engine::Texture2D;
using engine::TextureFormat;
using engine::WebRequest;

std::map<std::string, ResMgr::UrlTexture> ResMgr::urlTextureList;

namespace {

constexpr int kBytesTextureSide = 150;
// A hung server must not keep an id pending for ever.
constexpr int kDownloadTimeoutSeconds = 30;

using State = ResMgr::UrlTexture::State;

// Marks a download failed unless it got to its end, also when the routine is stopped
// (its owner destroyed) while it waits: a pending id would never be tried again.
class PendingGuard {
public:
    explicit PendingGuard(std::string userId) : userId_(std::move(userId)) {}
    ~PendingGuard() {
        if (finished_) return;
        auto it = ResMgr::urlTextureList.find(userId_);
        if (it != ResMgr::urlTextureList.end() && it->second.state == State::Pending) {
            it->second.state = State::Failed;
            it->second.texture.reset();
        }
    }
    PendingGuard(const PendingGuard&) = delete;
    PendingGuard& operator=(const PendingGuard&) = delete;
    void Finish(ResMgr::UrlTexture entry) {
        finished_ = true;
        ResMgr::urlTextureList[userId_] = std::move(entry);
    }

private:
    std::string userId_;
    bool finished_ = false;
};

}  // namespace

std::unique_ptr<Texture2D> ResMgr::GetTexture2DFromBytes(const Bytes& imgBytes) {
    try {
        // The decode gives the texture the image's size.
        auto texture = std::make_unique<Texture2D>(kBytesTextureSide, kBytesTextureSide);
        if (!texture->LoadImage(imgBytes)) return nullptr;  // LoadImage said why
        return texture;
    } catch (const std::exception& e) {
        Log::Warning("GetTexture2DFromBytes failed!!");
        Log::Info(std::string("  cause: ") + e.what());
        return nullptr;
    }
}

Routine ResMgr::DownloadImage(std::string userId, std::string url) {
    if (auto it = urlTextureList.find(userId); it != urlTextureList.end() && it->second.state != State::Failed)
        co_return;  // running or done: one download per id
    urlTextureList[userId] = UrlTexture{State::Pending, nullptr};
    PendingGuard guard(userId);

    auto request = WebRequest::Get(url);
    request->SetTimeout(kDownloadTimeoutSeconds);
    request->Send();
    co_await std::shared_ptr<engine::AsyncOperation>(request);

    if (request->result() != WebRequest::Result::Success) {
        Log::WarningF("DownloadImage {0}: request failed: {1}", userId, request->error());
        guard.Finish(UrlTexture{State::Failed, nullptr});
        co_return;
    }
    // A UI image needs no mip chain.
    auto texture = std::make_unique<Texture2D>(1, 1, TextureFormat::RGBA32, false, "url image " + userId);
    if (!texture->LoadImage(request->data())) {
        Log::WarningF("DownloadImage {0}: the response is not an image it can decode", userId);
        guard.Finish(UrlTexture{State::Failed, nullptr});
        co_return;
    }
    guard.Finish(UrlTexture{State::Ready, std::make_shared<NTexture>(std::move(texture))});
}

NTexture* ResMgr::GetImage(const std::string& key) {
    auto it = urlTextureList.find(key);
    if (it == urlTextureList.end() || it->second.state == State::Pending) {
        const std::string text = it == urlTextureList.end() ? "GetImage: no image was downloaded for " + key
                                                            : "GetImage: the image of " + key + " is still downloading";
        Log::Error(text);
        throw std::out_of_range(text);
    }
    if (it->second.state == State::Failed || !it->second.texture) return NTexture::Empty();
    return it->second.texture.get();
}

}  // namespace kelm::resources
