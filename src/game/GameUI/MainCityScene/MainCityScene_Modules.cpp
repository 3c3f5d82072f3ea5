// Module navigation: every feature opens through its module id.
#include "engine/base/Geometry.h"
#include "game/GameUI/ActivitiesModel/ActivitiesModel.h"
#include "game/GameUI/ArenaModel/ArenaModel.h"
#include "game/GameUI/BossModel/BossModel.h"
#include "game/GameUI/ChatModel/ChatModel.h"
#include "game/GameUI/CollectLayer/CollectLayer.h"
#include "game/GameUI/EliteModel/EliteModel.h"
#include "game/GameUI/EmailModel/EmailModel.h"
#include "game/GameUI/EquipModel/EquipModel.h"
#include "game/GameUI/ForceListModel/ForceListModel.h"
#include "game/GameUI/FortuneModel/FortuneModel.h"
#include "game/GameUI/FriendModel/FriendModel.h"
#include "game/GameUI/GoOrdealModel/GoOrdealModel.h"
#include "game/GameUI/HeroModel/HeroModel.h"
#include "game/GameUI/HeroesMapModel/HeroesMapModel.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/MethodModel/MethodModel.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/PlayerSwordLayer/PlayerSwordLayer.h"
#include "game/GameUI/PotModel/PotModel.h"
#include "game/GameUI/RankListModel/RankListModel.h"
#include "game/GameUI/RechargeModel/RechargeModel.h"
#include "game/GameUI/RecruitModel/RecruitModel.h"
#include "game/GameUI/ScienceModel/ScienceModel.h"
#include "game/GameUI/ShopModel/ShopModel.h"
#include "game/GameUI/SignInActivityLayer/SignInActivityLayer.h"
#include "game/GameUI/SpiritModel/SpiritModel.h"
#include "game/GameUI/SuccubusModel/SuccubusModel.h"
#include "game/GameUI/SurpriseLayer/SurpriseLayer.h"
#include "game/GameUI/SystemModel/SystemModel.h"
#include "game/GameUI/TaskModel/TaskModel.h"
#include "game/GameUI/TeamForceLayer/TeamForceLayer.h"
#include "game/GameUI/UnrealChampionshipModel/UnrealChampionshipModel.h"
#include "game/data/SignInData.h"

namespace {

using Maker = TabModelLayer* (*)();

// A window, created with one reference (the window stack's) and built.
template <class W>
TabModelLayer* window() {
    // Instantiating this for a window class gives a function whose address fits the make column of
    // the route table, so nothing is built until a route is actually chosen. The caller gets a
    // borrowed pointer: the one reference made here is the stack's.
    W* w = new W();
    w->init();
    return w;
}

// What openModelByModelId gives back for a route. The window is created and set to its tab in both
// cases; Null only withholds the pointer from the caller.
enum class Answer { Window, Null };

// One row covers an inclusive run of ids that share a window and lie on consecutive tabs. The row
// {8, 11, FriendModel, 0} sends id 8 to tab 0 and id 10 to tab 0 + (10 - 8) = 2, so a run may only
// be widened while the window's tabs follow the same order.
struct Route {
    unsigned first, last;  // module ids
    Maker make;
    int tab;  // tab of the first id; the next ids take the next tabs
    // Becomes the x of the point handed to setTabIndex; the y is 0 for every route.
    float offsetX;
    Answer answer;
};

constexpr float kNoOffset = 0;

// Module id to window and tab.
const Route kRoutes[] = {
    {1, 1, window<ShopModel>, 0, kNoOffset, Answer::Window},
    {4, 4, window<RecruitModel>, 0, 70, Answer::Window},
    {7, 7, window<EquipModel>, 0, kNoOffset, Answer::Window},
    {8, 11, window<FriendModel>, 0, kNoOffset, Answer::Window},
    {12, 13, window<HeroModel>, 0, kNoOffset, Answer::Null},
    {15, 15, window<HeroModel>, 4, kNoOffset, Answer::Null},
    {16, 16, window<HeroModel>, 2, kNoOffset, Answer::Null},
    {18, 18, window<GoOrdealModel>, 0, 10, Answer::Window},
    {19, 19, window<ArenaModel>, 0, kNoOffset, Answer::Window},
    {20, 20, window<ActivitiesModel>, 0, kNoOffset, Answer::Window},
    {21, 21, window<ScienceModel>, 0, kNoOffset, Answer::Window},
    {23, 23, window<EliteModel>, 0, kNoOffset, Answer::Window},
    {25, 25, window<TeamForceLayer>, 0, kNoOffset, Answer::Window},
    {26, 26, window<RankListModel>, 0, kNoOffset, Answer::Window},
    {27, 28, window<HeroesMapModel>, 0, kNoOffset, Answer::Window},
    {29, 29, window<TaskModel>, 0, kNoOffset, Answer::Window},
    {31, 31, window<TaskModel>, 1, kNoOffset, Answer::Window},
    {32, 32, window<EquipModel>, 1, kNoOffset, Answer::Window},
    {33, 33, window<MethodModel>, 1, kNoOffset, Answer::Window},
    {40, 41, window<UnrealChampionshipModel>, 0, kNoOffset, Answer::Window},
    {43, 45, window<SpiritModel>, 0, kNoOffset, Answer::Window},
    {46, 46, window<HeroModel>, 3, kNoOffset, Answer::Null},
    {51, 51, window<ChatModel>, 0, kNoOffset, Answer::Window},
    {53, 53, window<FriendModel>, 2, kNoOffset, Answer::Window},
    {55, 55, window<GoOrdealModel>, 0, 10, Answer::Window},
    {56, 56, window<SuccubusModel>, 0, 70, Answer::Window},
    {58, 58, window<EquipModel>, 0, kNoOffset, Answer::Window},
    {60, 60, window<TaskModel>, 0, kNoOffset, Answer::Window},
    {62, 62, window<SystemModel>, 0, kNoOffset, Answer::Window},
    {64, 64, window<BossModel>, 0, 10, Answer::Window},
    {65, 65, window<ActivitiesModel>, 0, kNoOffset, Answer::Window},
    {67, 67, window<RechargeModel>, 0, kNoOffset, Answer::Window},
    {68, 68, window<MethodModel>, 0, kNoOffset, Answer::Window},
    {90, 93, window<RechargeModel>, 0, kNoOffset, Answer::Window},
    {95, 95, window<CollectLayer>, 0, 70, Answer::Window},
    {107, 107, window<EmailModel>, 1, kNoOffset, Answer::Window},
    {108, 108, window<EmailModel>, 0, kNoOffset, Answer::Window},
};

// These ids have their own cases in openModelByModelId and no row in the table. A row added for
// one of them would never be reached, because the switch runs first.
constexpr unsigned kHeroesForGuide = 57;
constexpr unsigned kCampaign = 54;
constexpr unsigned kCampaignAtOnce = 17;
constexpr unsigned kMallGems = 2;
constexpr unsigned kStorageItems = 5;
constexpr unsigned kStorageHeroes = 6;
constexpr unsigned kStorageGuided = 59;

}  // namespace

// Ids with special handling leave through the switch; the rest are looked up in kRoutes. A null
// answer doesn't mean that nothing opened: id 12 opens a hero window and still answers null, while
// id 3 matches neither part and opens nothing.
TabModelLayer* MainCityScene::openModelByModelId(unsigned moduleId) {
    switch (moduleId) {
        case 30:
            PlayerSwordLayer::create();
            return nullptr;
        case kMallGems: {
            // The gem exchange where it stands among the shown tabs.
            auto* mall = static_cast<ShopModel*>(window<ShopModel>());
            // The window has to be built before its tab can be chosen, since visibleTabOf is asked
            // of this very instance. The downcast holds because window<ShopModel> has just made
            // the object.
            mall->setTabIndex(mall->visibleTabOf(ShopModel::kTabGems), engine::Point(), 0, false);
            return mall;
        }
        // The surprise id is read from the shared sign-in data at the moment of opening, so that
        // data must be filled before this module is entered.
        case 63:
            SurpriseLayer::createWithSignInSurprise(SignInData::instance()->surpriseId, 3);
            return nullptr;
        case 66:
            FortuneModel::create();
            return nullptr;
        case 69:
            SignInActivityLayer::create();
            return nullptr;
        // Both campaign ids build the same window without calling setTabIndex. This one hands the
        // window back, kCampaign below keeps it from the caller.
        case kCampaignAtOnce: {
            // The chapter loaded last, or the current one once it comes.
            auto* w = static_cast<ForceListModel*>(window<ForceListModel>());
            w->openCurrent();
            return w;
        }
        case kCampaign: {
            // The chapter window lays itself out from the chapter's reply.
            auto* w = static_cast<ForceListModel*>(window<ForceListModel>());
            w->setCurForceId(0);
            return nullptr;
        }
        // Storage: every tab of the full window; the heroes tab by its table
        // index, wherever hidden tabs put it.
        case kStorageItems:
            return PotModel::openStorage(PotModel::kTabItems);
        case kStorageHeroes:
            return PotModel::openStorage(PotModel::kTabHeroes);
        // Opens the same tab as kStorageItems but answers null, so a caller can't tell from the
        // result that the storage was opened.
        case kStorageGuided:
            PotModel::openStorage(PotModel::kTabItems);
            return nullptr;
        case kHeroesForGuide: {
            TabModelLayer* w = window<HeroModel>();
            // The guide state picks the tab at the moment of opening: tab 2 when the check holds,
            // else tab 0. These are the hero tabs that ids 16 and 12 reach through the table.
            w->setTabIndex(NewbieGuideLayer::instance()->checkGuideIndex(170, 1) ? 2 : 0, engine::Point(), 0,
                           false);
            return nullptr;
        }
        default:
            break;
    }
    // The first row that holds the id wins. The rows don't overlap at present, so their order has
    // no effect; an overlapping row would make it matter.
    for (const Route& r : kRoutes) {
        if (moduleId < r.first || moduleId > r.last) continue;
        TabModelLayer* w = r.make();
        // The range test above guarantees moduleId >= r.first, so the unsigned subtraction can't
        // wrap. Id 45 in the row 43 to 45 gives 0 + 2 = tab 2; a single-id row such as 53 adds 0
        // and lands on its own tab, 2.
        w->setTabIndex(r.tab + static_cast<int>(moduleId - r.first), engine::Point(r.offsetX, 0), 0, false);
        return r.answer == Answer::Window ? w : nullptr;
    }
    return nullptr;
}
