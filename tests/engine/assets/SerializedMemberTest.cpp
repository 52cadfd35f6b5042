// Keys of an object field value, read with the document's references.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/SerializedField.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

using namespace kelm::engine;

namespace {

// "link": {"target": {"$ref": id}, "count": n}
class MemberProbe : public Behaviour {
    KELM_COMPONENT(MemberProbe, Behaviour)
public:
    Ref<GameObject> target;
    // Starts at -1, a value no test writes, so an untouched count can be told from one that was
    // read.
    int count = -1;
    bool sawMissing = false;
    // Calls Member three times whatever the value is, and the warning test below counts on exactly
    // that number.
    bool SetSerializedField(std::string_view name, const SerializedValue& v) override {
        if (name != "link") return Behaviour::SetSerializedField(name, v);
        if (auto m = v.Member("target"))
            if (auto go = m->AsObject()) target = Ref<GameObject>(*go);
        if (auto m = v.Member("count"))
            if (auto n = m->AsInt()) count = *n;
        sawMissing = !v.Member("absent");
        return true;
    }
};

class SerializedMemberTest : public kelm::test::WorldTest {
protected:
    SerializedMemberTest() { (void)MemberProbe::StaticType(); }
    // Pastes link into the template as raw JSON, so it must be a complete value. A failed parse is
    // reported and gives null instead of a crash, and the callers assert on it.
    MemberProbe* Build(const std::string& link) {
        std::string error;
        template_ = TemplateAsset::Parse("m.template",
                                         R"({"root": {"name": "R", "children": [{"id": 5, "name": "T"}],
            "components": [{"class": "MemberProbe", "fields": {"link": )" +
                                             link + "}}]}}",
                                         &error);
        EXPECT_NE(template_, nullptr) << error;
        GameObject* go = template_ ? Instantiate(*template_) : nullptr;
        return go ? go->GetComponent<MemberProbe>() : nullptr;
    }
    std::unique_ptr<TemplateAsset> template_;
};

TEST_F(SerializedMemberTest, KeysReadWithTheReferencesOfTheirDocument) {
    MemberProbe* p = Build(R"({"target": {"$ref": 5}, "count": 3})");
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->target);
    EXPECT_EQ(p->target->name(), "T");
    // Id 5 is a node of the template, but the reference must lead to the copy made with this
    // instance. The copy's parent being p's own transform proves it.
    EXPECT_EQ(p->target->transform()->parent(), p->transform()) << "the instance's own node";
    EXPECT_EQ(p->count, 3);
    EXPECT_TRUE(p->sawMissing) << "an absent key reads as nothing";
}

TEST_F(SerializedMemberTest, AValueThatIsNotAnObjectWarnsAndReadsNothing) {
    kelm::test::LogCapture log;
    MemberProbe* p = Build("[1, 2]");
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->target);
    EXPECT_EQ(p->count, -1);
    // One warning each for "target", "count" and "absent", as each Member call finds an array
    // where it needs an object.
    EXPECT_EQ(log.Count(LogLevel::Warning, "field link on MemberProbe: expected an object"), 3u);
}

}  // namespace
