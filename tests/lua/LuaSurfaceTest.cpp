// The members game scripts are written against, class by class: each must be reachable
// from Lua by the binding's conventions. A name that goes missing from an export fails
// here with its class and member in the message.
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "hotupdate/HotUpdateMgr.h"
#include "support/LuaContentTest.h"
#include "support/TempDir.h"

using namespace kelm;

namespace {

// The kind decides two things in the probe: whether a name is read on the class table or on the
// prepared instance, and what counts as a pass. A new kind needs a case in KindName and in
// ProbeKind, and a branch in the Lua probe if a plain not-nil test is not enough.
enum class Kind {
    Static,          // static member on the class table; not nil
    StaticProp,      // static field or property; reads without error and is not nil
    StaticNullable,  // static field or property that may be null; reads without error and is a host member
    Method,          // instance method, looked up on the instance; not nil
    Prop,            // instance field or property; reads without error and is not nil
    Ctor,            // calling the class table with `lua` as arguments gives an object
    // The probe asks for Lua's integer subtype, so a constant that arrives as the float 1.0 fails
    // even though it compares equal to 1.
    Const,           // enum constant; an integer equal to `lua`
};

// Wording for the failure message, read by people. ProbeKind gives the separate names that the Lua
// side compares, so this text can change freely.
const char* KindName(Kind k) {
    switch (k) {
        case Kind::Static:
            return "static";
        case Kind::StaticProp:
            return "static field";
        case Kind::StaticNullable:
            return "static field, may be nil";
        case Kind::Method:
            return "instance method";
        case Kind::Prop:
            return "instance field";
        case Kind::Ctor:
            return "constructor";
        case Kind::Const:
            return "enum constant";
    }
    // Reached just for a value outside the enumerators, since each of them returns from the
    // switch.
    return "?";
}

// One expected name of a class. For a constructor the name is merely a label for the failure line,
// because the call itself is built from the class name and the argument text.
struct Member {
    Kind kind;
    std::string name;
    // This is Lua source pasted unquoted into the probe chunk: the text 1 becomes the number 1,
    // and a string argument has to bring its own Lua quotes. Other kinds leave it empty, and nil
    // is passed in its place.
    std::string lua;  // Ctor: argument list; Const: expected value
};

// Everything expected of one class. Each Surface becomes one test case, with its own SetUp and
// TearDown.
struct Surface {
    // Used as the name of the Lua global, as the key of the prepared instance and as the test's
    // name, so it has to be unique in the list.
    std::string cls;
    std::string ns;        // namespace path the class is also reachable under; empty for none
    // Compiled as a chunk of its own, so it may hold several statements but must return a value.
    // Without it, a Method or Prop entry fails with the message that no instance was set up. It
    // has to stay on one line, because Quote does not escape line breaks.
    std::string instance;  // Lua chunk returning the instance the instance members are read on
    std::vector<Member> members;
};

// Several names of one kind.
std::vector<Member> Of(Kind k, std::initializer_list<const char*> names) {
    // The third field stays empty, so this suits the kinds that need neither arguments nor an
    // expected value. Constructors and constants are built with Ctor and Const below.
    std::vector<Member> out;
    for (const char* n : names) out.push_back({k, n, ""});
    return out;
}

// Joins the groups of one class in the order given, which is also the order in which they are
// probed. The elements of an initializer list are const, so the members are copied.
std::vector<Member> Cat(std::initializer_list<std::vector<Member>> parts) {
    std::vector<Member> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The label is printed directly behind the class name, as in ByteBuffer(bytes), while the second
// text goes between the parentheses of the real call. The label therefore carries its own
// parentheses and the arguments must not.
Member Ctor(const char* shown, const char* args) { return {Kind::Ctor, shown, args}; }
// The value is Lua source, not a string to compare with: Const("Disconnected", "1") expects the
// integer 1.
Member Const(const char* name, const char* value) { return {Kind::Const, name, value}; }

// The instances that instance members are looked up on. The hot-update objects come from
// the start-up check and the first-run copy over the packed app's own version list.
constexpr const char* kHotUpdate = "local m = HotUpdateMgr.Ins m:InitVersion() m:CheckOverlay() ";
// A Lua expression that finds the object which SetUp creates under this name; the two spellings
// must match. Chunks using it may go on with a colon call, such as AddComponent.
constexpr const char* kHost = "GameObject.Find('surface')";

// GoogleTest evaluates this list before the first test runs, when no Lua environment has been
// started by the fixture. It must therefore hold text alone; the instance chunks do their work
// later, inside the test body. The std::string around kHotUpdate and kHost is needed because two C
// strings cannot be joined with a plus sign.
std::vector<Surface> Surfaces() {
    using K = Kind;
    // A row reads as class, namespace, instance chunk, members. For Util in CoreKit, the test
    // first requires CoreKit.Util to be the very same table as the global Util, then reads Zip and
    // the other names from it. The four hot-update rows start from the same kHotUpdate steps and
    // return different parts of the result, down to the first entry of infoList, so that list must
    // not be empty. The LuaBehaviour row names the module Surface/Comp, which SetUp has to pack.
    return {
        {"EntranceUtil", "Entrance", "",
         Cat({Of(K::StaticProp, {"DocumentPath"}),
              // escape and strip take raw addresses: scripts use Util.Escape and Util.Strip instead.
              Of(K::Static, {"ReadDocFile", "LoadInAppFileBytes", "IsInAppFileExists", "ReadAllBytes", "LoadAOTDLL",
                             "LoadAssemblyData"})})},
        {"CoreMain", "", "",
         Cat({Of(K::Static,
                 {"Init", "gotoGame", "LoadHotAndEntry", "setScreenMatch", "LoadGameAssembly", "Restart", "doRestart"}),
              Of(K::StaticProp, {"MainTime", "NeedRestart", "AutoChooseServer"}),
              // No boot component and nothing stored by Lua in a test: both read nil.
              Of(K::StaticNullable, {"Instance", "SaveAccount"}),
              {Ctor("()", "")}})},
        {"GameMain", "", "", Cat({Of(K::Static, {"Init"}), {Ctor("()", "")}})},
        {"GameHost", "CoreKit", "",
         Cat({Of(K::StaticProp, {"mousePosition"}),
              // Set only when a game host component is created; none is in a test.
              Of(K::StaticNullable, {"Instance"})})},
        // The screen-adaptation and UI members arrive with the UI windows.
        {"UiUtils", "", "",
         Cat({Of(K::Static, {"QuitGame", "GetSafeAreaY", "GetSafeAreaHeight", "StartLogConsole", "GetConsole"}),
              Of(K::StaticProp, {"linkList", "logMaxCount"})})},
        {"Util", "CoreKit", "",
         Cat({// files, compression, hashing
              Of(K::Static, {"Zip", "UnzipBytes", "Unzip", "CopyTo", "md5str", "md5bytes", "md5file", "ToBase64String",
                             "FromBase64String", "fileSize", "GetFileText", "EnsureHaveDir", "WriteFile",
                             "WriteTextFile", "DeleteDir", "DirectoryCopy", "IsIgnoreFile", "PackZip"}),
              // conversions, time, text, hierarchy, settings
              Of(K::Static, {"Int", "Long", "Float", "Random", "Uid", "GetTime", "GetGBLength", "Child", "Peer",
                             "ClearChild", "GetPlayerData", "SetPlayerData", "CleanPlayerData"}),
              // platform, device, memory, queries
              Of(K::Static, {"IsAndroid",
                             "IsEditor",
                             "IsWin",
                             "IsIos",
                             "GetPlatformUrl",
                             "GetPlayformStr",
                             "ModeInfo",
                             "GetDevice",
                             "GetDeviceOS",
                             "GetDeviceId",
                             "GetDeviceMemory",
                             "GetOperatingSystem",
                             "GetSystemInfoProcessorFrequency",
                             "GetProcessorCount",
                             "GetTotalReservedMemory",
                             "GetTotalAllocatedMemory",
                             "GetTotalUnusedReservedMemory",
                             "GCCollect",
                             "Raycast",
                             "GetClickObject",
                             "lanFullToSimple"}),
              // bundle-file format and module calls
              Of(K::Static, {"CallMethod", "NameBytes", "ComputeHash", "Escape", "Strip"}),
              {Ctor("()", "")}})},
        {"CoreUtil", "CodeCore", "",
         Cat({Of(K::Static, {"UnzipBytes", "Unzip", "WriteDocFile", "WriteFile", "EnsureHaveDir", "DeleteDir"}),
              Of(K::StaticProp, {"DocumentPath"}),
              {Ctor("()", "")}})},
        {"ObjectUtil", "CoreKit", "",
         Of(K::Static, {"SetActive",
                        "GetObjectActive",
                        "GetTransform",
                        "GetCameraTran",
                        "SetCameraPos",
                        "LerpCameraPos",
                        "SetObjectTransform",
                        "GetLocalPosition",
                        "LogPos",
                        "SetObjectLocalRotation",
                        "SetObjectRotation",
                        "AddObjectRotation",
                        "SetScale",
                        "AttachChild",
                        "SetParent",
                        "SetTexture",
                        "ReSetSpriteRendererColor",
                        "ReSetSpriteRendererAlpha",
                        "DestoryObj",
                        "Vibrate"})},
        {"ResMgr", "CodeCore", "return ResMgr.Instance",
         Cat({// store, naming, file helpers, build facts
              Of(K::Static, {"GetBundleName",
                             "GetResPath",
                             "BundleOffset",
                             "LoadBundleBytes",
                             "ReadFile",
                             "ExistsBundle",
                             "ExistDynaBundle",
                             "ReadDocFile",
                             "LoadInAppFileBytes",
                             "WriteDocFile",
                             "DeleteDocDir",
                             "MoveDocFile",
                             "CopyDocFile",
                             "CopyFileToDoc",
                             "CopyFile",
                             "GetDocPath",
                             "GetBuildPlatformName",
                             "GetBuildStage",
                             "IsFormal",
                             "IsReadDirect",
                             "KelmSdkType",
                             "IsCn",
                             "HasGMLogin",
                             "testFormal",
                             "DynaResInApp"}),
              Of(K::StaticProp, {"BundlePath", "Instance"}),
              // bundle loading and reference counting
              Of(K::Method, {"Init", "preloadManifest"}),
              Of(K::Static, {"Clear", "LoadSingleBundleSync", "LoadSingleBundleAsync", "LoadBundleSync",
                             "LoadBundleAsync", "GetDepBundles", "UnloadBundle", "UnloadAsset", "CheckExpiredBundle",
                             "PrintBundleRef", "DisposeAll"}),
              Of(K::StaticProp, {"LoadedBundles"}),
              // asset loaders and caches
              Of(K::Method, {"LoadTemplateSync", "LoadLightMapSync", "LoadMaterialSync", "GetSprite",
                             "OnAtlasRequested", "LoadTemplate", "LoadMaterial", "LoadSpriteAtlas", "LoadSceneBundle",
                             "GetTemplate", "DownloadImage", "GetImage"}),
              Of(K::Static,
                 {"LoadSpriteAtlasSync", "LoadClipSync", "LoadScriptObj", "LoadRenderTextureSync", "LoadTextureSync",
                  "LoadSpriteSync", "LoadFontSync", "LoadTextAsset", "LoadTextBytes", "LoadGameData", "UiLoadSprite",
                  "RemoveTemplateCache", "RemoveTextureCache", "GetTexture2DFromBytes", "LoadSkeletalAnimationSync"}),
              Of(K::StaticProp,
                 {"LoadedTemplates", "LoadedTexture2D", "LoadedSingleSprites", "LoadedSpriteAtlas", "LoadedClip",
                  "LoadedMaterials", "LoadedScriptObj", "LoadedRenderTexture", "LoadedLightMap"}),
              // made by the first image download
              Of(K::StaticNullable, {"urlTextureList"}),
              // Lua sources and the network archive
              Of(K::Static, {"GetLuaFile", "doPreloadLua", "loadLuaZip", "GetPbFile"}), Of(K::Method, {"UpdateNet"}),
              // null until an archive is read
              Of(K::StaticNullable, {"pbFile"})})},
        {"HotUpdateMgr", "", std::string(kHotUpdate) + "return m",
         Cat({Of(K::StaticProp, {"Ins", "VersionFileName"}),
              Of(K::Static, {"Clear"}),
              Of(K::Method, {"Dispose", "InitVersion", "CheckOverlay"}),
              Of(K::Prop, {"appVersion", "curVersion", "versionInfo", "isOverlay"}),
              {Ctor("()", "")}})},
        {"VersionCode", "HotUpdate", std::string(kHotUpdate) + "return m.appVersion",
         Cat({Of(K::Prop, {"Code", "a", "b", "c"}), Of(K::Method, {"ToString", "IsNull", "Reach", "SubCode"})})},
        {"VersionFileInfo", "", std::string(kHotUpdate) + "return m.versionInfo", Of(K::Prop, {"infoList"})},
        {"SingleFileInfo", "", std::string(kHotUpdate) + "return m.versionInfo.infoList[1]",
         Of(K::Prop, {"path", "md5", "size", "dyna"})},
        {"DownloadTaskMgr", "HotUpdate", "return DownloadTaskMgr.Ins",
         Cat({Of(K::StaticProp, {"Ins"}), Of(K::Static, {"Clear"}),
              Of(K::Method, {"Dispose", "AddTask", "CheckDo", "DoTask", "DelTask"})})},
        {"DownloadTask", "HotUpdate", "return DownloadTask('http://127.0.0.1/none', 'surface/none')",
         Cat({{Ctor("(url, targetFile)", "'http://127.0.0.1/none', 'surface/none'")},
              Of(K::Method, {"AddCb", "DelCb", "IsEmpty", "Do", "Dispose"})})},
        {"DynamicRes", "", "return DynamicRes.Ins",
         Cat({Of(K::StaticProp, {"Ins"}),
              // hooks that Lua installs; none is installed yet
              Of(K::StaticNullable, {"trygetluafunc", "undoluafunc"}),
              Of(K::Method, {"TryGetFile", "TryGetFiles", "Undo"})})},
        {"LuaModule", "", "return LuaModule.Instance",
         Cat({Of(K::StaticProp, {"Instance"}), Of(K::Static, {"CustomLoader"}), Of(K::Prop, {"_luaEnv"}),
              Of(K::Method, {"InitEnv", "Tick", "DisposeEnv", "CallScript", "Import", "CreateByNew", "ExecuteScript",
                             "HasScript", "ClearCache", "ClearAllCache"})})},
        {"LuaBehaviour", "", std::string("return LuaBehaviour.AddLuaComponent(") + kHost + ", 'Surface/Comp')",
         Cat({Of(K::Static, {"Create", "AddLuaComponent", "GetBehaviour", "DisposeBehaviour"}),
              Of(K::StaticProp, {"CreateObjs"}), Of(K::Prop, {"LuaPath"})})},
        {"LuaEventRegistry", "", "", Of(K::Static, {"AddEvent", "CallEvent", "Clear"})},
        {"LuaAnimationEvent", "", std::string("return ") + kHost + ":AddComponent('LuaAnimationEvent')",
         Cat({Of(K::Method, {"AddEvent", "RemoveEvent", "DoAction", "ClearEvents"}), Of(K::Static, {"Clear"})})},
        {"ByteBuffer", "", "return ByteBuffer()",
         Cat({{Ctor("()", ""), Ctor("(bytes)", "'\\1\\2\\3'")},
              Of(K::Static, {"Create"}),
              Of(K::Method, {"Close",      "WriteByte",  "WriteInt",    "WriteUInt",   "WriteShort",    "WriteUShort",
                             "WriteLong",  "WriteFloat", "WriteDouble", "WriteString", "WriteRawBytes", "WriteBytes",
                             "ReadByte",   "ReadInt32",  "ReadShort",   "ReadUShort",  "ReadLong",      "ReadFloat",
                             "ReadDouble", "ReadString", "ReadBytes",   "ToBytes",     "Flush"}),
              Of(K::Prop, {"stream", "writer", "reader"})})},
        {"NetworkManager", "", std::string(kHost) + ":AddComponent('NetworkManager') return NetworkManager.Instance",
         Cat({Of(K::StaticProp, {"Instance"}),
              Of(K::Static,
                 {"Dispose", "DisposeLuaTable", "AddConnEvent", "AddEvent", "CleanNetEvents", "HaveNetwork"}),
              Of(K::Method, {"ConnectServer", "SendMessage", "IsConnected", "ReConnect", "Close", "Get", "Post",
                             "PostJson", "StopConnectHttp"}),
              Of(K::Prop, {"timeout"})})},
        {"ConnEvent", "", "", {Const("Connected", "0"), Const("Disconnected", "1")}},
        {"ChatViewAdaptMobileKeyBoard", "", "",
         Cat({Of(K::Static, {"GetKeyBoardHeight", "AndroidGetKeyboardHeight", "IOSGetKeyboardHeight"}),
              Of(K::StaticProp, {"RESOULUTION_HEIGHT"})})},
        {"UIAniCurveModel", "UiExtend", "return UIAniCurveModel.Instance",
         Cat({Of(K::StaticProp, {"Instance", "path"}), Of(K::Method, {"GetCurve", "SaveObject", "DeleteCurveFile"}),
              Of(K::Prop, {"curveList", "curveIndex", "_curveIndex"})})},
    };
}

// Every probe runs protected and answers (ok, what was wrong), so one missing name never
// hides the next one.
constexpr const char* kProbe = R"(
local function index(owner, name) return owner[name] end
local instances = {}
SurfaceProbe = {}
function SurfaceProbe.setup(cls, body)
    local f, err = load(body, "=" .. cls .. " instance")
    local ok, v = false, err
    if f then ok, v = pcall(f) end
    if not ok then instances[cls] = { err = tostring(v) }
    elseif v == nil then instances[cls] = { err = "it is nil" }
    else instances[cls] = { value = v } end
end
function SurfaceProbe.check(kind, cls, name, expected)
    local owner
    if kind == "Method" or kind == "Prop" then
        local i = instances[cls]
        if not i then return false, "no instance was set up" end
        if i.err then return false, "no instance to read it on: " .. i.err end
        owner = i.value
    else
        owner = _G[cls]
        if owner == nil then return false, "no global " .. cls end
    end
    local ok, v = pcall(index, owner, name)
    if not ok then return false, "reading it raised: " .. tostring(v) end
    if kind == "StaticNullable" then
        if v ~= nil then return true, "" end
        -- An unknown name also reads nil; a write that lands in the class table as a
        -- script's own member shows that no host member has the name.
        local mark = {}
        local wrote = pcall(function() owner[name] = mark end)
        if rawget(owner, name) == mark then
            rawset(owner, name, nil)
            return false, "no such member: a write landed in the class table"
        end
        if wrote then pcall(function() owner[name] = nil end) end
        return true, ""
    end
    if kind == "Const" then
        return math.type(v) == "integer" and v == expected, "it is " .. tostring(v) .. ", not " .. tostring(expected)
    end
    return v ~= nil, "it is nil"
end
function SurfaceProbe.ctor(cls, make)
    if _G[cls] == nil then return false, "no global " .. cls end
    local ok, v = pcall(make)
    if not ok then return false, "the call raised: " .. tostring(v) end
    return v ~= nil, "the call gave nil"
end
function SurfaceProbe.namespace(cls, path)
    local v = _G
    for seg in path:gmatch("[^.]+") do
        local ok, r = pcall(index, v, seg)
        if not ok or r == nil then return false, path .. " does not resolve" end
        v = r
    end
    return rawequal(v, _G[cls]), "it is not the global " .. cls
end
)";

// Names the kind in the words that SurfaceProbe.check compares, so a spelling changed here must
// change in the Lua text too. A name unknown to that function would not be reported: it would fall
// through to a plain not-nil test on the class table, which is how Static and StaticProp are
// handled on purpose.
const char* ProbeKind(Kind k) {
    switch (k) {
        case Kind::Static:
            return "Static";
        case Kind::StaticProp:
            return "StaticProp";
        // When such a member reads nil, the probe tries to write a marker table to it. If the
        // marker then sits in the class table itself, no host member took it, so it is removed and
        // the probe fails. A write that is refused passes, as a read-only member does that. A
        // write that is accepted passes too, and nil is written back so that the marker does not
        // stay in the member.
        case Kind::StaticNullable:
            return "StaticNullable";
        // Method and Prop share one path in the probe: both are read on the prepared instance and
        // must not be nil. The kind still matters for the failure text. A method is looked up but
        // not called.
        case Kind::Method:
            return "Method";
        case Kind::Prop:
            return "Prop";
        case Kind::Ctor:
            return "Ctor";
        case Kind::Const:
            return "Const";
    }
    return "?";
}

// Lua text of a quoted string; the bodies above are ours, so escaping quotes and
// backslashes is enough.
std::string Quote(const std::string& s) {
    // Wraps the text in double quotes, so the single quotes used throughout the instance chunks
    // pass through unchanged. An input of a"b\c comes out as "a\"b\\c", which Lua reads back as
    // the original.
    std::string out = "\"";
    for (char c : s) {
        // The added backslash goes in front of the character, which is then appended like the
        // others.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Names the parameter in failure lines instead of dumping its bytes.
void PrintTo(const Surface& s, std::ostream* os) { *os << s.cls; }

// Runs the probe for one Surface per test. The fixture packs what the instance chunks need, loads
// the probe functions into Lua and turns their answers into C++ pairs.
class LuaSurfaceTest : public test::LuaContentTest, public ::testing::WithParamInterface<Surface> {
protected:
    void SetUp() override {
        test::TempDir project;
        project.Write("BundleResources/LDt/Net/Network.txt", "return {}");
        // The component module that the LuaBehaviour row attaches. Its New ignores the host and
        // returns a fresh table, the least that the class convention asks for.
        project.Write("BundleResources/LDt/Surface/Comp.txt", "return { New = function(host) return {} end }");
        // The object must exist before the test body runs an instance chunk, since kHost looks it
        // up by name.
        Make("surface");
        StartLua(project);
        // A fatal failure inside StartLua leaves that function but not this one, so without the
        // check the probe text would be run after a failed start.
        if (HasFatalFailure()) return;
        // Defines the global SurfaceProbe, which later chunks call by name. Its table of instances
        // is local to this chunk and stays alive as a shared upvalue of setup and check, so an
        // instance prepared by one Run call is found by the next. Loading the text again in the
        // same environment would start with an empty table.
        Run(kProbe);
    }
    // Clears the hot-update singleton for every row, whether or not the row used it, and then
    // leaves the rest to the base class. GoogleTest also calls this after a fatal failure in
    // SetUp, so it cannot count on the probe having been loaded.
    void TearDown() override {
        hotupdate::HotUpdateMgr::Clear();
        LuaContentTest::TearDown();
    }
    // (ok, detail) of one probe chunk.
    std::pair<bool, std::string> Probe(const std::string& chunk) {
        // The probe functions return a flag and a text. The text is often filled in on success as
        // well, since a line such as "return v ~= nil, 'it is nil'" gives both regardless; callers
        // should look at it just when the flag is false.
        auto r = Run(chunk);
        // A chunk with any other number of results counts as a failed probe with its own
        // explanation, which also keeps the indexing below in range.
        if (r.size() != 2) return {false, "the probe gave " + std::to_string(r.size()) + " values"};
        // A nil detail becomes an empty string and is not converted with AsString.
        return {r[0].AsBool(), r[1].IsNil() ? std::string() : r[1].AsString()};
    }
};

// Checks one class in three steps: the namespace path, the instance, then each member. The
// expectations are non-fatal, so one run lists all the names that a class lacks.
TEST_P(LuaSurfaceTest, MembersAreReachable) {
    const Surface& s = GetParam();
    // The path is walked one segment at a time, so CoreKit.Util is read as CoreKit and then Util.
    // The final comparison is a raw one, which means that a copy of the class table with the same
    // members would not pass.
    if (!s.ns.empty()) {
        auto [ok, why] =
            Probe("return SurfaceProbe.namespace(" + Quote(s.cls) + ", " + Quote(s.ns + "." + s.cls) + ")");
        EXPECT_TRUE(ok) << s.ns << "." << s.cls << " [namespace path]: " << why;
    }
    // Has to come before the loop, as Method and Prop entries read the instance stored here, and
    // they all share that one object. If the chunk fails to compile, raises or returns nil, setup
    // keeps the reason and does not raise. Each instance member then fails with that reason, while
    // static members and constructors are still tested.
    if (!s.instance.empty()) Run("SurfaceProbe.setup(" + Quote(s.cls) + ", " + Quote(s.instance) + ")");
    for (const Member& m : s.members) {
        std::string chunk;
        // The call is wrapped in a function so that the probe can run it protected and report an
        // error raised by the constructor. For the second ByteBuffer entry the wrapped body is
        // return ByteBuffer('\1\2\3'). The arguments are compiled as part of the outer chunk, so a
        // syntax error in them is not caught by that protection.
        if (m.kind == Kind::Ctor)
            chunk =
                "return SurfaceProbe.ctor(" + Quote(s.cls) + ", function() return " + s.cls + "(" + m.lua + ") end)";
        else
            chunk = "return SurfaceProbe.check(" + Quote(ProbeKind(m.kind)) + ", " + Quote(s.cls) + ", " +
                    Quote(m.name) + ", " + (m.lua.empty() ? "nil" : m.lua) + ")";
        // For the second ConnEvent entry the chunk reads return SurfaceProbe.check("Const",
        // "ConnEvent", "Disconnected", 1); for an entry without a value the last argument is nil.
        auto [ok, why] = Probe(chunk);
        // A constructor's label starts with a parenthesis, so no dot is wanted: the line shows
        // ByteBuffer(bytes) for a constructor and ByteBuffer.ReadInt32 for a method.
        const char* sep = m.kind == Kind::Ctor ? "" : ".";
        EXPECT_TRUE(ok) << s.cls << sep << m.name << " [" << KindName(m.kind) << "]: " << why;
    }
}

// The last argument names each case after its class instead of its index, so a single class can be
// picked with a test filter. GoogleTest accepts just letters, digits and underscores in such names
// and requires them to be unique, which limits what cls may contain.
INSTANTIATE_TEST_SUITE_P(LuaSurface, LuaSurfaceTest, ::testing::ValuesIn(Surfaces()),
                         [](const ::testing::TestParamInfo<Surface>& info) { return info.param.cls; });

}  // namespace
