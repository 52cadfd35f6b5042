/*
 * Checks the path from a JSON document to living objects: parsing, instantiating, setting
 * component fields and waking. A malformed document is refused as a whole with an error naming the
 * place, while an unknown class or a bad field value found on instantiation is logged and the rest
 * is still built. Two small components serve as subjects: one records the values it is given and
 * what it finds on waking, the other cannot be disabled. Wake-up calls go into a global list that
 * the fixture clears before each test, so their order across objects can be compared.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/SerializedField.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/content/AssetBundle.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

using namespace kelm::engine;
using kelm::test::LogCapture;
using kelm::test::TempDir;

namespace {

// Shared by all TplFields objects, because the tests compare the order of calls between objects
// and not just within one.
std::vector<std::string> g_events;

// Holds one field of every kind and remembers what Awake saw.
class TplFields : public Behaviour {
    KELM_COMPONENT(TplFields, Behaviour)
public:
    // The values below are the defaults that the warning tests expect to find again when a field
    // could not be set.
    bool flag = false;
    int count = 0;
    float speed = 0.0f;
    std::string label = "unset";
    Vector2 v2{0.0f};
    Vector3 v3{0.0f};
    Vector4 v4{0.0f};
    Color tint = Color::black();
    // The constructor takes w first, so this is the identity rotation. The JSON form puts w last.
    Quaternion turn{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<int> list;
    Ref<GameObject> target;
    Ref<TplFields> buddy;
    Ref<TextAsset> text;

    // The starting values of -1 show whether Awake ran: a child count, for one, cannot be
    // negative.
    float awakeSpeed = -1.0f;
    bool awakeTarget = false;
    bool awakeBuddy = false;
    int awakeChildren = -1;
    Vector3 awakePosition{-1.0f};

    void Awake() override {
        g_events.push_back(gameObject()->name() + ".Awake");
        // Copies are taken because the fields may change later; the tests want to know what was in
        // place at this moment. The position is in world space, so it also shows whether the
        // parent was set by then.
        awakeSpeed = speed;
        awakeTarget = target.IsAlive();
        awakeBuddy = buddy.IsAlive();
        awakeChildren = transform()->childCount();
        awakePosition = transform()->position();
    }
    void OnEnable() override { g_events.push_back(gameObject()->name() + ".OnEnable"); }

    // Returns true when the name is known, even if the value did not fit. A failed conversion
    // gives an empty result, the field keeps what it had, and the warning comes from outside this
    // class.
    bool SetSerializedField(std::string_view name, const SerializedValue& v) override {
        if (name == "flag") {
            if (auto x = v.AsBool()) flag = *x;
        } else if (name == "count") {
            if (auto x = v.AsInt()) count = *x;
        } else if (name == "speed") {
            if (auto x = v.AsFloat()) speed = *x;
        } else if (name == "label") {
            if (auto x = v.AsString()) label = *x;
        } else if (name == "v2") {
            if (auto x = v.AsVector2()) v2 = *x;
        } else if (name == "v3") {
            if (auto x = v.AsVector3()) v3 = *x;
        } else if (name == "v4") {
            if (auto x = v.AsVector4()) v4 = *x;
        } else if (name == "tint") {
            if (auto x = v.AsColor()) tint = *x;
        } else if (name == "turn") {
            if (auto x = v.AsQuaternion()) turn = *x;
        } else if (name == "list") {
            if (auto items = v.AsArray()) {
                // Cleared only once the value has proved to be an array, so a wrong type leaves
                // the old list. Items that are not integers are skipped, which can make the list
                // shorter than the array.
                list.clear();
                for (const auto& item : *items)
                    if (auto i = item.AsInt()) list.push_back(*i);
            }
        } else if (name == "target") {
            if (auto x = v.AsObject()) target = *x;
        } else if (name == "buddy") {
            if (auto x = v.AsComponent<TplFields>()) buddy = *x;
        } else if (name == "text") {
            if (auto x = v.AsAsset<TextAsset>()) text = *x;
        } else if (name == "boom") {
            // Stands for a setter that fails by exception instead of by a value of the wrong type.
            throw std::runtime_error("no boom today");
        } else {
            // Names not handled here go to the base class. For a name it does not know either, the
            // caller ends up with the "unknown field" warning.
            return Behaviour::SetSerializedField(name, v);
        }
        return true;
    }
};

// Not a Behaviour: it cannot be disabled.
class TplPlain : public Component {
    KELM_COMPONENT(TplPlain, Component)
};

// Rotations go through float trigonometry, so exact comparison would fail on rounding. The axes
// are checked one by one, and a failure shows which is off.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TemplateTest : public kelm::test::WorldTest {
protected:
    TemplateTest() {
        // Classes join the registry when their type is first used.
        (void)TplFields::StaticType();
        (void)TplPlain::StaticType();
        g_events.clear();
    }
    // Runs before the base class destructor, so loaded assets are gone before the rest of the
    // fixture is taken down.
    ~TemplateTest() override { AssetBundle::UnloadAllAssetBundles(true); }

    // A helper that returns a value cannot use ASSERT, so a failed parse is recorded with its
    // error text and null is returned. Callers that go on to use the template check it first.
    static std::unique_ptr<TemplateAsset> Parse(const std::string& json) {
        std::string error;
        auto t = TemplateAsset::Parse("test.template", json, &error);
        EXPECT_NE(t, nullptr) << error;
        return t;
    }

    // A root holding one TplFields whose "fields" object is given.
    static std::unique_ptr<TemplateAsset> WithFields(const std::string& fields) {
        // The text is pasted in as it stands, so it must be a complete JSON object. The closing
        // part ends the component, its list, the root and the document.
        return Parse(R"({"root": {"name": "R", "components": [{"class": "TplFields", "fields": )" + fields + "}]}}");
    }
};

TEST_F(TemplateTest, BuildsTheTreeWithNamesTagsLayersActiveFlagsAndTransforms) {
    auto t = Parse(R"({"root": {
        "name": "Ship", "tag": "Player", "layer": 5,
        "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
        "children": [
            {"name": "Hull", "layer": 6, "transform": {"quaternion": [0, 0, 0.7071068, 0.7071068]},
             "children": [{"name": "Bolt", "transform": {"position": [0, 1, 0]}}]},
            {"name": "Sail", "active": false, "tag": "Cloth"}
        ]}})");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name(), "test.template");

    GameObject* ship = t->Instantiate();
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->name(), "Ship");  // no suffix added to instances
    EXPECT_EQ(ship->tag(), "Player");
    EXPECT_EQ(ship->layer(), 5);
    EXPECT_TRUE(ship->activeInHierarchy());
    EXPECT_EQ(ship->parentObject(), nullptr);
    ExpectNear(ship->transform()->localPosition(), {1, 2, 3});
    ExpectNear(ship->transform()->localEulerAngles(), {0, 90, 0});
    ExpectNear(ship->transform()->localScale(), {2, 2, 2});

    ASSERT_EQ(ship->transform()->childCount(), 2);
    GameObject* hull = ship->transform()->GetChild(0)->gameObject();
    GameObject* sail = ship->transform()->GetChild(1)->gameObject();
    EXPECT_EQ(hull->name(), "Hull");
    // A missing tag gives "Untagged"; the parent's "Player" is not passed down.
    EXPECT_EQ(hull->tag(), "Untagged");
    EXPECT_EQ(hull->layer(), 6);
    // The quaternion is written x, y, z, w: sin 45 and cos 45 in z and w make a turn of 90 degrees
    // about z.
    ExpectNear(hull->transform()->localEulerAngles(), {0, 0, 90});
    ExpectNear(hull->transform()->localScale(), {1, 1, 1});
    EXPECT_EQ(sail->name(), "Sail");
    EXPECT_EQ(sail->tag(), "Cloth");
    // The flag belongs to the node itself, so "Sail" is off while its sibling and its parent stay
    // on.
    EXPECT_FALSE(sail->activeSelf());
    EXPECT_TRUE(hull->activeSelf());

    Transform* bolt = ship->transform()->Find("Hull/Bolt");
    ASSERT_NE(bolt, nullptr);
    // (1,2,3) + yaw 90 of (roll 90 of (0,1,0)) scaled by 2 = (1,2,3) + 2*(0,0,1)
    ExpectNear(bolt->position(), {1, 2, 5});

    // Every instance is its own tree.
    GameObject* second = t->Instantiate();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, ship);
    // Two calls on one template leave two separate roots in the world.
    EXPECT_EQ(world->roots().size(), 2u);
}

TEST_F(TemplateTest, StaticKeyMarksEachNodeOnItsOwn) {
    auto t = Parse(R"({"root": {"name": "Board", "children": [
        {"name": "Tile", "static": true, "children": [{"name": "Grass"}, {"name": "Rock", "static": true}]},
        {"name": "Unit", "static": false}]}})");
    ASSERT_NE(t, nullptr);
    GameObject* board = t->Instantiate();
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(board->isStatic());
    EXPECT_TRUE(board->transform()->Find("Tile")->gameObject()->isStatic());
    EXPECT_FALSE(board->transform()->Find("Tile/Grass")->gameObject()->isStatic());  // not inherited
    // "Rock" is static because its own node says so, not because "Tile" is.
    EXPECT_TRUE(board->transform()->Find("Tile/Rock")->gameObject()->isStatic());
    EXPECT_FALSE(board->transform()->Find("Unit")->gameObject()->isStatic());
}

TEST_F(TemplateTest, SetsFieldsOfEveryKindBeforeAwake) {
    auto t = WithFields(R"({"flag": true, "count": -7, "speed": 2.5, "label": "hi", "v2": [1, 2], "v3": [1, 2, 3],
        "v4": [1, 2, 3, 4], "tint": [0.5, 0.25, 1], "turn": [0, 1, 0, 0], "list": [3, 1, 2]})");
    ASSERT_NE(t, nullptr);
    LogCapture cap;
    GameObject* go = t->Instantiate();
    ASSERT_NE(go, nullptr);
    auto* f = go->GetComponent<TplFields>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->flag);
    EXPECT_EQ(f->count, -7);
    EXPECT_FLOAT_EQ(f->speed, 2.5f);
    EXPECT_EQ(f->label, "hi");
    EXPECT_EQ(f->v2, Vector2(1, 2));
    EXPECT_EQ(f->v3, Vector3(1, 2, 3));
    EXPECT_EQ(f->v4, Vector4(1, 2, 3, 4));
    // Three numbers are enough for a colour; alpha then becomes 1.
    EXPECT_EQ(f->tint, (Color{0.5f, 0.25f, 1.0f, 1.0f}));
    EXPECT_EQ(f->turn, Quaternion(0, 0, 1, 0));  // written x, y, z, w
    EXPECT_EQ(f->list, (std::vector<int>{3, 1, 2}));
    // The copy made in Awake already holds 2.5, so fields are set before the object wakes and not
    // after.
    EXPECT_FLOAT_EQ(f->awakeSpeed, 2.5f);
    EXPECT_EQ(g_events, (std::vector<std::string>{"R.Awake", "R.OnEnable"}));
    // Not a single line may be logged, at whatever level, since all these values fit their fields.
    EXPECT_TRUE(cap.Lines().empty());
}

TEST_F(TemplateTest, RefsReachLaterNodesAndComponentsOfTheSameInstance) {
    // The root points forward to a grandchild and to a component on it; the grandchild
    // points back at the root's component, so the references form a cycle.
    auto t = Parse(R"({"root": {"id": 1, "name": "A",
        "components": [{"id": 2, "class": "TplFields", "fields": {"target": {"$ref": 11}, "buddy": {"$ref": 12}}}],
        "children": [{"id": 10, "name": "B", "children": [{"id": 11, "name": "C",
            "components": [{"id": 12, "class": "TplFields",
                            "fields": {"buddy": {"$ref": 2}, "target": {"$ref": 1}}}]}]}]}})");
    ASSERT_NE(t, nullptr);
    LogCapture cap;
    GameObject* first = t->Instantiate();
    // The second instance shares the ids of the first. Its references must still lead into its own
    // tree, which the comparison after the loop checks.
    GameObject* second = t->Instantiate();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(cap.Lines().empty());

    for (GameObject* a : {first, second}) {
        GameObject* c = a->transform()->Find("B/C")->gameObject();
        auto* fa = a->GetComponent<TplFields>();
        auto* fc = c->GetComponent<TplFields>();
        // The root's field points to an object deeper in the tree, so it can be set only when the
        // whole tree has been built. Fields are therefore filled in after the last node exists.
        EXPECT_EQ(fa->target.Get(), c);
        EXPECT_EQ(fa->buddy.Get(), fc);
        EXPECT_EQ(fc->target.Get(), a);
        EXPECT_EQ(fc->buddy.Get(), fa);
        // Awake of the root already saw the whole tree and its references.
        EXPECT_TRUE(fa->awakeTarget);
        EXPECT_TRUE(fa->awakeBuddy);
        EXPECT_EQ(fa->awakeChildren, 1);
    }
    // Equal pointers here would mean that ids are looked up across instances instead of within
    // one.
    EXPECT_NE(first->GetComponent<TplFields>()->target.Get(), second->GetComponent<TplFields>()->target.Get());

    // A ref to a node fetches that node's component; null clears the field.
    auto node = Parse(R"({"root": {"id": 1, "name": "N", "components": [{"class": "TplFields",
        "fields": {"buddy": {"$ref": 1}, "target": null}}]}})");
    GameObject* n = node->Instantiate();
    auto* fn = n->GetComponent<TplFields>();
    // Id 1 belongs to the node, but the field wants a component, so the TplFields on that node is
    // taken. Here it is the very component that owns the field.
    EXPECT_EQ(fn->buddy.Get(), fn);
    EXPECT_EQ(fn->target.Get(), nullptr);
}

TEST_F(TemplateTest, AssetFieldResolvesThroughAnotherBundle) {
    TempDir dir;
    const std::string tmpl = R"({"root": {"name": "Panel", "components": [{"class": "TplFields",
        "fields": {"text": {"$asset": ["art", "text", "greeting"]}}}]}})";
    ASSERT_TRUE(WriteBundleFile(dir / "art.ab", "art", {}, {{"text/greeting", Bytes{'h', 'i'}}}));
    ASSERT_TRUE(
        WriteBundleFile(dir / "ui.ab", "ui", {}, {{"template/panel.template", Bytes(tmpl.begin(), tmpl.end())}}));
    // Only "ui" is opened at first. "art" exists on disk but stays closed, which makes the
    // reference unresolvable for now.
    AssetBundle* ui = AssetBundle::LoadFromFile(dir / "ui.ab");
    ASSERT_NE(ui, nullptr);

    // Loading the template succeeds without the other bundle, because asset references are looked
    // up on instantiation.
    auto* panel = ui->LoadAsset<TemplateAsset>(AssetKind::Template, "panel.template");
    ASSERT_NE(panel, nullptr);
    {
        // The dependency is not open yet: a warning naming the field, and the field stays unset.
        LogCapture cap;
        GameObject* go = Instantiate(*panel);
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->GetComponent<TplFields>()->text.Get(), nullptr);
        EXPECT_EQ(cap.Count(LogLevel::Warning, "field text on TplFields"), 1u);
    }

    AssetBundle* art = AssetBundle::LoadFromFile(dir / "art.ab");
    ASSERT_NE(art, nullptr);
    // The same loaded template now resolves the reference, so the earlier failure was not
    // remembered. The first instance is left as it was built.
    GameObject* go = Instantiate(*panel);
    ASSERT_NE(go, nullptr);
    TextAsset* text = go->GetComponent<TplFields>()->text.Get();
    ASSERT_NE(text, nullptr);
    // The field holds the bundle's own object, not a copy of it.
    EXPECT_EQ(text, art->LoadAsset<TextAsset>(AssetKind::Text, "greeting"));
    EXPECT_EQ(text->text(), "hi");
}

// Each case builds a root with a problem; the object still builds, the problem is one
// warning and the field involved keeps its default.
struct WarningCase {
    const char* name;
    const char* components;  // the root's "components" array
    const char* warning;
    // GoogleTest finds this overload by the type of its argument and prints the case by name
    // instead of as raw bytes.
    friend void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }
};

// TemplateTest already derives from ::testing::Test, so the parameter comes in through the
// interface class. TestWithParam would bring in a second Test base.
class TemplateWarningTest : public TemplateTest, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(TemplateWarningTest, WarnsAndStillBuilds) {
    const WarningCase& c = GetParam();
    // All cases share this frame. The child with id 5 has no components, which gives a reference
    // something to find that lacks the wanted class.
    auto t = Parse(std::string(R"({"root": {"id": 1, "name": "R", "children": [{"id": 5, "name": "Kid"}],
        "components": )") +
                   c.components + "}}");
    ASSERT_NE(t, nullptr);
    LogCapture cap;
    GameObject* go = t->Instantiate();
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Warning, c.warning), 1u) << c.warning;
    // Counts warnings of whatever text, so a case that reports its problem twice, or reports a
    // second one, fails here.
    EXPECT_EQ(cap.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
    // The child is still there, so a bad component does not cost the rest of the tree.
    EXPECT_EQ(go->transform()->childCount(), 1);
    // Some cases list no TplFields, so the defaults are checked only where there is one.
    if (auto* f = go->GetComponent<TplFields>()) {
        EXPECT_FLOAT_EQ(f->speed, 0.0f);
        EXPECT_EQ(f->target.Get(), nullptr);
        EXPECT_EQ(f->buddy.Get(), nullptr);
        EXPECT_EQ(f->v3, Vector3(0.0f));
        EXPECT_EQ(f->count, 0);
    }
}

// 3000000000 is past the largest 32-bit int, 2147483647, and is reported rather than wrapped.
// "UnknownClass" puts a good component after the bad one to show that the list is read to its end.
// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateWarningTest,
    ::testing::Values(WarningCase{"UnknownClass", R"([{"class": "NoSuchThing"}, {"class": "TplFields"}])",
                                  "unknown component class NoSuchThing on 'R'"},
                      WarningCase{"UnknownField", R"([{"class": "TplFields", "fields": {"sped": 1}}])",
                                  "unknown field sped on TplFields"},
                      WarningCase{"WrongType", R"([{"class": "TplFields", "fields": {"speed": "fast"}}])",
                                  "field speed on TplFields: expected a number"},
                      WarningCase{"IntegerWanted", R"([{"class": "TplFields", "fields": {"count": 1.5}}])",
                                  "field count on TplFields: expected an integer"},
                      WarningCase{"IntegerTooBig", R"([{"class": "TplFields", "fields": {"count": 3000000000}}])",
                                  "the integer 3000000000 is out of range"},
                      WarningCase{"IntegerTooSmall", R"([{"class": "TplFields", "fields": {"count": -3000000000}}])",
                                  "the integer -3000000000 is out of range"},
                      WarningCase{"ShortVector", R"([{"class": "TplFields", "fields": {"v3": [1, 2]}}])",
                                  "field v3 on TplFields: expected [x, y, z]"},
                      WarningCase{"DanglingRef", R"([{"class": "TplFields", "fields": {"target": {"$ref": 99}}}])",
                                  "no node or component with id 99"},
                      WarningCase{"RefToNodeWithoutComponent",
                                  R"([{"class": "TplFields", "fields": {"buddy": {"$ref": 5}}}])",
                                  "the referenced object 'Kid' has no TplFields"},
                      WarningCase{"RefMalformed", R"([{"class": "TplFields", "fields": {"target": {"$ref": "5"}}}])",
                                  "expected a reference"},
                      WarningCase{"AssetMalformed",
                                  R"([{"class": "TplFields", "fields": {"text": {"$asset": ["a", "b"]}}}])",
                                  "expected an asset reference"},
                      WarningCase{"AssetKindUnknown",
                                  R"([{"class": "TplFields", "fields": {"text": {"$asset": ["a", "potion", "x"]}}}])",
                                  "unknown asset kind 'potion'"},
                      WarningCase{"DisablingAPlainComponent", R"([{"class": "TplPlain", "enabled": false}])",
                                  "TplPlain on 'R' is not a Behaviour"},
                      WarningCase{"TransformListed", R"([{"class": "Transform"}])", "lists a Transform component"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TemplateTest, RefToUncreatedComponentNamesIt) {
    auto t = Parse(R"({"root": {"components": [{"id": 7, "class": "NoSuchThing"},
        {"class": "TplFields", "fields": {"buddy": {"$ref": 7}}}]}})");
    LogCapture cap;
    ASSERT_NE(t->Instantiate(), nullptr);
    // The id is known from the document, so the message differs from that for an id that does not
    // occur at all. The unknown class gives a warning of its own, which is why only this text is
    // counted.
    EXPECT_EQ(cap.Count(LogLevel::Warning, "field buddy on TplFields: the component with id 7 was not created"), 1u);
}

TEST_F(TemplateTest, DeeplyNestedFieldValueIsReportedWithoutWalkingIt) {
    // Makes 200000 nested arrays. The depth limit of the parser counts nodes, not field values, so
    // the document is accepted. Code that recursed into such a value could run out of stack.
    std::string deep(200000, '[');
    deep += std::string(200000, ']');
    auto t = WithFields(R"({"v3": )" + deep + "}");
    ASSERT_NE(t, nullptr);
    LogCapture cap;
    GameObject* go = t->Instantiate();
    ASSERT_NE(go, nullptr);
    // The message describes just the outermost array, which holds one value: the next array.
    EXPECT_EQ(cap.Count(LogLevel::Warning, "expected [x, y, z] of numbers, got an array of 1 values"), 1u);
}

TEST_F(TemplateTest, FieldThatThrowsIsLoggedAndTheRestStillSet) {
    // "boom" comes before "speed" both as written and in alphabetical order, so "speed" is set
    // after the exception and shows that the loop over the fields went on.
    auto t = WithFields(R"({"boom": 1, "speed": 3})");
    LogCapture cap;
    GameObject* go = t->Instantiate();
    ASSERT_NE(go, nullptr);
    EXPECT_FLOAT_EQ(go->GetComponent<TplFields>()->speed, 3.0f);
    // An exception is logged as an Error, while a value of the wrong type is a Warning.
    EXPECT_EQ(cap.Count(LogLevel::Error, "setting field boom on TplFields failed: no boom today"), 1u);
}

TEST_F(TemplateTest, InactiveNodesAndDisabledBehavioursWaitToWake) {
    auto t = Parse(R"({"root": {"name": "R", "components": [{"class": "TplFields", "enabled": false}],
        "children": [{"name": "Off", "active": false,
                      "components": [{"class": "TplFields", "fields": {"speed": 4}}]}]}})");
    GameObject* r = t->Instantiate();
    ASSERT_NE(r, nullptr);
    // A disabled behaviour on an active object wakes but is not enabled.
    EXPECT_EQ(g_events, std::vector<std::string>{"R.Awake"});
    EXPECT_FALSE(r->GetComponent<TplFields>()->enabled());

    GameObject* off = r->transform()->Find("Off")->gameObject();
    // Activation makes up for the delay: first Awake, then OnEnable, with the field value set at
    // build time still there.
    off->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"R.Awake", "Off.Awake", "Off.OnEnable"}));
    EXPECT_FLOAT_EQ(off->GetComponent<TplFields>()->awakeSpeed, 4.0f);

    // An inactive root comes back inactive and asleep.
    g_events.clear();
    auto asleep = Parse(R"({"root": {"name": "Z", "active": false, "components": [{"class": "TplFields"}]}})");
    GameObject* z = asleep->Instantiate();
    ASSERT_NE(z, nullptr);
    EXPECT_FALSE(z->activeSelf());
    // An inactive root must not be switched on for a moment during the build, or a wake-up would
    // be in the list.
    EXPECT_TRUE(g_events.empty());
    z->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"Z.Awake", "Z.OnEnable"}));
}

TEST_F(TemplateTest, PlacementIsInPlaceWhenAwakeRuns) {
    auto t = Parse(R"({"root": {"name": "P", "transform": {"position": [1, 0, 0], "scale": [2, 2, 2]},
        "components": [{"class": "TplFields"}]}})");
    GameObject* holder = Make("Holder");
    // The holder is moved and scaled on purpose, so that local and world values differ for
    // whatever is put under it.
    holder->transform()->set_position({10, 0, 0});
    holder->transform()->set_localScale({2, 2, 2});
    Transform* parent = holder->transform();
    const Quaternion yaw = Euler(0, 90, 0);

    struct Case {
        const char* name;
        GameObject* go;
        Transform* parent;
        Vector3 position;
        Vector3 localScale;
    };
    // With local values the template's x of 1 is scaled by 2 and added to 10, giving 12. With
    // world values kept it stays at 1, and the local scale becomes 2 / 2 = 1. A given position is
    // a world position even with a parent; a given scale replaces the template's, otherwise its 2
    // stays.
    const Case cases[] = {
        {"no parent", Instantiate(*t), nullptr, {1, 0, 0}, {2, 2, 2}},
        {"parent, local values", Instantiate(*t, parent), parent, {12, 0, 0}, {2, 2, 2}},
        {"parent, world values kept", Instantiate(*t, parent, true), parent, {1, 0, 0}, {1, 1, 1}},
        {"position and rotation", Instantiate(*t, Vector3(0, 5, 0), yaw), nullptr, {0, 5, 0}, {2, 2, 2}},
        {"position, rotation, parent", Instantiate(*t, Vector3(0, 5, 0), yaw, parent), parent, {0, 5, 0}, {2, 2, 2}},
        {"position, rotation, scale",
         Instantiate(*t, Vector3(0, 5, 0), yaw, Vector3(3, 3, 3)),
         nullptr,
         {0, 5, 0},
         {3, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.go, nullptr);
        EXPECT_EQ(c.go->transform()->parent(), c.parent);
        ExpectNear(c.go->transform()->position(), c.position);
        ExpectNear(c.go->transform()->localScale(), c.localScale);
        // Awake must have seen the final position. Building at the template's place and moving
        // afterwards would show the wrong one here.
        ExpectNear(c.go->GetComponent<TplFields>()->awakePosition, c.position);
    }
    // These are the cases with position and rotation, without and with a parent. The holder is not
    // turned, so the world angles equal the given ones.
    ExpectNear(cases[3].go->transform()->eulerAngles(), {0, 90, 0});
    ExpectNear(cases[4].go->transform()->eulerAngles(), {0, 90, 0});
}

TEST_F(TemplateTest, CodeBuiltTemplatesArePlacedToo) {
    FunctionTemplate made("made", [](Transform* parent) {
        GameObject* go = GameObject::Create("Made");
        // The parent may be null. With one, the new object keeps its local values, so before
        // further placement it would stand at the holder's x of 10.
        if (parent) go->transform()->SetParent(parent, false);
        return go;
    });
    GameObject* holder = Make("Holder");
    holder->transform()->set_position({10, 0, 0});
    GameObject* a = Instantiate(made, Vector3(1, 2, 3), QuaternionIdentity(), holder->transform());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->transform()->parent(), holder->transform());
    // The given position is applied to what the function returned, as a world position: 1, 2, 3
    // and not 11, 2, 3.
    ExpectNear(a->transform()->position(), {1, 2, 3});
    GameObject* b = Instantiate(made, holder->transform(), true);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->transform()->parent(), holder->transform());
    // Keeping world values puts the object where it would be without a parent, at the origin,
    // although the holder is at 10.
    ExpectNear(b->transform()->position(), {0, 0, 0});
}

TEST_F(TemplateTest, DestroyedParentOrNoWorldGivesNull) {
    auto t = Parse(R"({"root": {"name": "X"}})");
    GameObject* holder = Make("Holder");
    Transform* parent = holder->transform();
    DestroyImmediate(holder);
    LogCapture cap;
    // Counted after the holder is gone, so a difference could come only from the call below. An
    // equal count shows that no half-built tree is left behind.
    size_t before = world->ObjectCount();
    EXPECT_EQ(Instantiate(*t, parent), nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Error, "the parent is destroyed"), 1u);
    EXPECT_EQ(world->ObjectCount(), before);

    // The template outlives the world, since parsing does not tie it to one. Instantiating then
    // gives null and an Error.
    world.reset();
    ASSERT_EQ(World::CurrentOrNull(), nullptr);
    EXPECT_EQ(t->Instantiate(), nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Error, "no world exists"), 1u);
}

// Documents the parser refuses, with the place it names.
struct BadDocument {
    const char* name;
    // Owns its text, unlike the other members, because some documents are put together at run
    // time.
    std::string json;
    const char* error;
    // Printing just the name keeps the very large documents out of the test output.
    friend void PrintTo(const BadDocument& c, std::ostream* os) { *os << c.name; }
};

// Nests the given number of nodes, the root included: Chain(2) gives {"root": {"children":
// [{"children": []}]}}.
std::string Chain(int depth) {
    std::string s = R"({"root": )";
    for (int i = 0; i < depth; ++i) s += R"({"children": [)";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s + "}";
}

// Makes a root with count - 1 empty children, so count is the total number of nodes. The loop
// starts at 1 for the root; the first child goes without a comma.
std::string Wide(int count) {
    std::string s = R"({"root": {"children": [)";
    for (int i = 1; i < count; ++i) s += i == 1 ? "{}" : ",{}";
    return s + "]}}";
}

// Needs no world, because parsing creates no objects.
class TemplateParseTest : public ::testing::TestWithParam<BadDocument> {};

TEST_P(TemplateParseTest, RefusesWithThePlaceNamed) {
    std::string error;
    EXPECT_EQ(TemplateAsset::Parse("bad.template", GetParam().json, &error), nullptr);
    // Compares a part of the message, so the place and the reason are fixed but the wording after
    // them is free.
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// Shape errors stop the parser, while the unknown class "A" does not, as classes are looked up on
// instantiation. Nodes and components share one range of ids, so 4 on the root and 4 on its
// component clash. 1e300 is too large for a float, and a zero quaternion cannot be normalised. The
// last two documents go one past the limits: 257 levels and 100001 nodes.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateParseTest,
    ::testing::Values(
        BadDocument{"NotJson", R"({"root": {"name": "x")", "malformed JSON"},
        BadDocument{"NotAnObject", "[1, 2]", "document: expected an object"},
        BadDocument{"NoRoot", R"({"roots": []})", "root: missing"},
        BadDocument{"NodeNotObject", R"({"root": 3})", "root: a node must be an object"},
        BadDocument{"NameNotString", R"({"root": {"name": 5}})", "root.name: expected a string"},
        BadDocument{"ActiveNotBool", R"({"root": {"active": 1}})", "root.active: expected true or false"},
        BadDocument{"StaticNotBool", R"({"root": {"children": [{"static": "yes"}]}})",
                    "root.children[0].static: expected true or false"},
        BadDocument{"LayerOutOfRange", R"({"root": {"layer": 32}})", "root.layer: expected an integer from 0 to 31"},
        BadDocument{"TransformNotObject", R"({"root": {"transform": [1, 2, 3]}})",
                    "root.transform: expected an object"},
        BadDocument{"PositionShort", R"({"root": {"transform": {"position": [1, 2]}}})",
                    "root.transform.position: expected [x, y, z]"},
        BadDocument{"BothRotations", R"({"root": {"transform": {"rotation": [0, 0, 0], "quaternion": [0, 0, 0, 1]}}})",
                    "either rotation or quaternion"},
        BadDocument{"ZeroQuaternion", R"({"root": {"transform": {"quaternion": [0, 0, 0, 0]}}})",
                    "root.transform.quaternion: has no usable length"},
        BadDocument{"HugeNumber", R"({"root": {"transform": {"scale": [1e300, 1, 1]}}})", "root.transform.scale"},
        BadDocument{"ChildrenNotArray", R"({"root": {"children": {}}})", "root.children: expected an array"},
        BadDocument{"ChildNotObject", R"({"root": {"children": [{}, "x"]}})", "root.children[1]: a node must be"},
        BadDocument{"ComponentWithoutClass", R"({"root": {"components": [{"fields": {}}]}})",
                    "root.components[0].class: expected the component's class name"},
        BadDocument{"FieldsNotObject", R"({"root": {"components": [{"class": "A", "fields": [1]}]}})",
                    "root.components[0].fields: expected an object"},
        BadDocument{"EnabledNotBool", R"({"root": {"components": [{"class": "A", "enabled": "no"}]}})",
                    "root.components[0].enabled: expected true or false"},
        BadDocument{"IdNotInteger", R"({"root": {"id": "1"}})", "root.id: expected an integer"},
        BadDocument{"IdTwice", R"({"root": {"id": 4, "components": [{"class": "A", "id": 4}]}})",
                    "root.components[0].id: id 4 is used twice"},
        BadDocument{"TooDeep", Chain(kTemplateMaxDepth + 1), "nest deeper than 256 levels"},
        BadDocument{"TooMany", Wide(static_cast<int>(kTemplateMaxNodes) + 1), "more than 100000 nodes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TemplateTest, LimitsThemselvesAreAccepted) {
    std::string error;
    // Together with the refused documents one step larger, this pins the limits exactly. The wide
    // document is only parsed; the deep one is also built, to show that creating 256 levels works.
    auto wide = TemplateAsset::Parse("wide.template", Wide(static_cast<int>(kTemplateMaxNodes)), &error);
    EXPECT_NE(wide, nullptr) << error;
    auto deep = TemplateAsset::Parse("deep.template", Chain(kTemplateMaxDepth), &error);
    ASSERT_NE(deep, nullptr) << error;
    GameObject* go = deep->Instantiate();
    ASSERT_NE(go, nullptr);
    int depth = 1;
    // Follows the first child down to the leaf. The count starts at 1 for the root, so it ends at
    // the number of levels.
    for (Transform* t = go->transform(); t->childCount() > 0; t = t->GetChild(0)) ++depth;
    EXPECT_EQ(depth, kTemplateMaxDepth);
}

TEST_F(TemplateTest, MalformedEntryFailsToLoadFromItsBundle) {
    TempDir dir;
    const std::string bad = R"({"root": {"layer": "x"}})";
    // One entry is valid JSON with a wrong value, the other is a lone opening brace. Both fail
    // when loaded, not when the bundle is opened.
    ASSERT_TRUE(WriteBundleFile(
        dir / "b.ab", "b", {},
        {{"template/bad.template", Bytes(bad.begin(), bad.end())}, {"template/broken.template", Bytes{'{'}}}));
    AssetBundle* b = AssetBundle::LoadFromFile(dir / "b.ab");
    ASSERT_NE(b, nullptr);
    LogCapture cap;
    EXPECT_EQ(b->LoadAsset(AssetKind::Template, "bad.template"), nullptr);
    EXPECT_EQ(b->LoadAsset(AssetKind::Template, "broken.template"), nullptr);
    // The warning puts the entry's name in the bundle before the parser's own message, so both the
    // entry and the place inside it can be found.
    EXPECT_EQ(cap.Count(LogLevel::Warning, "template/bad.template: root.layer: expected an integer"), 1u);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "template/broken.template: malformed JSON"), 1u);
}

}  // namespace
