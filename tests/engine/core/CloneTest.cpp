/*
 * Checks that Instantiate turns an object tree into a second, independent tree: field values are
 * copied, references inside the tree are redirected to the copy, and references out of it stay
 * shared. The small component classes serve as test data, and their CopyFrom hooks copy plain
 * fields directly and send Ref fields through the CloneMap. MakeCoin builds a two-object tree that
 * the tests copy whole, while inactive, or under a parent. Two parameterised groups then cover
 * where the copy lands and which inputs are refused without leaving new objects behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CloneMap.h"
#include "engine/core/Component.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

using namespace kelm::engine;
using kelm::test::LogCapture;
using kelm::test::WorldTest;

namespace {

// Declared ahead because CloneSpinner and CloneGlow hold references to each other.
class CloneGlow;

// Fields of several kinds, a reference into its own tree and one out of it.
class CloneSpinner : public Behaviour {
    KELM_COMPONENT(CloneSpinner, Behaviour)
public:
    float speed = 0;
    Vector3 axis{0, 0, 0};
    Ref<CloneGlow> glow;    // on a child
    Ref<Transform> target;  // outside the tree: shared, not copied
    // Stays -1 until Awake runs, so a test can tell a component that has not woken (-1) from one
    // that woke before its fields were copied (0).
    float speedAtAwake = -1;
    void Awake() override { speedAtAwake = speed; }

private:
    // Plain values are assigned, while Refs go through the map, which gives the new counterpart
    // for a target inside the tree and the same target for one outside. Assigning glow directly
    // would leave the copy pointing at the original's child. speedAtAwake is not copied, so its
    // value in a copy comes from the copy's own Awake.
    void CopyFrom(const CloneSpinner& s, const CloneMap& map) {
        speed = s.speed;
        axis = s.axis;
        glow = map.Map(s.glow);
        target = map.Map(s.target);
    }
};

class CloneWallet : public Component {
    KELM_COMPONENT(CloneWallet, Component)
public:
    int coins = 0;
    std::string owner;
    std::vector<int> history;

private:
    // There are no references to map here. Assigning the vector duplicates its elements, which the
    // independence check on history relies on.
    void CopyFrom(const CloneWallet& s, const CloneMap&) {
        coins = s.coins;
        owner = s.owner;
        history = s.history;
    }
};

class CloneGlow : public Behaviour {
    KELM_COMPONENT(CloneGlow, Behaviour)
public:
    Color tint = Color::clear();
    // Together with CloneSpinner::glow this forms a cycle, so no copying order lets both hooks
    // find a finished partner. The map has to supply the new component even when its fields are
    // not filled yet.
    Ref<CloneSpinner> spinner;  // back up to the root
    // Points at the component's own GameObject, so that mapping is tested for objects as well as
    // for components.
    Ref<GameObject> self;

private:
    void CopyFrom(const CloneGlow& s, const CloneMap& map) {
        tint = s.tint;
        spinner = map.Map(s.spinner);
        self = map.Map(s.self);
    }
};

// Inherits its base's hook but declares no own: its fields would be lost.
class CloneLoudSpinner : public CloneSpinner {
    KELM_COMPONENT(CloneLoudSpinner, CloneSpinner)
public:
    int volume = 0;
};

// Has no CopyFrom of its own, so a tree holding one is refused.
class CloneNoHook : public Component {
    KELM_COMPONENT(CloneNoHook, Component)
};

// Compares axis by axis with a tolerance, because transform values may pick up float rounding on
// their way through rotations and parents.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class CloneTest : public WorldTest {
protected:
    // Coin (Spinner, disabled; Wallet) with an inactive, static child Sparkle (Glow).
    GameObject* MakeCoin() {
        GameObject* coin = Make("Coin");
        coin->set_tag("Pickup");
        coin->set_layer(8);
        coin->transform()->set_localPosition({1, 2, 3});
        coin->transform()->set_localEulerAngles({0, 45, 0});
        coin->transform()->set_localScale({2, 2, 2});
        GameObject* sparkle = Make("Sparkle", coin);
        sparkle->transform()->set_localPosition({0, 1, 0});
        sparkle->set_isStatic(true);
        sparkle->SetActive(false);

        // The object is active, so Awake runs inside AddComponent while speed is still 0. The
        // original therefore holds speedAtAwake 0, and a 90 in the copy can only come from the
        // copy's own Awake after its fields were filled.
        auto* spinner = coin->AddComponent<CloneSpinner>();
        spinner->speed = 90;
        spinner->axis = {0, 1, 0};
        spinner->target = Ref<Transform>(goal->transform());
        // Disabled after it woke. The copy must carry the flag over and still get its Awake, as
        // the first test checks.
        spinner->set_enabled(false);
        auto* wallet = coin->AddComponent<CloneWallet>();
        wallet->coins = 5;
        wallet->owner = "bank";
        wallet->history = {1, 2, 3};
        auto* glow = sparkle->AddComponent<CloneGlow>();
        glow->tint = Color::green();
        glow->spinner = Ref<CloneSpinner>(spinner);
        glow->self = Ref<GameObject>(sparkle);
        // Set last because the child's component has to exist first; this closes the cycle between
        // root and child.
        spinner->glow = Ref<CloneGlow>(glow);
        return coin;
    }

    // Made while the fixture is being constructed, before SetUp, so the base class must already be
    // able to create objects by then. It lies outside the coin's tree and serves as reference
    // target and as parent.
    GameObject* goal = Make("Goal");
};

TEST_F(CloneTest, CopiesEveryFieldOfEveryComponentAndChild) {
    GameObject* coin = MakeCoin();
    GameObject* copy = Instantiate(coin);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, coin);
    EXPECT_EQ(copy->name(), "Coin");
    EXPECT_EQ(copy->tag(), "Pickup");
    EXPECT_EQ(copy->layer(), 8);
    // The static flag belongs to the single object: the root stays non-static although its child
    // below is static.
    EXPECT_FALSE(copy->isStatic());
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_EQ(copy->parentObject(), nullptr);
    ExpectNear(copy->transform()->localPosition(), {1, 2, 3});
    ExpectNear(copy->transform()->localEulerAngles(), {0, 45, 0});
    ExpectNear(copy->transform()->localScale(), {2, 2, 2});

    auto* spinner = copy->GetComponent<CloneSpinner>();
    auto* wallet = copy->GetComponent<CloneWallet>();
    ASSERT_NE(spinner, nullptr);
    ASSERT_NE(wallet, nullptr);
    EXPECT_NE(spinner, coin->GetComponent<CloneSpinner>());
    EXPECT_EQ(spinner->speed, 90);
    EXPECT_EQ(spinner->axis, Vector3(0, 1, 0));
    EXPECT_FALSE(spinner->enabled());
    EXPECT_EQ(spinner->speedAtAwake, 90);  // woke with its fields copied
    EXPECT_EQ(spinner->target.Get(), goal->transform());
    EXPECT_EQ(wallet->coins, 5);
    EXPECT_EQ(wallet->owner, "bank");
    EXPECT_EQ(wallet->history, (std::vector<int>{1, 2, 3}));

    ASSERT_EQ(copy->transform()->childCount(), 1);
    GameObject* sparkle = copy->transform()->GetChild(0)->gameObject();
    EXPECT_NE(sparkle, coin->transform()->GetChild(0)->gameObject());
    EXPECT_EQ(sparkle->name(), "Sparkle");
    EXPECT_TRUE(sparkle->isStatic());
    EXPECT_FALSE(sparkle->activeSelf());
    ExpectNear(sparkle->transform()->localPosition(), {0, 1, 0});
    auto* glow = sparkle->GetComponent<CloneGlow>();
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->tint, Color::green());
    // A component's own enabled flag is separate from the activity of its object, which is
    // inactive here.
    EXPECT_TRUE(glow->enabled());

    // References into the original tree point into the copy's own tree.
    EXPECT_EQ(spinner->glow.Get(), glow);
    EXPECT_EQ(glow->spinner.Get(), spinner);
    EXPECT_EQ(glow->self.Get(), sparkle);

    // The copy is independent of the original.
    wallet->history.push_back(4);
    EXPECT_EQ(coin->GetComponent<CloneWallet>()->history.size(), 3u);
    // A handle to a destroyed object turns false, so a reference still aimed into the original
    // tree would show up in the checks after this.
    DestroyImmediate(coin);
    EXPECT_TRUE(copy->IsAlive());
    EXPECT_EQ(glow->spinner.Get(), spinner);
}

TEST_F(CloneTest, InactiveOriginalGivesAnInactiveAsleepCopy) {
    GameObject* coin = MakeCoin();
    coin->SetActive(false);
    // The new parent is active, so the copy sleeps because of its own copied inactive flag.
    GameObject* copy = Instantiate(coin, goal->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->GetComponent<CloneSpinner>()->speedAtAwake, -1);
    // Activation runs the postponed Awake, which by now sees the copied speed of 90.
    copy->SetActive(true);
    EXPECT_EQ(copy->GetComponent<CloneSpinner>()->speedAtAwake, 90);
}

// One placement case: the options to pass and the world position expected for the copy.
struct Placement {
    const char* name;
    bool parent;
    bool worldPositionStays;
    bool at;  // with an explicit position and rotation
    Vector3 position;
};

class ClonePlacementTest : public CloneTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(ClonePlacementTest, PlacesTheCopy) {
    // The original is a child, so its local and world values differ.
    GameObject* holder = Make("Holder");
    // Holder at x 10 plus local x 1 puts the original at world {11, 0, 0}, so a copy made from
    // local values cannot be confused with one made from world values.
    holder->transform()->set_position({10, 0, 0});
    GameObject* original = Make("Original", holder);
    original->transform()->set_localPosition({1, 0, 0});
    goal->transform()->set_position({0, 100, 0});

    const Placement& p = GetParam();
    InstantiateOptions o;
    if (p.parent) o.parent = goal->transform();
    o.worldPositionStays = p.worldPositionStays;
    // When position and rotation are left unset, the copy takes its place from the original.
    if (p.at) {
        o.position = Vector3(5, 5, 5);
        o.rotation = Quaternion(1, 0, 0, 0);
    }
    GameObject* copy = Instantiate(original, o);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parentObject(), p.parent ? goal : nullptr);
    ExpectNear(copy->transform()->position(), p.position);
    ExpectNear(original->transform()->position(), {11, 0, 0});  // the original stays put
}

// Under the goal at {0, 100, 0}, local {1, 0, 0} lands at {1, 100, 0}, while keeping world values
// gives {11, 0, 0}. Without a parent the world values are kept even though worldPositionStays is
// false. An explicit position counts in world space, so {5, 5, 5} is not shifted by the goal.
INSTANTIATE_TEST_SUITE_P(Cases, ClonePlacementTest,
                         ::testing::Values(Placement{"NoParentKeepsWorldValues", false, false, false, {11, 0, 0}},
                                           Placement{"ParentTakesLocalValues", true, false, false, {1, 100, 0}},
                                           Placement{"ParentKeepingWorldValues", true, true, false, {11, 0, 0}},
                                           Placement{"ExplicitPosition", true, false, true, {5, 5, 5}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CloneTest, ConvenienceFormsPlaceLikeTheOptions) {
    GameObject* coin = MakeCoin();
    GameObject* under = Instantiate(coin, goal->transform());
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->parentObject(), goal);
    // The original stands at {1, 2, 3}, so {0, 7, 0} shows that the given position replaces the
    // copied one.
    GameObject* at = Instantiate(coin, Vector3(0, 7, 0), Quaternion(1, 0, 0, 0), goal->transform());
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(at->parentObject(), goal);
    ExpectNear(at->transform()->position(), {0, 7, 0});
}

// The name is both the test's suffix and the key that picks the setup branch below. Renaming a
// case without its branch leaves a copyable coin, and the null check fails.
struct Refusal {
    const char* name;
    const char* message;
};

class CloneRefusalTest : public CloneTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(CloneRefusalTest, MakesNothingAndSaysWhy) {
    GameObject* coin = MakeCoin();
    GameObject* original = coin;
    InstantiateOptions o;
    // Held as a std::string so that == compares the text and not the pointers.
    const std::string which = GetParam().name;
    if (which == "ClassWithoutHook") {
        // Placed two levels down, under the inactive child, so the search for missing hooks has to
        // cover the whole tree.
        Make("Deep", coin->transform()->GetChild(0)->gameObject())->AddComponent<CloneNoHook>();
    } else if (which == "DerivedClassWithoutOwnHook") {
        coin->AddComponent<CloneLoudSpinner>();
    } else if (which == "NullOriginal") {
        original = nullptr;
    } else if (which == "DestroyedOriginal") {
        // The pointer is still passed on afterwards, so Instantiate must recognise a destroyed
        // object by itself.
        DestroyImmediate(coin);
    } else if (which == "DestroyedParent") {
        GameObject* gone = Make("Gone");
        // The transform is taken before its object is destroyed; the coin stays valid, so the
        // parent alone causes the refusal.
        o.parent = gone->transform();
        DestroyImmediate(gone);
    }
    // Counted after the setup, because the branches add and destroy objects themselves. An equal
    // count afterwards means that no half-made copy remains.
    const size_t before = world->ObjectCount();
    LogCapture cap;
    EXPECT_EQ(Instantiate(original, o), nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Error, GetParam().message), 1u);
    EXPECT_EQ(world->ObjectCount(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, CloneRefusalTest,
                         ::testing::Values(Refusal{"ClassWithoutHook",
                                                   "component class CloneNoHook on 'Deep' has no copy hook"},
                                           Refusal{"DerivedClassWithoutOwnHook",
                                                   "component class CloneLoudSpinner on 'Coin' has no copy hook"},
                                           Refusal{"NullOriginal", "the object to copy is null or destroyed"},
                                           Refusal{"DestroyedOriginal", "the object to copy is null or destroyed"},
                                           Refusal{"DestroyedParent", "Instantiate Coin: the parent is destroyed"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
