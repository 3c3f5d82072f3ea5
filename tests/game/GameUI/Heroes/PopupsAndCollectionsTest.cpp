// The read-only list of another player, the details and karma popups, the
// collections, and replies that come cut, refused or behind the window.
#include "HeroesFixture.h"
#include "CCKit/CCButton.h"
#include "CCKit/CCModalLayer.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelTTF.h"
#include "game/GameUI/HeroModel/DetailsLayer.h"
#include "game/GameUI/HeroModel/EquipLayer.h"
#include "game/GameUI/HeroModel/HeroListLayer.h"
#include "game/GameUI/HeroModel/HeroModel.h"
#include "game/GameUI/HeroModel/KarmaLayer.h"
#include "game/GameUI/HeroesMapModel/GroupLayer.h"
#include "game/GameUI/HeroesMapModel/GroupListLayer.h"
#include "game/GameUI/HeroesMapModel/HeroesMapModel.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/common/ItemInfoLayer.h"
#include "game/data/Card1012Data.h"
#include "game/protocol/GameAction.h"
#include "support/WireWriter.h"

using namespace engine;

namespace heroes_test {
namespace {

class PopupsTest : public HeroesTest {
protected:
    static DetailsLayer* details() { return find<DetailsLayer>(); }
    static KarmaLayer* karma() { return find<KarmaLayer>(); }
    template <class T>
    static T* find() {
        T* found = nullptr;
        for (Node* child : each<Node>(Director::instance()->getRunningScene()->getChildren()))
            if (auto* modal = dynamic_cast<CCModalLayer*>(child))
                for (Node* inner : each<Node>(modal->getChildren()))
                    if (auto* p = dynamic_cast<T*>(inner)) found = p;
        return found;
    }
    GroupListLayer* openCollections(unsigned moduleId) {
        MainCityScene::openModelByModelId(moduleId);
        settle();
        auto* w = dynamic_cast<HeroesMapModel*>(topWindow());
        return w ? dynamic_cast<GroupListLayer*>(w->shownTabLayer()) : nullptr;
    }
};

// Another player's heroes: the strip, details and karma work; nothing changes.
TEST_F(PopupsTest, AnotherPlayersListIsReadOnly) {
    HeroListLayer* list = HeroListLayer::create();
    ASSERT_NE(list, nullptr);
    list->setHeroUserID(601);
    Director::instance()->getRunningScene()->addChild(list, 10);
    list->sendAction1045();
    settle();
    EXPECT_EQ(list->cellCount(), 2) << "no extra cells";
    EXPECT_EQ(list->getEquipLayer()->getChildByTag(HeroListLayer::kTagHint), nullptr);
    const size_t before = requests().size();
    for (int slot = 0; slot < EquipLayer::kSlots; ++slot) tapSlot(list->getEquipLayer(), slot);
    tapMiddle(list->getEquipLayer()->getChildByTag(EquipLayer::kTagHeroCard));
    settle();
    EXPECT_EQ(requests().size(), before);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(topStorage(), nullptr);
    // The second hero, then its details for that player.
    list->getStrip()->setSelectIndex(1);
    list->singleScrollClick(list->getStrip());
    EXPECT_EQ(list->getSelectedCard(), 1);
    list->btnDetailsCallBack(nullptr);
    settle();
    EXPECT_EQ(item(lastQuery(1111), "UserID"), "601");
    EXPECT_EQ(item(lastQuery(1111), "GeneralId"), "100005");
    list->btnCallBack(nullptr);
    ASSERT_NE(karma(), nullptr);
    for (int id : {1046, 1701, 1709}) EXPECT_EQ(count(id), 0) << id;
    list->removeFromParent();
}

TEST_F(PopupsTest, DetailsByHeroType) {
    const struct {
        int generalId;
        int userId;
        int type;
        const char* attack;  // empty: no combat lines
    } rows[] = {
        {100001, 0, 1, "External attack"},
        {100004, 601, 4, "Healing："},
        {100005, 601, 5, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.generalId);
        DetailsLayer::create(row.generalId, row.userId);
        settle();
        DetailsLayer* d = details();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(item(lastQuery(1111), "UserID"), std::to_string(row.userId));
        EXPECT_EQ(d->getHeroType(), row.type);
        const auto shown = texts(d->getValues());
        EXPECT_EQ(std::find(shown.begin(), shown.end(), std::string(row.attack)) != shown.end(), *row.attack != 0);
        bool defence = false;
        for (const std::string& t : shown) defence = defence || t.find(" defence") != std::string::npos;
        EXPECT_EQ(defence, row.type != 5);
        // A cut answer keeps what is shown and says so.
        script(1111, wire::WireWriter().i16(9).bytes());
        GameAction::Instance()->Action1111(row.generalId, row.userId);
        settle();
        EXPECT_EQ(d->getHeroType(), row.type);
        EXPECT_EQ(texts(d->getValues()), shown);
        unscript();
        d->closeCallBack(nullptr);
        advance(200);
    }
}

TEST_F(PopupsTest, KarmaTexts) {
    HeroListLayer* list = openHeroes();
    ASSERT_NE(list, nullptr);
    list->btnCallBack(nullptr);
    ASSERT_NE(karma(), nullptr);
    EXPECT_EQ(karma()->getText()->getString(),
              "Bryn Hollow, Cael Stone\nDara Quill\nEdric Fenn\nFara Swift\nCael Stone, Hale Mire\nGale Rook");
    karma()->closeCallBack(nullptr);
    advance(200);
    // A hero without karma entries.
    clock_.advanceMicros(300000);
    tapMiddle(list->getStrip()->getCurButton(2));
    settle();
    list->btnCallBack(nullptr);
    ASSERT_NE(karma(), nullptr);
    EXPECT_EQ(karma()->getText()->getString(), "");
}

TEST_F(PopupsTest, Collections) {
    GroupListLayer* heroes = openCollections(27);
    ASSERT_NE(heroes, nullptr);
    EXPECT_EQ(item(lastQuery(1410), "SpectrumType"), "1");
    ASSERT_EQ(heroes->getList()->getCellCount(), 3u);
    EXPECT_TRUE(hasText(heroes->getList()->getCellAtIndex(0), "Complete"));
    EXPECT_FALSE(hasText(heroes->getList()->getCellAtIndex(2), "Complete"));
    EXPECT_TRUE(hasText(heroes->getPanel(), "Sworn Brothers"));
    // Copies of the hero groups, then the other tab's answer: nothing here changes.
    const std::vector<HeroesMapInfo> groups = HeroesMapData::instance()->maps;
    ASSERT_EQ(groups.size(), 3u);
    GameAction::Instance()->Action1410(2);
    settle();
    EXPECT_EQ(heroes->getList()->getCellCount(), 3u);
    EXPECT_TRUE(hasText(heroes->getPanel(), "Sworn Brothers"));
    // Complete: three cards in colour.
    GroupLayer* complete = GroupLayer::create(groups[0]);
    ASSERT_NE(complete, nullptr);
    ASSERT_NE(complete->getCards(), nullptr);
    EXPECT_EQ(complete->getCards()->getChildrenCount(), 3u);
    // One member missing from the catalogue: no cards at all.
    GroupLayer* broken = GroupLayer::create(groups[1]);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->getCards(), nullptr);
    // A member not owned: hidden, untouchable, with a grey copy beside it.
    GroupLayer* partial = GroupLayer::create(groups[2]);
    ASSERT_NE(partial, nullptr);
    ASSERT_NE(partial->getCards(), nullptr);
    auto* missing = dynamic_cast<HeroCardLayer*>(partial->getCards()->getChildByTag(100004));
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->isVisible());
    EXPECT_EQ(missing->getDelegate(), nullptr);
    EXPECT_EQ(partial->getCards()->getChildrenCount(), 3u);
    // The group is a copy: a new reply leaves it alone.
    HeroesMapData::forceInstance();
    EXPECT_EQ(partial->getGroup().mapId, 3);
    partial->clickHeroCard(partial->getCards()->getChildByTag(100001));
    ASSERT_NE(partial->getPopup(), nullptr);
    EXPECT_EQ(partial->loadTitle(), "Aren Vale");
    // A row button outside the list does nothing.
    CCButton* stray = CCButton::buttonWithFiles(nullptr, nullptr, nullptr, nullptr, nullptr, "Arial", 12, false, 0);
    stray->setTag(7);
    heroes->btnEnterCallBack(stray);
}

// A devouring list (1202) while the list is behind: the popup's buttons and
// the slots find nothing and send nothing.
TEST_F(PopupsTest, ARefilledListLeavesNothingStale) {
    HeroListLayer* list = openHeroes();
    ASSERT_NE(list, nullptr);
    tapSlot(list->getEquipLayer(), 0);
    ASSERT_NE(popup(), nullptr);
    heroWindow()->setTabIndex(4, Point(), 0, false);
    settle();
    wire::WireWriter w;
    w.i16(1).i32(100002).i16(10).i16(2).wstr("Bryn Hollow").i8(5).wstr("h100002").recordEnd().i16(0);
    pushReply(1202, w.bytes());
    const size_t before = requests().size();
    pressCaption(popup(), "Unload");
    for (int slot = 0; slot < EquipLayer::kSlots; ++slot) list->getEquipLayer()->setSelectedIndex(slot);
    settle();
    EXPECT_EQ(requests().size(), before);
    EXPECT_EQ(list->getEquipLayer()->getCardInfo(), nullptr);
    // Back on the list: asked again, all there.
    heroWindow()->setTabIndex(0, Point(), 0, false);
    settle();
    ASSERT_NE(list->getEquipLayer()->getCardInfo(), nullptr);
    EXPECT_EQ(list->getEquipLayer()->getCardInfo()->generalId, 100001);
}

// Cut bodies and error replies: no crash, a message where a result is read.
TEST_F(PopupsTest, CutAndRefusedReplies) {
    HeroListLayer* list = openHeroes();
    ASSERT_NE(list, nullptr);
    const struct {
        int id;
        std::string body;
    } cuts[] = {{1045, std::string("\x05", 1)}, {1012, std::string("\x02\x00\x01", 3)}, {1232, std::string("\x02", 1)},
                {1410, std::string("\x01\x00\x05", 3)}, {1013, std::string()}};
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.id);
        script(cut.id, cut.body);
    }
    list->sendAction1045();
    settle();
    EXPECT_EQ(list->cellCount(), 1) << "an empty list and the one extra cell";
    tapSlot(list->getEquipLayer(), 0);
    unscript();
    list->sendAction1045();
    settle();
    EXPECT_GT(list->cellCount(), 3);
    // Error replies to a change: nothing changes.
    if (ItemInfoLayer* open = popup()) open->closeSecModelLayer();
    advance(200);
    server_.setFault(1046, devserver::Fault{.mode = devserver::FaultMode::Http500});
    tapSlot(list->getEquipLayer(), 0);
    ASSERT_NE(popup(), nullptr) << list->cellCount();
    const int lists = count(1045);
    pressCaption(popup(), "Unload");
    EXPECT_EQ(count(1045), lists);
    ASSERT_NE(list->getEquipLayer()->getCardInfo(), nullptr);
    EXPECT_EQ(list->getEquipLayer()->getCardInfo()->equips.size(), 4u);
    closeAlerts();  // the transfer's failure notice
    advance(200);
    // A window closed while its request is on the way.
    server_.setFault(1046, devserver::Fault{.delayMs = 200});
    tapSlot(list->getEquipLayer(), 0);
    pressCaption(popup(), "Unload");
    heroWindow()->closeModalLayer(true, true);
    advance(500);
    EXPECT_EQ(heroWindow(), nullptr);
    server_.clear();
}

}  // namespace
}  // namespace heroes_test
