/*
 * Builds the result screen laid over a finished battle and handles what the player does there.
 * setBattleOverType reads the battle's data, settles defeat and stars first, then draws everything
 * that depends on them and ends with the buttons and the drop chest. The chest and the add-friend
 * question hold the buttons back one after the other: triggerTouch ends the first wait, pressSure
 * or pressCancel the second. Requests go out through gate_, and cmdHandle asks the same gate about
 * each message that comes in. A replay is handed to the delegate, while the other ways out change
 * the layer through SceneControl.
 */
#include "game/GameUI/BattleScene/BattleOverLayer.h"

#include <initializer_list>
#include <utility>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/SoundController.h"
#include "framework/StringUtils.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/SurpriseLayer/SurpriseLayer.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/BattleData.h"
#include "game/data/BossChallengeData.h"
#include "game/data/ForceData.h"
#include "game/data/RmsBossData.h"
#include "game/data/RmsForceData.h"
#include "game/data/StaticData.h"
#include "game/data/TeamBattleData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;

// Static because a replay removes this layer and a fresh one is built at its end, which still has
// to know that it follows a replay.
bool BattleOverLayer::m_isPlayback = false;

namespace {

constexpr ccColor3B kGain{92, 149, 42};
constexpr ccColor3B kPale{245, 229, 169};
constexpr ccColor3B kGold{255, 220, 23};
constexpr ccColor3B kRed{255, 0, 0};
constexpr ccColor3B kGreen{0, 255, 0};
constexpr short kFirstGuide = 110;
constexpr short kFirstGuideFought = 4;  // its step once the fight's piece is worn

Size winSize() {
    return Director::instance()->getWinSize();
}

int battleType() {
    return StaticData::instance()->battleType;
}

// A nine-slice picture of the given width at its own height.
NineSliceSprite* band(const char* name, float width) {
    // The first sprite serves only to learn the picture's own height, since a nine-slice sprite is
    // given its full size when created. A picture that can't be loaded gives null, so callers test
    // the result before placing it.
    const std::string file = FIT_STR(name, "png");
    NineSliceSprite* probe = NineSliceSprite::create(file, Size());
    if (!probe) return nullptr;
    return NineSliceSprite::create(file, Size(width, probe->getOriginalSize().height));
}

LabelTTF* label(const std::string& text, const char* font, float size, const ccColor3B& colour) {
    LabelTTF* l = LabelTTF::create(text.c_str(), font, size);
    if (l) l->setColor(colour);
    return l;
}

// The record the screen reads: a team battle's first battle, else the battle.
const BattleRecordValues& screenRecord() {
    // Static, so that the reference handed out for a team battle without any battles stays valid
    // after the call.
    static const BattleData kEmpty;
    if (battleType() == 2) {
        const TeamBattleData* team = TeamBattleData::instance();
        return team->battles.empty() ? kEmpty : team->battles.front();
    }
    return *BattleData::instance();
}

// The current campaign chapter has the battle's stage.
bool stageKnown() {
    // Both look-ups may find nothing: an unknown chapter or an unknown stage answers false, and
    // loadGeneralCells then leaves out the generals' experience.
    const RmsForceInfo* chapter = RmsForceData::instance()->getRmsForceInfoById(ForceData::instance()->short1);
    return chapter && chapter->getRmsBuduiInfoById(StaticData::instance()->stageId);
}

}  // namespace

BattleOverLayer::~BattleOverLayer() {
    // The question was retained in loadAddFriend and may outlive this layer, so its pointer back
    // is cleared before the reference is given up. Otherwise a later press would call into a
    // destroyed object.
    if (addFriendAlert_) {
        addFriendAlert_->setDelegate(nullptr);
        addFriendAlert_->release();
    }
    // onExit has normally ended the registration already; this covers a layer destroyed while it
    // is still registered, so that no message is delivered to it afterwards.
    if (registered_) LeaveNetCommand();
}

bool BattleOverLayer::init() {
    if (!Layer::init()) return false;
    buttonsEnabled_ = true;
    return true;
}

// Replies reach cmdHandle only between here and onExit. registered_ records which of the two came
// last, for the destructor.
void BattleOverLayer::onEnter() {
    Layer::onEnter();
    IntoDealNetCommand();
    registered_ = true;
}

void BattleOverLayer::onExit() {
    LeaveNetCommand();
    registered_ = false;
    Layer::onExit();
}

void BattleOverLayer::setBattleOverType(const std::string& backgroundName) {
    // The continue button doubles as the mark of a finished build, so a second call adds nothing
    // twice.
    if (getChildByTag(kTagContinue)) return;
    const Size win = winSize();
    const int type = battleType();
    const bool team = type == 2;
    const BattleRecordValues& record = screenRecord();

    // 1. Values, stars and title.
    int exp = 0, silver = 0, prestige = 0, itemCount = 0;
    if (team) {
        // A team battle takes its totals from TeamBattleData and not from the record of its first
        // battle. Silver and prestige stay 0 and no stars are given; an outcome of 1 is a victory
        // and any other value a defeat.
        const TeamBattleData* data = TeamBattleData::instance();
        exp = data->gainedExp;
        itemCount = static_cast<int>(data->gainedItems.size());
        stars_ = 0;
        defeat_ = data->outcome != 1;
        titlePicture_ = defeat_ ? "w_6004" : "w_6003";
    } else {
        exp = record.gainedExp;
        silver = record.silverGain;
        prestige = record.prestigeGain;
        itemCount = static_cast<int>(record.gainedItems.size());
        const int grade = record.grade;
        // Grades 1 to 5 are victories, and everything outside that range is a defeat. Grades 1 and
        // 2 earn three stars, 3 and 4 two, and 5 one. Grade 4, for example, gives two stars and
        // the title w_6002. defeat_ has to be settled here because the panel, the title's
        // animation and the buttons all depend on it.
        defeat_ = grade <= 0 || grade > 5;
        stars_ = defeat_ ? 0 : grade <= 2 ? 3 : grade <= 4 ? 2 : 1;
        titlePicture_ = defeat_ ? "w_6004" : stars_ == 3 ? "w_6001" : stars_ == 2 ? "w_6002" : "w_6003";
    }

    // 2. Backgrounds.
    if (Sprite* bg = getScaleCCSprite(FIT_STR("1001", "png").c_str(), nullptr)) {
        bg->setPosition(win.width / 2, win.height / 2);
        addChild(bg);
    }
    // The name becomes part of a file name, so only a plain resource name is accepted. An empty,
    // refused or unloadable name leaves the general background showing alone.
    if (!backgroundName.empty() && isPlainResourceName(backgroundName)) {
        if (Sprite* last = getScaleCCSprite(FIT_STR(backgroundName.c_str(), "png").c_str(), nullptr)) {
            last->setAnchorPoint(Point(0.5f, 0));
            last->setPosition(win.width / 2, -40);
            addChild(last);
            // The content size doesn't include the scale, so the size on screen is worked out here
            // for the veil to cover exactly the scaled picture. The veil is placed by its lower
            // left corner, the picture by the middle of its lower edge.
            const Size s(last->getContentSize().width * last->getScaleX(),
                         last->getContentSize().height * last->getScaleY());
            LayerColor* veil = LayerColor::create(ccColor4B{1, 1, 1, 70}, s.width, s.height);
            veil->setPosition(win.width / 2 - s.width / 2, -40);
            addChild(veil);
        }
    }

    // 3. Heading and 4. panel.
    if (LabelTTF* heading = label(CCLocalizedString("BATTLE_REPORT"), "STLiti", 20, kColorWhite)) {
        heading->setPosition(win.width / 2, win.height - heading->getContentSize().height / 2 - 10);
        addChild(heading, 2);
    }
    // Only a defeat uses 3304, and battle type 4 keeps 3303 even when it is lost.
    if (NineSliceSprite* panel = band(defeat_ && type != 4 ? "3304" : "3303", win.width)) {
        panel->setPosition(win.width / 2, win.height - 75);
        addChild(panel, 1);
    }

    // 5. A lost world-boss battle.
    if (type == 4 && record.grade > 5) {
        // Only a grade above 5 comes here; a grade of 0 or less counts as a defeat too but keeps
        // the ordinary title and gets no line. An unknown boss leaves its name blank in the text.
        const BossChallengeData* boss = BossChallengeData::instance();
        const RmsBossInfo* info = RmsBossData::instance()->getRmsBossInfoById(boss->short3);
        const std::string line = strFormatChecked(CCLocalizedString("DESC_OF_BOSS_RESULT_DESC"),
                                                  info ? info->text1 : std::string(), boss->int2);
        if (LabelTTF* text = label(line, "STLiti", 14, kColorWhite)) {
            text->setPosition(win.width / 2, 200);
            addChild(text, 3, kTagBossLine);
        }
        // Replaces the title chosen in step 1, so this has to run before step 7 loads the picture.
        titlePicture_ = "549005";
    }

    // 6. Stars.
    for (int i = 0; i < stars_; ++i) {
        Sprite* star = picture("6002");
        if (!star) break;
        const float w = star->getContentSize().width;
        // Centres the row for any number of stars, w being a star's width. Three stars stand at
        // -w, 0 and w from the middle, two at -w/2 and w/2, and a single one at -w + w = 0.
        star->setPosition(win.width / 2 + static_cast<float>(i - 1) * w + w / 2 * static_cast<float>(3 - stars_), 228);
        star->setOpacity(0);
        star->setScale(8);
        addChild(star, 3, kTagStar + i);
        // The stars drop in one after another, shrinking from eight times their size. The third
        // starts at 0.2 + 0.24 = 0.44 seconds and lands at 0.64.
        star->runAction(Sequence::create(
            DelayTime::create(0.2f + 0.12f * static_cast<float>(i)),
            Spawn::create(FadeIn::create(0.08f), EaseOut::create(ScaleTo::create(0.2f, 1), 3))));
    }

    // 7. Title picture.
    if (Sprite* title = picture(titlePicture_.c_str())) {
        title->setPosition(win.width / 2, 256);
        addChild(title, 3, kTagTitle);
        // A defeat's title is simply there from the start; only a victory's title is stamped on.
        if (!defeat_) {
            title->setOpacity(0);
            title->setScale(4);
            // The delay grows with the number of stars so that the title follows the last one:
            // with three stars it starts at 0.76 seconds, 0.12 after the third has landed. A team
            // victory has no stars and starts at 0.4.
            title->runAction(Sequence::create(
                DelayTime::create(0.4f + 0.12f * static_cast<float>(stars_)),
                Spawn::create(FadeIn::create(0.08f), EaseIn::create(ScaleTo::create(0.1f, 1), 3))));
        }
    }

    // 8. Rewards.
    auto reward = [this](const char* icon, int value, float iconX, float labelX, const ccColor3B& colour) {
        // The icon is anchored at its right edge and the number at its left, so with equal x
        // values they meet at that point. Either is left out alone if it can't be created.
        if (Sprite* s = picture(icon)) {
            s->setAnchorPoint(Point(1, 0.5f));
            s->setPosition(iconX, 256);
            addChild(s, 3);
        }
        if (LabelTTF* l = label(strFormat("+%d", value), "Arial", 12, colour)) {
            l->setAnchorPoint(Point(0, 0.5f));
            l->setPosition(labelX, 256);
            addChild(l, 3);
        }
    };
    if (exp > 0) reward("9103", exp, 60, 60, kGain);
    if (prestige > 0) reward("9110", prestige, 60, 62, kGain);
    if (silver > 0) reward("9102", silver, 400, 400, kColorBlack);

    // 9. Generals or the bloody-battle panel.
    if (type == 9)
        loadBloodyPanel(record);
    else
        loadGeneralCells(record, silver);

    // 10. Buttons.
    loadButtons();

    // 11. Drop chest and follow-ups.
    loadDropLayer(itemCount);
}

// Lays out the survivors of side 1 in rows of three. The column width is cut to whole points: in a
// window 480 wide, 460 / 3 becomes 153 and the columns start at 10, 163 and 316.
void BattleOverLayer::loadGeneralCells(const BattleRecordValues& record, int silver) {
    const Size win = winSize();
    const float c = static_cast<float>(static_cast<int>((win.width - 20) / 3));
    const bool expShown = record.generalExp > 0 && stageKnown();
    float y = 160;
    int k = 0;
    for (const GenarlInfo& g : record.side1.generals) {
        // The fallen are skipped before k counts, so the grid has no holes and the cell tags run
        // on without gaps.
        if (g.hp <= 0) continue;
        // A new row starts before the fourth and the seventh cell, so the rows stand at 160, 88
        // and 16.
        if (k > 0 && k % 3 == 0) y -= 72;
        const int column = k % 3;
        const float x0 = static_cast<float>(column) * c + 10;
        Node* cell = Node::create();
        addChild(cell, 3, kTagCell + k);
        if (NineSliceSprite* frame = band("3301", c)) {
            frame->setPosition(x0 + c / 2, y);
            cell->addChild(frame);
        }
        // Name and reward start here when there is no head picture; otherwise x1 moves to the
        // right of the head, measured at its scaled width.
        float x1 = x0 + 5;
        if (Sprite* head = getHeadCCSprite(g.headImage.c_str(), g.generalId, false, 0, 0)) {
            head->setAnchorPoint(Point(0, 0.5f));
            head->setPosition(static_cast<float>(column) * c + 5, y);
            cell->addChild(head, 100);
            x1 = x0 + head->getContentSize().width * head->getScale() + 5;
        }
        if (CCLabelExtShadow* name = CCLabelExtShadow::create(g.name.c_str(), "Arial", 12)) {
            const Size n = name->getContentSize();
            // The name is placed by its centre, so half its width is added to bring its left edge
            // to x1, and half its height to stand it just above the cell's middle line.
            name->setPosition(x1 + n.width / 2, y + n.height / 2 + 5);
            cell->addChild(name, 100);
        }
        // The player's own generals show the experience won. A general lent by someone else shows
        // a third of the silver, in whole numbers: 100 silver gives +33. When the matching value
        // isn't there, the cell has no reward line.
        const bool own = g.ownerId == record.side1.userId;
        const char* icon = nullptr;
        int amount = 0;
        if (own && expShown) {
            icon = "9105";
            amount = record.generalExp;
        } else if (!own && silver > 0) {
            icon = "9102";
            amount = silver / 3;
        }
        if (icon) {
            Sprite* s = picture(icon);
            // Without the icon the number is still shown, starting at x1 and on the middle line.
            const float h = s ? s->getContentSize().height : 0;
            float lx = x1;
            if (s) {
                s->setAnchorPoint(Point(0, 0.5f));
                s->setPosition(x1, y - h / 2);
                cell->addChild(s, 100);
                lx += s->getContentSize().width;
            }
            if (LabelTTF* l = label(strFormat("+%d", amount), "Arial", 12, kColorWhite)) {
                l->setAnchorPoint(Point(0, 0.5f));
                l->setPosition(lx, y - h / 2);
                cell->addChild(l, 100);
            }
        }
        ++k;
    }
}

// Shows one of two panels: after a victory the stars won and the bonuses, otherwise a word of
// cheer, the battles left and the current rank. It tests the grade by the same range as
// setBattleOverType.
void BattleOverLayer::loadBloodyPanel(const BattleRecordValues& record) {
    const Size win = winSize();
    Node* panel = Node::create();
    addChild(panel, 3, kTagBloody);
    // A caption at (x, y) and values right after it; answers where it ends.
    auto row = [panel](float x, float y, std::initializer_list<std::pair<std::string, ccColor3B>> pieces) {
        bool first = true;
        for (const auto& [text, colour] : pieces) {
            // The first piece that can be created is the caption in the smaller size, the rest are
            // values in the larger one. A piece that fails takes no room and leaves the next one
            // to be the caption.
            LabelTTF* l = label(text, "Arial", first ? 16 : 20, colour);
            if (!l) continue;
            l->setAnchorPoint(Point(0, 0.5f));
            l->setPosition(x, y);
            panel->addChild(l);
            x += l->getContentSize().width;
            first = false;
        }
        return x;
    };
    if (record.grade > 0 && record.grade <= 5) {
        const float end = row(80, 190, {{CCLocalizedString("EVELUATION_OF_BATTLE"), kPale}});
        float x = end;
        // The count comes from the battle record, so the limit of 100 keeps an unexpected value
        // from filling the layer with sprites.
        for (int i = 0; i < record.starCount && i < 100; ++i) {
            Sprite* star = picture("6002");
            if (!star) break;
            star->setAnchorPoint(Point(0, 0.5f));
            star->setPosition(x, 190);
            panel->addChild(star);
            x += star->getContentSize().width;
        }
        if (LabelTTF* big = label(CCLocalizedString("GOT_STARS_OF_BATTLE"), "STLiti", 46, kGold)) {
            big->setPosition(win.width / 2, win.height / 2);
            panel->addChild(big);
            const float left = win.width / 2 - big->getContentSize().width / 2;
            const float y = win.height / 2 - 40;
            // Shared by both runs of stars and the text between them, so each part begins where
            // the last one ended. A star count of 3 with a multiplier of 2 reads as three stars,
            // "*2 = " and six stars.
            float sx = left;
            auto stars = [&](int n) {
                // The limit holds for each run by itself, so a large product is cut at 100 stars
                // too.
                for (int i = 0; i < n && i < 100; ++i) {
                    Sprite* s = picture("6002");
                    if (!s) return;
                    s->setAnchorPoint(Point(0, 0.5f));
                    s->setPosition(sx, y);
                    panel->addChild(s);
                    sx += s->getContentSize().width;
                }
            };
            stars(record.starCount);
            if (LabelTTF* times = label(strFormat("*%d = ", record.starMultiplier), "Arial", 16, kGold)) {
                times->setAnchorPoint(Point(0, 0.5f));
                times->setPosition(sx, y);
                panel->addChild(times);
                sx += times->getContentSize().width;
            }
            stars(record.starMultiplier * record.starCount);
        }
        // The bonus and reward rows keep their own heights, so one missing because its value is 0
        // doesn't move the other.
        if (record.bonusAddition != 0)
            row(80, 86, {{CCLocalizedString("MORE_BATTLE"), kPale},
                         {strFormat("%d", record.bonusAddition), kRed},
                         {CCLocalizedString("ADDITION_OF_BATTLE"), kPale}});
        if (record.rewardCount != 0)
            row(80, 60, {{CCLocalizedString("MORE_BATTLE"), kPale},
                         {strFormat("%d", record.rewardCount), kRed},
                         {CCLocalizedString("REWARD_OF_BATTLE"), kPale}});
        return;
    }
    if (LabelTTF* cheer = label(CCLocalizedString("CHEER_UP"), "STLiti", 46, ccColor3B{222, 222, 222})) {
        cheer->setPosition(win.width / 2, win.height / 2);
        // Added before the text itself, so that with equal depth the outline is drawn beneath it.
        if (RenderTexture* outline = createStroke(cheer, 1, kPale)) panel->addChild(outline);
        panel->addChild(cheer);
    }
    row(80, 86, {{CCLocalizedString("CAN_BATTLE_ELSE"), kPale},
                 {strFormat("%d", record.battlesLeft), kGreen},
                 {CCLocalizedString("FIELD"), kPale}});
    row(80, 60, {{CCLocalizedString("CURRENT_RANK"), kPale}, {strFormat("%d", record.currentRank), kGreen}});
}

void BattleOverLayer::loadButtons() {
    const Size win = winSize();
    const int type = battleType();
    // The buttons sit at half the bar's height, or at 20 when the bar's picture is missing.
    float yb = 20;
    if (NineSliceSprite* bar = band("j3302", win.width)) {
        const float h = bar->getContentSize().height;
        bar->setPosition(win.width / 2, h / 2);
        addChild(bar, 4);
        yb = h / 2;
    }
    auto button = [this, yb](ObjectSelector handler, const char* normal, const char* pressed, const char* key, float x,
                             int tag) {
        CCButton* b = getButton(this, handler, FIT_STR(normal, "png").c_str(), FIT_STR(pressed, "png").c_str(),
                                CCLocalizedString(key), nullptr, nullptr, -128, "STLiti", 16, true);
        if (!b) return;
        b->setPosition(x, yb);
        addChild(b, 5, tag);
    };
    // One place on the left serves two purposes. A defeat offers to get stronger, a victory in one
    // of the listed battle types offers to share the report, and after any other victory it stays
    // empty.
    if (defeat_)
        button(sel(&BattleOverLayer::upFightCallBack), "20311", "20312", "UP_FIGHT", 80, kTagUpFight);
    else if (type == 1 || type == 4 || type == 5 || type == 6 || type == 9)
        button(sel(&BattleOverLayer::allSerCallBack), "20301", "20302", "BATTLE_REPORT_SHOW", 80, kTagShare);
    button(sel(&BattleOverLayer::playbackCallBack), "20301", "20302", "BUTTON_AGAIN", win.width / 2, kTagAgain);
    // Added last and tagged with the mark that setBattleOverType tests for.
    button(sel(&BattleOverLayer::gotoCallBack), "20301", "20302", "BUTTON_GOON", win.width - 80, kTagContinue);
}

// Decides what comes up before the buttons can be used. With items won, the chest comes first and
// the question waits for triggerTouch; with none, the question is asked at once; in a replay
// neither appears.
void BattleOverLayer::loadDropLayer(int itemCount) {
    const int type = battleType();
    if (!m_isPlayback) {
        if (itemCount < 1) {
            loadAddFriend();
        } else {
            // Only the first item goes into the chest, however many were won. The lists are tested
            // again because itemCount was taken earlier by the caller.
            const GotItemInfo* first = nullptr;
            if (type == 2) {
                const auto& items = TeamBattleData::instance()->gainedItems;
                if (!items.empty()) first = &items.front();
            } else {
                const auto& items = BattleData::instance()->gainedItems;
                if (!items.empty()) first = &items.front();
            }
            SurpriseLayer* chest =
                first ? SurpriseLayer::createWithItemSurprise(first->itemId, first->text, first->count,
                                                              static_cast<int16_t>(type == 7 ? 2 : 1))
                      : nullptr;
            if (chest) {
                // Holds every button until the chest calls triggerTouch. It is set only when a
                // chest really exists, or nothing would ever release the buttons.
                buttonsEnabled_ = false;
                chest->setTarget(this);
                chest->setSelector(sel(&BattleOverLayer::triggerTouch));
            } else {
                // Without a chest the buttons stay usable and the question follows.
                loadAddFriend();
            }
        }
    }
    // Stands outside the replay test, so a battle of type 6 shows its message after a replay as
    // well.
    if (type == 6) window_parts::toast(screenRecord().message);
}

void BattleOverLayer::triggerTouch(Object*) {
    // If loadAddFriend now raises its question, buttonsBlocked stays true through addFriendAlert_,
    // so there is no moment in which the player can leave between the two.
    buttonsEnabled_ = true;
    loadAddFriend();
}

void BattleOverLayer::loadAddFriend() {
    // The question belongs to battle type 1 outside a replay, and one already open isn't asked
    // twice.
    if (m_isPlayback || addFriendAlert_ || battleType() != 1) return;
    const BattleData* record = BattleData::instance();
    if (record->campaignValue < 1) return;
    // Looks for the first survivor on side 1 who belongs to another player and asks about that
    // owner alone; further helpers are not offered.
    for (const GenarlInfo& g : record->side1.generals) {
        if (g.hp <= 0 || g.ownerId == record->side1.userId) continue;
        CCAlertLayer* alert = CCAlertLayer::create();
        if (!alert) return;
        alert->setDelegate(this);
        alert->loadAlertLayer(strFormatChecked(CCLocalizedString("ASK_ADD_FRIEND"), g.name), "BUTTON_SURE",
                              "BUTTON_CANCEL", nullptr, false);
        // The tag carries the owner's id to pressSure, which has no other record of whom the
        // question was about.
        alert->setTag(g.ownerId);
        // This reference is given back in pressSure, pressCancel or the destructor, whichever
        // comes first.
        alert->retain();
        addFriendAlert_ = alert;
        return;
    }
}

void BattleOverLayer::pressSure(CCAlertLayer* alert) {
    if (!alert || alert != addFriendAlert_) return;
    // Read before the release, which may destroy the alert. Clearing the member also frees the
    // buttons, as buttonsBlocked looks at it.
    const int32_t friendId = alert->getTag();
    addFriendAlert_ = nullptr;
    alert->release();
    gate_.send([friendId] { GameAction::Instance()->Action2003(5, friendId); });
}

void BattleOverLayer::pressCancel(CCAlertLayer* alert) {
    if (!alert || alert != addFriendAlert_) return;
    addFriendAlert_ = nullptr;
    alert->release();
}

void BattleOverLayer::gotoCallBack(Object*) {
    StaticData* statics = StaticData::instance();
    statics->stageId = 0;
    if (buttonsBlocked()) return;
    // Changing the layer can drop the last reference to this one while the method is still
    // running.
    RetainGuard<BattleOverLayer> keep(this);
    m_isPlayback = false;
    if (statics->plotIndex <= 0)
        SoundController::Instance()->playBgSound("city.mp3", true);
    else
        SoundController::Instance()->stopBgSound();
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    short guideId = 0;
    if (guide->checkGuideIndex(140, 6))
        guideId = 140;
    else if (guide->checkGuideIndex(210, 6))
        guideId = 210;
    if (guideId) {
        // Guides 140 and 210 at step 6 don't leave at once. The guide is marked as ended and
        // reported, and cmdHandle changes the layer when the answer to 1071 comes in.
        guide->setCurIsEnd(true);
        GameAction::Instance()->Action1071(1, guideId);
        return;
    }
    // Asked before the layer changes, since entering the new one may move the guide to another
    // step.
    const bool firstGuideFought = guide->checkGuideIndex(kFirstGuide, kFirstGuideFought);
    SceneControl::instance()->changeLayer(2);
    // Back from the first guide's fight: its last step waits for a touch
    // anywhere, which ends the guide.
    if (firstGuideFought) NewbieGuideLayer::instance()->setGuideIndex(nullptr);
}

void BattleOverLayer::playbackCallBack(Object*) {
    if (buttonsBlocked()) return;
    RetainGuard<BattleOverLayer> keep(this);
    // Set before the delegate is told, as BattleScene takes this layer down and restarts the fight
    // inside that call. The guard keeps the object alive until the method returns.
    m_isPlayback = true;
    if (delegate_) delegate_->notifyBattleOverLayer(this);
}

void BattleOverLayer::allSerCallBack(Object*) {
    if (buttonsBlocked()) return;
    // Sends the report and leaves the screen as it is; the answer comes back as a message in
    // cmdHandle.
    sendAction2008(20);
}

void BattleOverLayer::upFightCallBack(Object*) {
    if (buttonsBlocked()) return;
    // The window is opened last, once layer 4 is in place. m_isPlayback isn't touched here, as
    // BattleScene::init clears it for the next battle.
    RetainGuard<BattleOverLayer> keep(this);
    TabModelLayer::freeInstance();
    SceneControl::instance()->changeLayer(4);
    SoundController::Instance()->playBgSound("city.mp3", true);
    MainCityScene::openModelByModelId(30);
}

void BattleOverLayer::sendAction2008(int channel) {
    const BattleData* record = BattleData::instance();
    // The lambda refers to the locals of this method, so it has to be run before send returns.
    gate_.send([&] {
        GameAction::Instance()->Action2008(static_cast<int16_t>(channel), 0, 0, record->reportText.c_str(),
                                           record->battleGuid.c_str());
    });
}

void BattleOverLayer::cmdHandle(ByteArray* msg) {
    const ReplyGate::Heard heard = gate_.hear(msg);
    // The gate sorts out messages that don't concern this layer before their command is looked at.
    if (!heard) return;
    switch (msg->cmd) {
        case 2008:
        case 2003: {
            // The answers to its own add-friend and share.
            if (heard != ReplyGate::kOwnAnswer) break;
            // Another part of the game may use the same two commands, so only an answer to this
            // layer's own request is shown.
            window_parts::toast(readResult(msg).message);
            break;
        }
        case 1071: {
            NewbieGuideLayer* guide = NewbieGuideLayer::instance();
            // Second half of gotoCallBack's guide path. The layer changes only if the guide was
            // marked as ended and now stands at the start of guide 220, 150 or 190; otherwise the
            // result screen stays.
            if (!guide->getCurIsEnd()) break;
            if (guide->checkGuideIndex(220, 0) || guide->checkGuideIndex(150, 0) || guide->checkGuideIndex(190, 0)) {
                RetainGuard<BattleOverLayer> keep(this);
                TabModelLayer::freeInstance();
                SceneControl::instance()->changeLayer(2);
            }
            break;
        }
        default:
            break;
    }
}
