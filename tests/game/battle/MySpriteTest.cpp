// One fighter on its own: card, gauge, icons, marks and its counter-attack.
#include "BattleTest.h"
#include "engine/core/Scene.h"
#include "engine/extension/ControlSlider.h"
#include "engine/render/Sprite.h"
#include "framework/CCMPlayer.h"
#include "game/data/BattleData.h"
#include "game/data/RMSAction7013.h"

namespace battle_test {
namespace {

using engine::Node;
using engine::Sprite;

// Writes down three of the delegate's calls as single words in order of arrival. The fixture has
// one Reports for all the fighters it makes, so with several fighters their words mix in one list.
struct Reports : MySpriteDelegate {
    std::vector<std::string> seen;
    void notifyMySpriteAnimateOver(MySprite*) override { seen.push_back("over"); }
    void notifyMoveAnimate(MySprite*, CCBinData*, const std::vector<std::string>&) override { seen.push_back("move"); }
    void notifyMyDefAnimateOver(MySprite*) override { seen.push_back("defence"); }
};

class Fighter : public BattleTest {
protected:
    // Builds a general's record and asks MySpriteCreate for the fighter. A refusal comes back as
    // nullptr before anything is attached. Otherwise the fighter reports to the shared list and
    // joins the running scene, which lets step() advance its actions. Fighters made in one test
    // stand on the same point, and hp is out of a fixed maximum of 1000.
    MySprite* make(int32_t id, int side, int32_t hp, int16_t anger = 0, std::vector<GeneralAddInfo> bonuses = {}) {
        GenarlInfo info;
        info.ownerId = kPlayer;
        info.generalId = id;
        info.maxHp = 1000;
        info.hp = hp;
        info.anger = anger;
        info.side = static_cast<int8_t>(side);
        info.generalType = 1;
        info.soldierId = 1;
        info.methodId = 1001;
        info.name = "Tester";
        info.bonuses = std::move(bonuses);
        MySprite* f = MySprite::MySpriteCreate(&info);
        if (!f) return nullptr;
        f->setDelegate(&reports);
        f->setPosition(240, 160);
        scene_->addChild(f);
        return f;
    }
    // Answers nullptr both when the tag is missing and when the child is no Sprite, because
    // dynamic_cast passes a null pointer through.
    static Sprite* bodyChild(MySprite* f, int tag) { return dynamic_cast<Sprite*>(f->getBody()->getChildByTag(tag)); }
    // Plain sprites at z 2 on the fighter: the marks.
    static std::vector<Node*> marks(MySprite* f) {
        std::vector<Node*> out;
        // Clips share z 2 with the marks, so a CCMPlayer is left out; otherwise a running clip
        // would count as a mark.
        for (Node* child : engine::each<Node>(f->getChildren()))
            if (child->getZOrder() == 2 && !dynamic_cast<CCMPlayer*>(child)) out.push_back(child);
        return out;
    }
    // An effect on Fara that costs 10. In states the position is the state's number and a nonzero
    // value means it is on, so {0, 0, 1} sets state 2.
    static FighterEffect hit(int kind, std::vector<int8_t> states = {}) {
        FighterEffect e;
        e.ownerId = 0;
        e.generalId = kFara;
        e.kind = kind;
        e.value = -10;
        e.states = std::move(states);
        return e;
    }
    Reports reports;
};

TEST_F(Fighter, AGeneralThatIsAlreadyBeatenShowsItsDeathMarkAndAnEmptyBar) {
    MySprite* beaten = make(kAren, 1, 0);
    ASSERT_NE(beaten, nullptr);
    EXPECT_NE(beaten->getBody()->getChildByTag(MySprite::kTagFailMark), nullptr);
    ASSERT_NE(beaten->getHpBar(), nullptr);
    EXPECT_FLOAT_EQ(beaten->getHpBar()->getValue(), 0);
    MySprite* standing = make(kAren, 1, 600);
    EXPECT_EQ(standing->getBody()->getChildByTag(MySprite::kTagFailMark), nullptr);
    EXPECT_FLOAT_EQ(standing->getHpBar()->getValue(), 600);
    // Creation is refused for a missing record and for a general that no catalogue lists, so
    // callers must check the result.
    EXPECT_EQ(MySprite::MySpriteCreate(nullptr), nullptr);
    GenarlInfo unknown;
    unknown.generalId = kUnknown;
    EXPECT_EQ(MySprite::MySpriteCreate(&unknown), nullptr);
}

// The gauge's cover is cut to the part not filled; a full gauge glows. The
// anger is taken as 0 to 100, so no cut is taller than the gauge.
TEST_F(Fighter, AngerFillsTheGaugeFromZeroToAHundred) {
    // The cover's height at anger 0 is the full gauge, so the rows below don't depend on the size
    // of the picture.
    const float gauge = bodyChild(make(kAren, 1, 100), MySprite::kTagGaugeCover)->getTextureRect().size.height;
    ASSERT_GT(gauge, 0);
    // The cover is what is left to fill: 50 leaves half the gauge. -5 counts as 0 and keeps the
    // whole cover, 150 counts as 100 and leaves a height of 0.
    const struct {
        int anger;
        float cover;
        bool glow;
    } rows[] = {{-5, gauge, false}, {0, gauge, false}, {50, gauge / 2, false}, {100, 0, true}, {150, 0, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.anger);
        MySprite* f = make(kAren, 1, 100, static_cast<int16_t>(row.anger));
        Sprite* cover = bodyChild(f, MySprite::kTagGaugeCover);
        Sprite* glow = bodyChild(f, MySprite::kTagGlow);
        EXPECT_FLOAT_EQ(cover->getTextureRect().size.height, row.cover);
        EXPECT_EQ(glow->isVisible(), row.glow);
        EXPECT_EQ(glow->numberOfRunningActions() > 0, row.glow);
        // At full anger the glow takes the place of both the cover and the gauge, so the three are
        // never shown together.
        EXPECT_EQ(cover->isVisible(), !row.glow);
        EXPECT_EQ(bodyChild(f, MySprite::kTagGauge)->isVisible(), !row.glow);
    }
}

// Kind 103 is a critical counter-attack: the critical mark, no state mark,
// and the counter-attack after its counter mark.
TEST_F(Fighter, ACriticalCounterShowsTheCriticalMarkAndStillCounters) {
    MySprite* f = make(kAren, 1, 500);
    f->setaddSpeed(0.5f);
    f->setAnsweredPoint(engine::Point(310, 175));
    f->updataGenarlState(hit(103), nullptr, kFara, 0, 2, false);
    // A kind above 99 is critical and is stored without its hundred: 103 becomes 3, the plain
    // counter-attack.
    EXPECT_EQ(f->getCurEffect().kind, 3);
    step(0.05);
    ASSERT_EQ(marks(f).size(), 1u);
    // The tag tells the marks apart: the critical mark has none, the counter mark further down
    // carries its kind, 3.
    EXPECT_EQ(marks(f)[0]->getTag(), engine::kNodeTagInvalid);  // "w_7003"
    step(0.4);
    EXPECT_TRUE(marks(f).empty());
    // The defence ends with its report alone. The counter-attack waits until createCurStatUn is
    // called, so no "move" may be in the list yet.
    EXPECT_EQ(reports.seen, std::vector<std::string>{"defence"});

    // The battle starts the counter: its mark, then the attack towards the answered general.
    f->createCurStatUn();
    ASSERT_EQ(marks(f).size(), 1u);
    EXPECT_EQ(marks(f)[0]->getTag(), 3);
    step(0.45);
    EXPECT_TRUE(marks(f).empty());
    // The attack runs from the fighter's own D_Point to the answered point, which had to be set
    // before the counter started.
    EXPECT_EQ(f->getToPoint(), engine::Point(310, 175));
    EXPECT_EQ(f->getFromPoint(), *f->getD_Point());
    step(0.5);
    ASSERT_GE(reports.seen.size(), 2u);
    EXPECT_EQ(reports.seen[1], "move");
}

TEST_F(Fighter, KindsBeyondTheFourMarksShowNone) {
    // Without its hundred 105 is kind 5, which has no mark of its own, so the critical mark stands
    // alone. -3 is not above 99 and shows nothing.
    for (int kind : {5, 9, 105, -3}) {
        SCOPED_TRACE(kind);
        MySprite* f = make(kAren, 1, 500);
        f->updataGenarlState(hit(kind), nullptr, kFara, 0, 2, false);
        f->createCurStatUn();
        step(0.05);
        EXPECT_EQ(marks(f).size(), kind > 99 ? 1u : 0u);  // only the critical mark
    }
}

// Bonus icons and state icons stand in one column, the states above the bonuses.
TEST_F(Fighter, StateAndBonusIconsShareOneColumn) {
    for (int side : {1, 2}) {
        SCOPED_TRACE(side);
        // The three bonuses take three steps of the column, though only steps 0 and 2 get an icon.
        MySprite* f = make(kAren, side, 500, 0, {{1, 10}, {2, 20}, {1, 30}});
        f->updataGenarlState(hit(0, {0, 0, 1, 1, 0, 1, 0, 0, 1}), nullptr, kFara, 0, 2, false);
        std::vector<engine::Point> bonuses, states;
        float h = 0;
        for (Node* child : engine::each<Node>(f->getBody()->getChildren())) {
            // Both sorts of icon share one z. Bonus icons have no tag and state icons have one,
            // which is how they are sorted here.
            if (child->getZOrder() != MySprite::kZIcon) continue;
            h = child->getContentSize().height;
            (child->getTag() == engine::kNodeTagInvalid ? bonuses : states).push_back(child->getPosition());
        }
        // The column stands 22 in from the left edge on side 1 and from the right edge on side 2.
        const float x = side == 1 ? 22 : f->getContentSize().width - 22;
        EXPECT_EQ(bonuses, (std::vector<engine::Point>{{x, 50}, {x, 2 * (h / 2 + 3) + 50}}));
        // States 2, 3, 5 and 8 are on and close up without gaps from step 3, after the bonuses.
        // Their step is h / 2 + 2 against h / 2 + 3 for bonuses: with h = 20 the bonuses stand at
        // 50 and 76, the states at 86, 98, 110 and 122.
        EXPECT_EQ(states, (std::vector<engine::Point>{{x, 3 * (h / 2 + 2) + 50}, {x, 4 * (h / 2 + 2) + 50},
                                                      {x, 5 * (h / 2 + 2) + 50}, {x, 6 * (h / 2 + 2) + 50}}));
        // The next action's states replace them.
        f->updataGenarlState(hit(0, {0, 0, 0, 1}), nullptr, kFara, 0, 2, false);
        // The second list covers states 0 to 3 only: its zero takes state 2 away and its one keeps
        // state 3.
        int shown = 0;
        for (Node* child : engine::each<Node>(f->getBody()->getChildren()))
            shown += child->getZOrder() == MySprite::kZIcon && child->getTag() != engine::kNodeTagInvalid;
        EXPECT_EQ(shown, 3);  // states 5 and 8 stay: this list ends before them
    }
}

// A catalogue quality of 0 names no frame picture; the card, its bar and
// its gauge are drawn all the same.
TEST_F(Fighter, QualityZeroHasNoFrameButTheRestOfTheCard) {
    // A copy of Aren's entry that differs only in id and quality, so a difference between the two
    // cards below comes from the quality.
    GenarlInfo plain = *RMSAction7013::instance()->getRmsGenarlInfoById(kAren);
    plain.generalId = 424242;
    plain.quality = 0;
    RMSAction7013::instance()->generals.push_back(plain);
    for (int32_t id : {kAren, 424242}) {
        MySprite* f = make(id, 1, 500);
        ASSERT_NE(f, nullptr);
        // The frame is recognised by its anchor at (0, 1). Aren's card must have exactly one such
        // child, which shows that the count finds the frame at all.
        int frames = 0;
        for (Node* child : engine::each<Node>(f->getBody()->getChildren()))
            frames += child->getAnchorPoint() == engine::Point(0, 1);
        EXPECT_EQ(frames, id == kAren ? 1 : 0);
        EXPECT_NE(f->getBody()->getTexture(), nullptr);
        EXPECT_NE(f->getHpBar(), nullptr);
        EXPECT_NE(bodyChild(f, MySprite::kTagGauge), nullptr);
    }
}

}  // namespace
}  // namespace battle_test
