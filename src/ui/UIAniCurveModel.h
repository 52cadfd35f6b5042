#pragma once
// The UI animation curves, a data asset of class "UIAniCurveModel" looked up by name:
//     {"class": "UIAniCurveModel",
//      "fields": {"_curveIndex": 0, "_curveList": [{"curveName": "pop", "curve": CURVE}, ...]}}
// (docs/content-format.md). The game's model is "UIAniCurve/UIAniCurveModel".
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/object/Ref.h"
#include "ui/UIAniCurve.h"

namespace kelm::ui {

class UIAniCurveModel : public engine::DataAsset {
public:
    static constexpr const char* kClassName = "UIAniCurveModel";
    // Asset path of the shared model.
    static constexpr const char* kModelAsset = "UIAniCurve/UIAniCurveModel";
    // Name of the empty model made when the content has none.
    static constexpr const char* kEmptyModelName = "UI Animation Curve Model";
    using CurveList = std::vector<std::shared_ptr<UIAniCurve>>;

    explicit UIAniCurveModel(std::string name = kEmptyModelName);

    // A number only scripts use.
    int32_t _curveIndex = 0;
    // Unset until the content or a script gives a list.
    std::optional<CurveList> _curveList;

    // Folder of the curve asset files in the project, with its trailing "/".
    static std::string path;

    // The shared model: the content's, loaded through ResMgr while none is alive, else an
    // empty one.
    static UIAniCurveModel* Instance();

    // The curve named `name`: remembered for the process once found (in any model), else the
    // first of curveList() with that name. A miss is not remembered.
    UIAniCurve* GetCurve(const std::string& name);

    // The list; an unset one becomes empty.
    CurveList& curveList();
    void set_curveList(CurveList list) { _curveList = std::move(list); }
    int32_t curveIndex() const { return _curveIndex; }
    void set_curveIndex(int32_t value) { _curveIndex = value; }

    // Nothing to save at run time.
    void SaveObject() {}
    // Deletes path + name + ".asset" when it is a file; true when it was. A name that could
    // leave the folder (a separator, "..", an absolute path) is refused: false, logged.
    bool DeleteCurveFile(const std::string& name);

    // Adds the class to the data-asset registry; the start-up calls it once.
    static void Register();
    // The model of an asset's fields; null with *error naming the place of a bad value.
    static std::unique_ptr<engine::DataAsset> FromFields(const std::string& assetName, const nlohmann::json& fields,
                                                         std::string* error);
    // Tests only: forgets the shared model and the remembered curves.
    static void ResetForTests();
};

}  // namespace kelm::ui
