// The devserver's world read through the game's own readers: the login road,
// the version list and every table it serves, over loopback.
#include <gtest/gtest.h>

#include <functional>
#include <httplib.h>
#include <map>
#include <memory>

#include "framework/CCZipHelper.h"
#include "game/data/ActiveWeekData.h"
#include "game/data/CCRmsActionHelper.h"
#include "game/data/CLocalMsgData.h"
#include "game/data/CardData.h"
#include "game/data/CastraData.h"
#include "game/data/ColorData.h"
#include "game/data/EquipData.h"
#include "game/data/EquipTypeData.h"
#include "game/data/LoginData.h"
#include "game/data/RMSAction7013.h"
#include "game/data/RMSAction7028.h"
#include "game/data/RMSAction7029.h"
#include "game/data/RankTypeData.h"
#include "game/data/RecruitData.h"
#include "game/data/RmsAchieveData.h"
#include "game/data/RmsActivationData.h"
#include "game/data/RmsAdvancedData.h"
#include "game/data/RmsBloodyBattleData.h"
#include "game/data/RmsBossData.h"
#include "game/data/RmsBuildListData.h"
#include "game/data/RmsBuildTypeData.h"
#include "game/data/RmsDesData.h"
#include "game/data/RmsEmbattleData.h"
#include "game/data/RmsForceData.h"
#include "game/data/RmsFosterModelData.h"
#include "game/data/RmsGameHelpData.h"
#include "game/data/RmsGemData.h"
#include "game/data/RmsGoOrdealData.h"
#include "game/data/RmsGoOrdealQuestionData.h"
#include "game/data/RmsHelpData.h"
#include "game/data/RmsHeroMatchData.h"
#include "game/data/RmsHeroesMapData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/RmsMartialData.h"
#include "game/data/RmsNTAttackData.h"
#include "game/data/RmsNTGeneralData.h"
#include "game/data/RmsNTInfoData.h"
#include "game/data/RmsNovGuideData.h"
#include "game/data/RmsPropData.h"
#include "game/data/RmsScreenModelData.h"
#include "game/data/RmsScreenTipsData.h"
#include "game/data/RmsServiceMessageData.h"
#include "game/data/RmsShopMessageData.h"
#include "game/data/RmsSignInItemData.h"
#include "game/data/RmsSigninActivityData.h"
#include "game/data/RmsSkillData.h"
#include "game/data/RmsSwordData.h"
#include "game/data/RmsTabData.h"
#include "game/data/RmsTrainModelData.h"
#include "game/data/RmsUpdateData.h"
#include "game/data/RmsVipDescData.h"
#include "game/data/RmsVipReturnData.h"
#include "game/data/RoleData.h"
#include "game/data/ScienceData.h"
#include "game/data/ServiceData.h"
#include "game/data/VipLevelData.h"
#include "game/protocol/AppDatarecive.h"
#include "game/protocol/LoginReplies.h"
#include "net/ByteArray.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/VipRefresh.h"
#include "tools/devserver/World.h"

using nlohmann::json;

namespace {

// Serves the devserver's world on a loopback port, reads its replies with the game's own readers
// and compares what they stored with the world's JSON records. get() fetches a reply, checks the
// id in its header and hands on the body; logIn() chains three such replies; checks() holds the
// comparisons by table id. The login tests follow accounts and role sessions, and the last test
// takes the tables along the client's chain. The readers leave their results in singletons, so an
// expectation has to come before the next read of the same kind.
class DevServerWorld : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(world_.load(devserver::World::defaultFolder(), &error)) << error;
        // Installed before the start, so no request can arrive before the world's routes exist.
        world_.install(server_);
        ASSERT_GT(server_.start(0), 0);
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_.port());
    }
    // GoogleTest calls this after a failed SetUp too, so stop() must also cope with a server that
    // never started.
    void TearDown() override { server_.stop(); }

    // The body of the data reply to a request, after its 4-byte header.
    std::unique_ptr<ByteArray> get(const std::string& target, int expectedId) {
        auto res = client_->Get(target);
        // EXPECT instead of ASSERT, because a fatal assertion returns without a value and would
        // not compile here. The null returned below tells the caller, with the failure already
        // recorded.
        EXPECT_TRUE(res) << target;
        if (!res) return nullptr;
        const std::string& reply = res->body;
        EXPECT_GE(reply.size(), 4u) << target;
        if (reply.size() < 4) return nullptr;
        // The id comes low byte first: 0x5B 0x1B gives 91 + 27 * 256 = 7003. The casts to uint8_t
        // keep a byte above 0x7F from being sign-extended and spoiling the other half.
        int16_t id = static_cast<int16_t>(static_cast<uint8_t>(reply[0]) | (static_cast<uint8_t>(reply[1]) << 8));
        EXPECT_EQ(id, expectedId) << target;
        // Sized for the whole reply, four bytes more than the body copied into it.
        auto body = std::make_unique<ByteArray>(static_cast<unsigned>(reply.size()));
        body->copy(reply.data() + 4, static_cast<int>(reply.size() - 4));
        // The header is not copied, so the id travels beside the body in cmd.
        body->cmd = id;
        return body;
    }

    // The login road up to the role login; answers the session id.
    std::string logIn(const std::string& account, int roleId) {
        // The three requests depend on their order: the reader of 20004 has to store the role
        // session in RoleData before the 20005 request is put together from it.
        auto servers = get("/main?ActionID=21005", 21005);
        LoginReplies::doAction21005(servers.get());
        auto roles = get("/login?ActionID=20004&Pid=" + account + "&Pwd=x&Udid=device", 20004);
        LoginReplies::doAction20004(roles.get());
        auto login = get("/login?ActionID=20005&Pid=" + account + "&RoleId=" + std::to_string(roleId) +
                             "&RoleSession=" + RoleData::instance()->roleSession,
                         20005);
        // A missing session id and an empty one both come out as an empty string here; the test of
        // the stale session looks at the optional itself.
        return LoginReplies::doAction20005(login.get()).sessionId.value_or("");
    }

    devserver::World world_;
    devserver::DevServer server_;
    std::unique_ptr<httplib::Client> client_;
};

using Check = std::function<void(const json&)>;

// Runs a check on the records of one list. A list that is missing or empty is a failure, since a
// loop over nothing would pass without having compared anything. A fatal failure here leaves this
// helper, not its caller, so the next list of the table is still tried.
template <class F>
void each(const json& table, const char* list, F check) {
    ASSERT_TRUE(table.contains(list)) << list;
    ASSERT_FALSE(table[list].empty()) << list;
    for (const json& r : table[list]) check(r);
}

// A missing key reads as 0, and as an empty string in text(), so a record may leave out a field
// whose reply value is that default. A key holding another type throws.
int num(const json& r, const char* key) { return r.value(key, 0); }
std::string text(const json& r, const char* key) { return r.value(key, std::string()); }

// Per table: the world's records are found through the holders' look-ups.
const std::map<int, Check>& checks() {
    // Built once, on the first call. The lambdas capture nothing and ask the singletons when they
    // run, so a table must have been read before its check is called.
    static const std::map<int, Check> table = {
        {7006, [](const json& t) {
             each(t, "types", [](const json& r) {
                 auto* info = RmsBuildTypeData::instance()->getRmsBuildTypeInfoById(num(r, "typeId"));
                 // Protects the lines below from a null pointer. It leaves this lambda alone, so
                 // the loop goes on with the next record.
                 ASSERT_NE(info, nullptr);
                 EXPECT_EQ(info->name, text(r, "name"));
                 // Compares the number of links, not their contents.
                 EXPECT_EQ(info->links.size(), r["links"].size());
             });
             // The second list of the same reply, which the reader keeps in a holder of its own.
             each(t, "buildings", [](const json& r) {
                 auto* info = RmsBuildListData::instance()->getRmsBuildListInfoById(num(r, "buildId"));
                 ASSERT_NE(info, nullptr);
                 EXPECT_EQ(info->slot, num(r, "slot"));
             });
         }},
        {7007, [](const json& t) {
             each(t, "models", [](const json& r) {
                 auto* info = RmsScreenModelData::instance()->getRmsScreenModelInfoById(num(r, "id"));
                 ASSERT_NE(info, nullptr);
                 EXPECT_EQ(info->unlockText, text(r, "unlockText"));
                 EXPECT_EQ(info->moduleId, num(r, "moduleId"));
             });
         }},
        {7008, [](const json& t) {
             each(t, "titles", [](const json& r) {
                 auto* info = RmsDesData::instance()->getRmsDesInfoById(num(r, "desId"));
                 ASSERT_NE(info, nullptr);
                 EXPECT_EQ(info->text1, text(r, "text1"));
             });
         }},
        {7009, [](const json& t) {
             each(t, "items", [](const json& r) {
                 auto* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(num(r, "id"));
                 ASSERT_NE(item, nullptr);
                 EXPECT_EQ(item->name, text(r, "name"));
                 EXPECT_EQ(item->price, num(r, "price"));
                 EXPECT_EQ(item->linkedId, num(r, "linkedId"));
             });
             // Gifts share the holder with the items above but have their own look-up, by gift id.
             each(t, "gifts", [](const json& r) {
                 auto* gift = RmsMarketItemData::instance()->getRmsGiftInfoByGiftId(num(r, "giftId"));
                 ASSERT_NE(gift, nullptr);
                 EXPECT_EQ(gift->contents.size(), r["contents"].size());
             });
         }},
        {7010, [](const json& t) {
             // The types are compared by number alone; the pieces below are looked up one by one.
             EXPECT_EQ(EquipTypeData::instance()->types.size(), t["types"].size());
             each(t, "equips", [](const json& r) {
                 auto* piece = EquipData::instance()->getEquipInfoFoShopId(num(r, "id"));
                 ASSERT_NE(piece, nullptr);
                 // With two texts of the piece compared, a reader that mixed them up would show.
                 EXPECT_EQ(piece->text1, text(r, "text1"));
                 EXPECT_EQ(piece->text4, text(r, "text4"));
             });
         }},
        {7011, [](const json& t) {
             each(t, "sciences", [](const json& r) {
                 auto* info = ScienceData::instance()->getScienceInfoByKjId(num(r, "kjId"));
                 ASSERT_NE(info, nullptr);
                 EXPECT_EQ(info->text1, text(r, "text1"));
             });
         }},
        {7012, [](const json& t) {
             each(t, "forces", [](const json& r) {
                 auto* force = RmsForceData::instance()->getRmsForceInfoById(num(r, "forceId"));
                 ASSERT_NE(force, nullptr);
                 EXPECT_EQ(force->name, text(r, "name"));
                 // Stages are looked up within their own force, so a stage filed under another
                 // force is not found.
                 for (const json& s : r["stages"]) {
                     auto* stage = force->getRmsBuduiInfoById(num(s, "buduiId"));
                     ASSERT_NE(stage, nullptr);
                     EXPECT_EQ(stage->background, text(s, "background"));
                 }
                 // A chapter's link text names the chapters of its group, itself
                 // among them; the elite floors' link text is 0.
                 if (force->linkIds == "0") return;
                 // The look-up may answer another chapter of the group, so the link texts are
                 // compared instead of the pointers.
                 const RmsForceInfo* group = RmsForceData::instance()->getRmsForceInfoByLinkId(force->forceId);
                 ASSERT_NE(group, nullptr);
                 EXPECT_EQ(group->linkIds, force->linkIds);
             });
         }},
        {7013, [](const json& t) {
             each(t, "generals", [](const json& r) {
                 auto* g = RMSAction7013::instance()->getRmsGenarlInfoById(num(r, "generalId"));
                 ASSERT_NE(g, nullptr);
                 EXPECT_EQ(g->name, text(r, "name"));
                 EXPECT_EQ(g->spiritValue, num(r, "spiritValue"));
             });
         }},
        {7014, [](const json& t) {
             // One reply fills four holders. The two lists are compared by length, the two single
             // texts by content.
             EXPECT_EQ(RmsHelpData::instance()->entries.size(), t["help"].size());
             EXPECT_EQ(RmsScreenTipsData::instance()->tips.size(), t["tips"].size());
             EXPECT_EQ(RmsActivationData::instance()->text, text(t, "activation"));
             EXPECT_EQ(RmsServiceMessageData::instance()->text, text(t, "service"));
         }},
        {7015, [](const json& t) {
             each(t, "colors", [](const json& r) {
                 auto* c = ColorData::instance()->getRmsColorInfoById(num(r, "id"));
                 ASSERT_NE(c, nullptr);
                 EXPECT_EQ(c->rgb, num(r, "rgb"));
             });
         }},
        {7017, [](const json& t) {
             EXPECT_EQ(RmsTabData::instance()->tabs.size(), t["tabs"].size());
             each(t, "props4", [](const json& r) {
                 ASSERT_NE(RmsPropData::instance()->getRmsPropInfoById(num(r, "propId")), nullptr);
             });
         }},
        {7023, [](const json& t) {
             each(t, "entries", [](const json& r) {
                 // The result is used with a dot, so there is no pointer to test; an entry that
                 // was not read right has to show in its text.
                 EXPECT_EQ(RmsEmbattleData::instance()->getRmsEmbattleInfoById(num(r, "id")).text1, text(r, "text1"));
             });
         }},
        {7026, [](const json& t) {
             // Three lists in three holders, compared by length. A list that ran short or long
             // while reading would show here.
             EXPECT_EQ(RmsNTGeneralData::instance()->generals.size(), t["generals"].size());
             EXPECT_EQ(RmsNTAttackData::instance()->values.size(), t["attacks"].size());
             EXPECT_EQ(RmsNTInfoData::instance()->texts.size(), t["infos"].size());
         }},
        {7027, [](const json& t) {
             each(t, "modes", [](const json& r) {
                 EXPECT_EQ(RmsTrainModelData::instance()->getRmsTrainModelInfoById(num(r, "modeId")).text1,
                           text(r, "text1"));
             });
         }},
        {7028, [](const json& t) {
             each(t, "soldiers", [](const json& r) {
                 auto* s = RMSAction7028::instance()->getRmsSoldierInfoById(num(r, "soldierId"));
                 ASSERT_NE(s, nullptr);
                 EXPECT_EQ(s->text10, text(r, "text10"));
             });
         }},
        {7029, [](const json& t) {
             each(t, "methods", [](const json& r) {
                 auto* m = RMSAction7029::instance()->getRmsMethodInfoById(num(r, "methodId"));
                 ASSERT_NE(m, nullptr);
                 EXPECT_EQ(m->name, text(r, "name"));
                 EXPECT_EQ(m->quality, num(r, "quality"));
             });
         }},
        {7034, [](const json& t) {
             EXPECT_EQ(RmsFosterModelData::instance()->modes.size(), t["modes"].size());
             // The last mode is compared because a reader out of step goes wrong by the end of a
             // list. back() needs at least one mode on both sides.
             EXPECT_EQ(RmsFosterModelData::instance()->modes.back().text1, text(t["modes"].back(), "text1"));
         }},
        {7048, [](const json& t) {
             each(t, "guides", [](const json& r) {
                 auto* g = RmsNovGuideData::instance()->getRmsRmsNovGuideInfoById(num(r, "guideId"));
                 ASSERT_NE(g, nullptr);
                 EXPECT_EQ(g->texts.size(), r["texts"].size());
             });
         }},
        {7062, [](const json& t) {
             EXPECT_EQ(RmsVipDescData::instance()->descs.size(), t["descs"].size());
             each(t, "monthCards", [](const json& r) {
                 auto* card = RmsVipDescData::instance()->getRmsMonthCardInfo(num(r, "cardId"));
                 ASSERT_NE(card, nullptr);
                 EXPECT_EQ(card->price, num(r, "price"));
             });
             each(t, "mall", [](const json& r) {
                 // Shop id and recharge type form the key together; the shop id alone does not
                 // select an entry.
                 auto* m = RmsVipDescData::instance()->getVipMallInfoByShopIdAndRechargeType(num(r, "shopId"),
                                                                                              num(r, "rechargeType"));
                 ASSERT_NE(m, nullptr);
                 EXPECT_EQ(m->price, num(r, "price"));
             });
             // This number stands beside the lists at the top of the table, not in one of their
             // records.
             EXPECT_EQ(RmsVipDescData::instance()->int1, num(t, "int1"));
         }},
        {7065, [](const json& t) {
             each(t, "kinds", [](const json& r) {
                 ASSERT_NE(RankTypeData::instance()->getRankTypeInfoByRankingType(num(r, "rankingType")), nullptr);
             });
         }},
        {7066, [](const json& t) {
             each(t, "gems", [](const json& r) {
                 // Gems are found by shop id, the key that the records themselves carry.
                 auto* gem = RmsGemData::instance()->getGemInfoByShopid(num(r, "shopId"));
                 ASSERT_NE(gem, nullptr);
                 EXPECT_EQ(gem->name, text(r, "name"));
                 // The world's gems are items of the catalogue, with a quality colour.
                 EXPECT_NE(gem->marketItem(), nullptr);
                 EXPECT_NE(gem->color(), nullptr);
             });
         }},
        {7067, [](const json& t) {
             each(t, "types", [](const json& r) {
                 auto* type = CastraData::instance()->getCastraTypeInfoByType(num(r, "castraType"));
                 ASSERT_NE(type, nullptr);
                 // The level look-up takes the type found above, so the null check has to come
                 // first. These levels belong to one type, while the list below is looked up
                 // without a type.
                 for (const json& lv : r["levels"])
                     EXPECT_NE(CastraData::instance()->getCastraTypeInfoToLvInfo(type, num(lv, "level")), nullptr);
             });
             each(t, "levels", [](const json& r) {
                 EXPECT_NE(CastraData::instance()->getCastraLvInfoToLv(num(r, "level")), nullptr);
             });
         }},
        {7068, [](const json& t) {
             each(t, "types", [](const json& r) {
                 // A map is asked for by its own id and by the id of the type it is listed under.
                 for (const json& m : r["maps"])
                     EXPECT_NE(RmsHeroesMapData::instance()->getRmsHeroesMapInfoById(num(m, "mapId"), num(r, "typeId")),
                               nullptr);
             });
         }},
        {7069, [](const json& t) {
             each(t, "grades", [](const json& r) {
                 EXPECT_NE(RmsSwordData::instance()->getInfoByFightingScoreType(num(r, "scoreType")), nullptr);
             });
         }},
        {7070, [](const json& t) {
             each(t, "heroes", [](const json& r) {
                 auto* hero = RmsHeroMatchData::instance()->getHeroMatchInfoByGeneralId(num(r, "generalId"));
                 ASSERT_NE(hero, nullptr);
                 EXPECT_EQ(hero->matches.size(), r["matches"].size());
             });
         }},
        {7071, [](const json& t) {
             each(t, "levels", [](const json& r) {
                 // The record gives an int, which the look-up gets as 16 bits; a level above 32767
                 // would not survive the cast.
                 auto* lv = RmsMartialData::instance()->getRmsMartialInfoByLevel(static_cast<int16_t>(num(r, "level")));
                 ASSERT_NE(lv, nullptr);
                 EXPECT_EQ(lv->fightHeroCount, num(r, "fightHeroCount"));
                 EXPECT_EQ(lv->unlockText, text(r, "unlockText"));
             });
         }},
        {7072, [](const json& t) {
             each(t, "floors", [](const json& r) {
                 EXPECT_NE(RmsBloodyBattleData::instance()->getRmsBloodyBattleInfoByFloorID(num(r, "floorId")), nullptr);
             });
         }},
        {7073, [](const json& t) {
             each(t, "types", [](const json& r) {
                 for (const json& d : r["details"]) {
                     // The key has two parts from two depths of the record: the type from the
                     // outer entry, the achievement id from the detail.
                     auto* a = RmsAchieveData::instance()->getRmsAchieveByTypeAndId(num(r, "achieveType"),
                                                                                   num(d, "achieveId"));
                     ASSERT_NE(a, nullptr);
                     EXPECT_EQ(a->text1, text(d, "text1"));
                 }
             });
         }},
        {7201, [](const json& t) {
             each(t, "cards", [](const json& r) {
                 auto* card = CardData::instance()->getCardInfo(num(r, "cardId"));
                 ASSERT_NE(card, nullptr);
                 EXPECT_EQ(card->int1, num(r, "int1"));
             });
         }},
        {7202, [](const json& t) {
             EXPECT_EQ(RecruitData::instance()->modes.size(), t["modes"].size());
             // Goes one level deeper than the count, into the items of the last mode. Both sides
             // need at least one mode for back().
             EXPECT_EQ(RecruitData::instance()->modes.back().items.size(), t["modes"].back()["items"].size());
         }},
        {7203, [](const json& t) { EXPECT_EQ(RmsShopMessageData::instance()->messages.size(), t["messages"].size()); }},
        {7204, [](const json& t) {
             each(t, "items", [](const json& r) {
                 auto* item = RmsSignInItemData::instance()->getRmsSignInItemInfo(num(r, "id"));
                 ASSERT_NE(item, nullptr);
                 EXPECT_EQ(item->count, num(r, "count"));
             });
         }},
        {7205, [](const json& t) {
             each(t, "bosses", [](const json& r) {
                 EXPECT_NE(RmsBossData::instance()->getRmsBossInfoById(num(r, "bossId")), nullptr);
             });
         }},
        {7206, [](const json& t) { EXPECT_EQ(RmsVipReturnData::instance()->returns.size(), t["returns"].size()); }},
        {7207, [](const json& t) {
             each(t, "skills", [](const json& r) {
                 // A skill is found by id and level together, so two levels of one skill count as
                 // two records.
                 auto* s = RmsSkillData::instance()->getRmsSkillInfoByIdAndLv(num(r, "skillId"), num(r, "level"));
                 ASSERT_NE(s, nullptr);
                 EXPECT_EQ(s->text1, text(r, "text1"));
             });
         }},
        {7208, [](const json& t) {
             each(t, "pages", [](const json& r) {
                 // The record holds its module ids as one text, and atoi reads the leading number:
                 // "12,13" would give 12, an empty text 0. One module is enough to find the page.
                 int firstModule = std::atoi(text(r, "moduleIds").c_str());
                 auto* page = RmsGameHelpData::instance()->getRmsGameHelpInfoById(firstModule);
                 ASSERT_NE(page, nullptr);
                 EXPECT_EQ(page->title, text(r, "title"));
             });
         }},
        {7211, [](const json& t) {
             each(t, "questions", [](const json& r) {
                 auto* q = RmsGoOrdealQuestionData::instance()->getOrdealQuestionInfoByQuestionID(num(r, "questionId"));
                 ASSERT_NE(q, nullptr);
                 // The answers are counted, not compared.
                 EXPECT_EQ(q->answers.size(), r["answers"].size());
             });
             EXPECT_EQ(RmsGoOrdealQuestionData::instance()->text, text(t, "text"));
         }},
        {7213, [](const json& t) {
             each(t, "rows", [](const json& r) {
                 // Kind and quality pick the row together.
                 auto* row = RmsAdvancedData::instance()->getRmsAdvancedInfoBy(num(r, "kind"), num(r, "quality"));
                 ASSERT_NE(row, nullptr);
                 EXPECT_EQ(row->weight, num(r, "weight"));
             });
         }},
        {7214, [](const json& t) {
             each(t, "grades", [](const json& r) {
                 // A grade is probed at its own maxRank. The check asks that something is found
                 // there, not which grade it is.
                 EXPECT_NE(ActiveWeekData::instance()->getRmsActiveWeekModelByRanking(num(r, "maxRank"), num(r, "type")),
                           nullptr);
             });
         }},
        {7215, [](const json& t) {
             each(t, "maps", [](const json& r) {
                 // The map has to be found first, since its grids are looked up through it.
                 auto* map = RmsGoOrdealData::instance()->getOrdealMapInfoByMapTypeID(num(r, "mapTypeId"));
                 ASSERT_NE(map, nullptr);
                 for (const json& g : r["grids"]) EXPECT_NE(map->getOrdealInfoByGridID(num(g, "gridId")), nullptr);
             });
         }},
        {7300, [](const json& t) {
             each(t, "days", [](const json& r) {
                 // Day and activity type form the key, so the same day may appear under several
                 // types.
                 auto* day = RmsSigninActivityData::instance()->getRmsSigninActivityInfoByCurDayAndActiveType(
                     num(r, "curDay"), num(r, "activeType"));
                 ASSERT_NE(day, nullptr);
                 EXPECT_EQ(day->rewards.size(), r["rewards"].size());
             });
         }},
    };
    // The table is static, so the reference stays valid for the whole run.
    return table;
}

}  // namespace

TEST_F(DevServerWorld, LoginRoad) {
    std::string sid = logIn("10002", 503);
    const ServiceData* servers = ServiceData::instance();
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(servers->servers.size(), 6u);
    EXPECT_EQ(servers->servers[0].name, "Amber Vale");
    // Every server state and one outside them.
    std::vector<int> states;
    for (const ServiceInfo& s : servers->servers) states.push_back(s.state);
    // Comparing vectors checks the order of the servers along with their states.
    EXPECT_EQ(states, (std::vector<int>{3, 2, 1, 4, 0, 7}));
    // The port is chosen when the server starts, so the world has to fill it into the address
    // while answering.
    EXPECT_EQ(servers->servers[0].url, "http://127.0.0.1:" + std::to_string(server_.port()) + "/login?");
    EXPECT_EQ(RoleData::instance()->result, 1);
    ASSERT_EQ(RoleData::instance()->roles.size(), 2u);
    ASSERT_NE(RoleData::instance()->getRoleInfoById(2), nullptr);
    // The look-up's argument is not the role id: 2 gives role 503, and 2 is also the zone the
    // login reports below.
    EXPECT_EQ(RoleData::instance()->getRoleInfoById(2)->roleId, 503);

    EXPECT_FALSE(sid.empty());
    const LoginData* login = LoginData::instance();
    EXPECT_EQ(login->loginResult, 1);
    EXPECT_EQ(login->hasRole, 1);
    EXPECT_EQ(login->zoneId, 2);
    EXPECT_EQ(login->gameUrl, "http://127.0.0.1:" + std::to_string(server_.port()) + "/game?");

    // A new player has no role; the role login still opens a session.
    EXPECT_FALSE(logIn("20077", 0).empty());
    // The two roles of the login before must be gone, not merely joined by none.
    EXPECT_TRUE(RoleData::instance()->roles.empty());
    // Asks instance() again instead of using the pointer taken before the second login.
    EXPECT_EQ(LoginData::instance()->hasRole, 0);
}

TEST_F(DevServerWorld, RoleLoginWithAStaleSessionFails) {
    // The role reply comes first so that the account has a session. The login then fails because
    // its session differs, not because none was given out.
    auto roles = get("/login?ActionID=20004&Pid=10001", 20004);
    LoginReplies::doAction20004(roles.get());
    auto login = get("/login?ActionID=20005&Pid=10001&RoleId=501&RoleSession=not-the-one", 20005);
    RoleLoginSession session = LoginReplies::doAction20005(login.get());
    EXPECT_EQ(LoginData::instance()->loginResult, 0);
    // The optional holds an empty string and is not unset: the reply carried the field, with
    // nothing in it.
    EXPECT_EQ(session.sessionId, std::optional<std::string>(""));
}

TEST_F(DevServerWorld, RefusedAccountsQuickLoginAndRegistration) {
    // A refused account gets result 0 from both role replies.
    LoginReplies::doAction20004(get("/login?ActionID=20004&Pid=10666", 20004).get());
    EXPECT_EQ(RoleData::instance()->result, 0);
    // The body belongs to a temporary that lives until the end of the statement, long enough for
    // the reader to use the bare pointer.
    LoginReplies::doAction20007(get("/login?ActionID=20007&Pid=10666", 20007).get());
    EXPECT_EQ(RoleData::instance()->result, 0);
    // A role login the world gave no role session for fails, for a new
    // player too until its role reply; then it needs no session, having no role.
    for (const char* pid : {"10003", "40404"}) {
        LoginReplies::doAction20005(
            get(std::string("/login?ActionID=20005&RoleId=0&RoleSession=&Pid=") + pid, 20005).get());
        // 10003 is an account with a role, used again below, and 40404 is a new one; before their
        // role reply both get the same refusal.
        EXPECT_EQ(LoginData::instance()->loginResult, 0) << pid;
    }
    // The role reply is what makes the difference: the login of 40404 refused in the loop is sent
    // again below and now succeeds with an empty session.
    LoginReplies::doAction20004(get("/login?ActionID=20004&Pid=40404", 20004).get());
    EXPECT_TRUE(RoleData::instance()->roles.empty());
    LoginReplies::doAction20005(get("/login?ActionID=20005&Pid=40404&RoleId=0&RoleSession=", 20005).get());
    EXPECT_EQ(LoginData::instance()->loginResult, 1);
    EXPECT_EQ(LoginData::instance()->hasRole, 0);

    // The quick login lists the roles as the full one does and leads to the role login.
    LoginReplies::doAction20007(get("/login?ActionID=20007&Pid=10003&Udid=dev", 20007).get());
    const RoleData* roles = RoleData::instance();
    // Fatal, as the first role is read next.
    ASSERT_EQ(roles->result, 1);
    ASSERT_EQ(roles->roles.size(), 1u);
    EXPECT_EQ(roles->roles[0].zoneId, 2);
    // The role session comes from the quick login's reply, which proves it as good for the role
    // login as one from 20004.
    LoginReplies::doAction20005(get("/login?ActionID=20005&Pid=10003&RoleId=504&RoleSession=" + roles->roleSession,
                                    20005)
                                    .get());
    EXPECT_EQ(LoginData::instance()->loginResult, 1);
    EXPECT_EQ(LoginData::instance()->zoneId, 2);

    // A new name is offered, registered once, and then taken like every known account.
    LoginReplies::doAction1001(get("/login?ActionID=1001", 1001).get());
    // A copy, because the second offer below overwrites the name in the singleton.
    const std::string name = LoginData::instance()->newAccountName;
    EXPECT_FALSE(name.empty());
    // Offering a name does not register it yet.
    EXPECT_FALSE(world_.accounts().known(name));
    // The order matters: the first registration of the name succeeds with 1, and the second finds
    // it taken and gets 0. The last row tries an account the world had from the start.
    for (const auto& [pid, result] : std::vector<std::pair<std::string, int>>{{name, 1}, {name, 0}, {"10001", 0}}) {
        auto reply = get("/login?ActionID=1002&Pid=" + pid + "&Pwd=x", 1002);
        ASSERT_NE(reply, nullptr);
        // No reader is used here; the result is the first byte of the body.
        EXPECT_EQ(reply->read_uchar(), result) << pid;
    }
    EXPECT_TRUE(world_.accounts().known(name));
    LoginReplies::doAction1001(get("/login?ActionID=1001", 1001).get());
    // Once registered, a name must not be offered again.
    EXPECT_NE(LoginData::instance()->newAccountName, name);
}

TEST_F(DevServerWorld, VipRefreshReadsAsThePlayersLevel) {
    devserver::VipRefresh vip;
    std::string error;
    ASSERT_TRUE(vip.load(devserver::World::defaultFolder(), world_, &error)) << error;
    // The server is already running at this point, so the route has to be added before the request
    // below.
    vip.install(server_);
    auto reply = get("/game?ActionID=1102", 1102);
    AppDatarecive::doAction1102(reply.get());
    // length() counts the bytes still unread, so 0 means the reader took exactly what the world
    // sent.
    EXPECT_EQ(reply->length(), 0);
    const VipLevelData* vipData = VipLevelData::instance();
    EXPECT_EQ(vipData->vipLevel, 1);
    EXPECT_EQ(vipData->levelText, "") << "the top level's text only";
    // The level list is checked against the descriptions of table 7062, one level for each.
    EXPECT_EQ(vipData->levels.size(), world_.records(7062)["descs"].size());
}

TEST_F(DevServerWorld, EveryServedTableReadsBackAsTheWorldsRecords) {
    const std::string sid = logIn("10001", 501);
    RmsUpdateData::freeInstance();  // the list in memory before 7003 marks nothing zipped
    auto list = get("/game?ActionID=7003&Sid=" + sid, 7003);
    // The unzip step consults the version list in memory, and that list is what this reply brings.
    // The reader on the next line therefore has to run before the first table is fetched.
    CCZipHelper::instance()->checkFormatType(7003, list.get());
    CCRmsActionHelper::doAction7003(list.get());
    EXPECT_EQ(list->length(), 0);
    const RmsUpdateData* versions = RmsUpdateData::instance();
    ASSERT_EQ(versions->entries.size(), 41u);
    EXPECT_EQ(LoginData::instance()->passportId, "10001");
    EXPECT_EQ(CLocalMsgData::instance()->getLocalCount(), 2);

    int zipped = 0;
    // Follows the client's own chain of tables, so they are read in the order the game uses.
    for (int16_t id : CCRmsActionHelper::tableChain()) {
        // Adds the table id to a failure inside a shared check, which could not name it otherwise.
        SCOPED_TRACE(id);
        const RmsUpdateInfo* entry = versions->getRmsUpdateInfoByType(id);
        // A fatal failure directly in this loop ends the whole test, unlike one inside a check.
        ASSERT_NE(entry, nullptr);
        auto body = get("/game?ActionID=" + std::to_string(id) + "&Sid=" + sid, id);
        ASSERT_NE(body, nullptr);
        // Measured before the unzip step, which changes the body in place.
        const int sent = body->length();
        ASSERT_TRUE(CCZipHelper::instance()->checkFormatType(id, body.get()));
        if (entry->zipFlag == 1) {
            ++zipped;
            EXPECT_NE(body->length(), sent);  // inflated
        }
        // Has to come before the reader, which uses up the bytes. The length is passed along
        // because a table's body may contain zero bytes, where a plain C string would end.
        EXPECT_EQ(std::string(body->rd_ptr(), static_cast<size_t>(body->length())), world_.tableBody(id));
        ASSERT_TRUE(CCRmsActionHelper::doAction(id, body.get()));
        // A reader that missed a single 16-bit field would leave 2 here, even if the look-ups
        // still succeeded.
        EXPECT_EQ(body->length(), 0);
        // A table added to the chain without a check fails here with its id instead of throwing
        // from at() below.
        ASSERT_TRUE(checks().count(id));
        checks().at(id)(world_.records(id));
    }
    // Together with the next line this makes sure that the loop met both kinds, zipped and plain,
    // so neither path went untested. 41 is the number of entries in the version list.
    EXPECT_GT(zipped, 0);
    EXPECT_LT(zipped, 41);
}
