/*
 * Reads curve models from data-asset fields, hands out the shared model and finds curves in it by
 * name. Register puts FromFields into the asset registry, and it has to run before Instance can
 * get a model of this class from the content. The shared model and the name cache live in one
 * process-wide state that holds weak handles, so each use checks that the target is still alive.
 * The only object owned there is the empty fallback model.
 */
#include "ui/UIAniCurveModel.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/log/Log.h"
#include "resources/ResMgr.h"

namespace kelm::ui {

using engine::Log;
using engine::Ref;

namespace {

struct Shared {
    // Handles, not owners: a curve whose model is unloaded reads as gone, never dangles.
    std::map<std::string, Ref<UIAniCurve>> curveCache;
    // Only watches the model, whether that is the content's or the one owned by `empty`.
    Ref<UIAniCurveModel> instance;
    std::unique_ptr<UIAniCurveModel> empty;  // the model made when the content has none
};

// Made on first use, so it does not depend on the order in which static objects of different files
// are initialised.
Shared& S() {
    static Shared shared;
    return shared;
}

// Returns a value so that a caller can write `return Refuse(...), nullptr;` and leave in one
// statement.
bool Refuse(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// A NUL is refused because it would end the name early for the file system, a root name because it
// would replace the folder when it is a drive such as "C:". The ".." test is deliberately broad:
// "a..b" is refused too.
bool SafeFileName(const std::string& name) {
    if (name.find_first_of("/\\") != std::string::npos || name.find('\0') != std::string::npos) return false;
    if (name.find("..") != std::string::npos) return false;
    return !std::filesystem::path(name).has_root_name();
}

}  // namespace

std::string UIAniCurveModel::path = "Assets/BundleResources/UIAniCurve/";

UIAniCurveModel::UIAniCurveModel(std::string name) : DataAsset(std::move(name), kClassName, nlohmann::json::object()) {}

UIAniCurveModel* UIAniCurveModel::Instance() {
    Shared& s = S();
    if (UIAniCurveModel* alive = s.instance.Get()) return alive;
    engine::DataAsset* asset = resources::ResMgr::LoadScriptObj(kModelAsset);
    auto* loaded = dynamic_cast<UIAniCurveModel*>(asset);
    // Warns only for an asset of another class; when there is no asset at all the fallback is
    // taken without this message.
    if (asset && !loaded)
        Log::WarningF("UIAniCurveModel.Instance: {0} is a {1}, not a {2}; an empty model is used", kModelAsset,
                      asset->className(), kClassName);
    if (!loaded) {
        // Once made, the empty model stays alive, so later calls return it at the check above and
        // do not ask the content again until ResetForTests.
        s.empty = std::make_unique<UIAniCurveModel>();
        loaded = s.empty.get();
    }
    s.instance = Ref<UIAniCurveModel>(loaded);
    return loaded;
}

UIAniCurve* UIAniCurveModel::GetCurve(const std::string& name) {
    auto& cache = S().curveCache;
    if (auto hit = cache.find(name); hit != cache.end()) {
        if (UIAniCurve* curve = hit->second.Get()) return curve;
        // The remembered curve is gone; drop its handle and search this model's list as if the
        // name were new.
        cache.erase(hit);
    }
    for (const auto& curve : curveList()) {
        if (curve && curve->curveName == name) {
            cache[name] = Ref<UIAniCurve>(curve.get());
            return curve.get();
        }
    }
    return nullptr;
}

UIAniCurveModel::CurveList& UIAniCurveModel::curveList() {
    if (!_curveList) _curveList.emplace();
    return *_curveList;
}

bool UIAniCurveModel::DeleteCurveFile(const std::string& name) {
    if (!SafeFileName(name)) {
        Log::WarningF("UIAniCurveModel.DeleteCurveFile: \"{0}\" is not a file name of the curve folder; refused", name);
        return false;
    }
    const std::filesystem::path file = path + name + ".asset";
    std::error_code ec;
    // The error_code overload does not throw; a missing file, a folder and an unreadable path all
    // end here as false.
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    if (!std::filesystem::remove(file, ec)) {
        Log::ErrorF("UIAniCurveModel.DeleteCurveFile: cannot delete {0}: {1}", file.string(), ec.message());
        return false;
    }
    return true;
}

void UIAniCurveModel::Register() { engine::DataAssetRegistry::Register(kClassName, &UIAniCurveModel::FromFields); }

std::unique_ptr<engine::DataAsset> UIAniCurveModel::FromFields(const std::string& assetName,
                                                               const nlohmann::json& fields, std::string* error) {
    auto model = std::make_unique<UIAniCurveModel>(assetName);
    if (!fields.is_object()) return Refuse(error, "fields: expected an object"), nullptr;
    if (auto index = fields.find("_curveIndex"); index != fields.end()) {
        // The library keeps non-negative numbers as unsigned, hence two range checks. Read as
        // int64_t, 18446744073709551615 would turn into -1 and pass for a valid index.
        const bool fits = index->is_number_integer() &&
                          (index->is_number_unsigned()
                               ? index->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                               : index->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                     index->get<int64_t>() <= std::numeric_limits<int32_t>::max());
        if (!fits) return Refuse(error, "_curveIndex: expected a 32-bit integer"), nullptr;
        model->_curveIndex = static_cast<int32_t>(index->get<int64_t>());
    }
    if (auto list = fields.find("_curveList"); list != fields.end()) {
        if (!list->is_array()) return Refuse(error, "_curveList: expected an array of curves"), nullptr;
        // Filled apart and moved into the model after the last entry was read. An absent field
        // leaves the model's list unset, while [] gives it an empty one.
        CurveList curves;
        for (size_t i = 0; i < list->size(); ++i) {
            auto curve = UIAniCurve::FromJson((*list)[i], "_curveList[" + std::to_string(i) + "]", error);
            // FromJson has already written *error, with the index of the entry in it.
            if (!curve) return nullptr;
            curves.push_back(std::move(curve));
        }
        model->_curveList = std::move(curves);
    }
    return model;
}

void UIAniCurveModel::ResetForTests() {
    Shared& s = S();
    s.curveCache.clear();
    s.instance.Reset();
    s.empty.reset();
}

}  // namespace kelm::ui
