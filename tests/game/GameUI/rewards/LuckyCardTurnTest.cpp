// The lucky cards' back, face and turn on the world's catalogue.
#include <gtest/gtest.h>

#include <algorithm>

#include "CityTest.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/gl/TextureCache.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "engine/support/FileUtils.h"
#include "game/GameUI/LuckyCardsLayer/LuckyCardTurn.h"
#include "game/GameUI/common/GameUIHelpers.h"

using namespace engine;

namespace reward_test {
namespace {

// Checks the card helpers on a single cell, without the window that normally holds the cards. The
// fixture puts a back on the cell, loadFace adds the mirrored face behind it, and turnOver swaps
// their order halfway and reports the cell to its owner at the end. This class is that owner: it
// records each cell it is told about, so a test can see both when the call came and how often.
class Turned : public Object {
public:
    void done(Node* cell) { cells.push_back(cell); }
    std::vector<Node*> cells;
};

class LuckyCardTurnTest : public city_test::CityUnitTest {
protected:
    // The tables are loaded first because loadFace looks items up in the catalogue. The cell hangs
    // in a running scene so that its turn advances with the frames.
    void SetUp() override {
        CityUnitTest::SetUp();
        if (HasFatalFailure()) return;
        loadTables();
        Scene* scene = Scene::create();
        Director::instance()->runWithScene(scene);
        Director::instance()->mainLoop(0);
        cell_ = Node::create();
        scene->addChild(cell_);
        LuckyCardTurn::loadBack(cell_);
    }
    // Compares textures and not file names: the shared cache hands out one texture per file, so
    // equal pointers mean the same picture. Nodes that are not sprites give false.
    static bool shows(Node* n, const char* base) {
        auto* s = dynamic_cast<Sprite*>(n);
        return s && s->getTexture() ==
                        gl::TextureCache::shared().addImage(FileUtils::shared().fullPathForFilename(FIT_STR(base, "png")));
    }
    template <class T>
    static std::vector<T*> childrenOf(Node* n) {
        // Collects direct children only, and those of classes derived from T as well.
        std::vector<T*> out;
        for (Node* c : each<Node>(n->getChildren()))
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    Node* cell_ = nullptr;
};

TEST_F(LuckyCardTurnTest, TheFaceShowsTheItemMirroredWithItsNameAndCountAndAVeilWhenAsked) {
    Node* back = cell_->getChildByTag(LuckyCardTurn::kTagBack);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(shows(back, "28002"));
    EXPECT_EQ(back->getZOrder(), LuckyCardTurn::kZBack);
    EXPECT_EQ(cell_->getContentSize(), back->getContentSize()) << "the cell takes the back's size";

    struct Case {
        int count;
        bool veiled;
    } cases[] = {{100, false}, {1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Removes the face of the previous round, or the lookup by tag could find the old one. In
        // the first round there is nothing to remove.
        cell_->removeChildByTag(LuckyCardTurn::kTagFace, true);
        Node* face = LuckyCardTurn::loadFace(cell_, 101, c.count, c.veiled);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(cell_->getChildByTag(LuckyCardTurn::kTagFace), face);
        EXPECT_EQ(face->getZOrder(), LuckyCardTurn::kZFace);
        EXPECT_FLOAT_EQ(face->getScaleX(), -1) << "the turn mirrors it back";
        const Size is = face->getContentSize();
        LabelTTF* name = nullptr;
        LabelTTF* count = nullptr;
        // The labels have no tags, so they are told apart by text: the one with the item's name is
        // the name, any other is the count.
        for (LabelTTF* l : childrenOf<LabelTTF>(face)) (l->getString() == "Pouch of Coins" ? name : count) = l;
        ASSERT_NE(name, nullptr);
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->getString(), getValueMaxUnit(c.count, 2));
        // The strip is as wide as the icon or the name and 4.
        const std::vector<LayerColor*> strips = childrenOf<LayerColor>(face);
        ASSERT_EQ(strips.size(), 1u);
        // With an icon 80 wide and a name 90 wide the strip would be 94; with a name of 60 it
        // would stay at 80.
        EXPECT_FLOAT_EQ(strips[0]->getContentSize().width, std::max(is.width, name->getContentSize().width + 4));
        EXPECT_FLOAT_EQ(strips[0]->getContentSize().height, 16);
        // The badge: 20 long for a short count, else the count's width and 12.
        const std::vector<NineSliceSprite*> badges = childrenOf<NineSliceSprite>(face);
        ASSERT_EQ(badges.size(), 1u);
        const float w = count->getContentSize().width;
        // A count 10 wide gives 20 and one 30 wide gives 42. The limit belongs to the short case,
        // so 12 still gives 20.
        const float length = w <= 12 ? 20 : w + 12;
        // The badge is turned by 90 degrees, so its length across the card is its content height.
        EXPECT_FLOAT_EQ(badges[0]->getContentSize().height, length);
        EXPECT_FLOAT_EQ(badges[0]->getRotation(), 90);
        // Taking off half the length keeps one end 8 beyond the icon's edge for any count. At
        // length 20 the centre lies 2 inside that edge.
        EXPECT_FLOAT_EQ(badges[0]->getPositionX(), is.width + 8 - length / 2);
        EXPECT_FLOAT_EQ(badges[0]->getPositionY(), is.height - 2);
        bool veil = false;
        // The veil is the card back's picture again, coloured black at about half opacity (128 of
        // 255).
        for (Sprite* s : childrenOf<Sprite>(face))
            if (shows(s, "28002")) veil = s->getOpacity() == 128 && s->getColor() == ccColor3B{0, 0, 0};
        EXPECT_EQ(veil, c.veiled);
    }
    EXPECT_EQ(LuckyCardTurn::loadFace(cell_, 9999, 1, false), nullptr) << "not in the catalogue";
}

TEST_F(LuckyCardTurnTest, TheFaceComesOverTheBackAtTheHalfTurnAndTheOwnerHearsTheEnd) {
    // The face has to be on the cell before the turn, which only reorders it.
    LuckyCardTurn::loadFace(cell_, 102, 1, false);
    auto* owner = new Turned();
    LuckyCardTurn::turnOver(cell_, "28001", owner, sel(&Turned::done));
    // The turn is sampled at 150, 350 and 650 in all: before the half turn, after it but before
    // the end, and past the end.
    runFrames(150);
    EXPECT_EQ(cell_->getChildByTag(LuckyCardTurn::kTagFace)->getZOrder(), LuckyCardTurn::kZFace);
    runFrames(200);
    EXPECT_EQ(cell_->getChildByTag(LuckyCardTurn::kTagFace)->getZOrder(), LuckyCardTurn::kZFaceTurned);
    EXPECT_EQ(cell_->getChildByTag(LuckyCardTurn::kTagBack)->getZOrder(), LuckyCardTurn::kZBackTurned);
    bool front = false;
    // The new front is a further sprite on the cell, searched for by picture and order together.
    for (Sprite* s : childrenOf<Sprite>(cell_)) front |= shows(s, "28001") && s->getZOrder() == LuckyCardTurn::kZFront;
    EXPECT_TRUE(front);
    EXPECT_TRUE(owner->cells.empty());
    runFrames(300);
    // The owner gets the cell itself, and exactly once.
    EXPECT_EQ(owner->cells, std::vector<Node*>{cell_});
    // Gives up the reference from new. This comes last because the turn calls the owner when it
    // ends.
    owner->release();
}

}  // namespace
}  // namespace reward_test
