// Campaign, companion and challenge tables.
#include "game/data/CCRmsActionHelper.h"
#include "game/data/CastraData.h"
#include "game/data/RecordReader.h"
#include "game/data/RmsBloodyBattleData.h"
#include "game/data/RmsBossData.h"
#include "game/data/RmsEmbattleData.h"
#include "game/data/RmsForceData.h"
#include "game/data/RmsGoOrdealData.h"
#include "game/data/RmsGoOrdealQuestionData.h"
#include "game/data/RmsHeroesMapData.h"
#include "game/data/RmsSwordData.h"

using records::ignoreShort;
using records::readList;

namespace {

// Reads one stage, nested inside a force of table 7012. The body carries no field names, so the
// order and width of these calls are the format itself: swapping two reads or dropping one shifts
// the fields that follow.
void readStage(ByteArray& b, RmsBuduiInfo& s) {
    s.buduiId = b.read_short();
    s.name = b.read_wstring();
    s.byte1 = b.read_uchar();
    s.short1 = b.read_short();
    s.text2 = b.read_wstring();
    s.short2 = b.read_short();
    s.picture = b.read_wstring();
    s.short3 = b.read_short();
    s.short4 = b.read_short();
    s.text4 = b.read_wstring();
    s.int1 = b.read_int();
    s.int2 = b.read_int();
    s.byte2 = b.read_uchar();
    s.byte3 = b.read_uchar();
    s.byte4 = b.read_uchar();
    s.byte5 = b.read_uchar();
    s.text5 = b.read_wstring();
    // An inner list is consumed where it stands in the record; once it returns, the read position
    // is back on the stage's own fields, starting with short5.
    readList(b, s.disableLimitIds, [](ByteArray& d, RmsDisableLimitIdInfo& i) { i.id = d.read_short(); });
    s.short5 = b.read_short();
    readList(b, s.totalDrops, [](ByteArray& d, RmsTotalDropInfo& i) {
        i.itemId = d.read_int();
        i.text = d.read_wstring();
    });
    s.byte6 = b.read_uchar();
    s.background = b.read_wstring();
    // These entries carry only a buduiId, the same key a stage has, so stages refer to each other
    // by id and are not nested.
    readList(b, s.containBudui, [](ByteArray& d, RmsContainBuduiInfo& i) { i.buduiId = d.read_short(); });
    s.short6 = b.read_short();
    // The body has a short here that no field keeps. It still has to be consumed, or short7 would
    // take its value.
    ignoreShort(b);
    s.short7 = b.read_short();
}

// Serves both the castra type and its per-level records in doAction7067, which are passed as
// CastraTexts. A change to the six reads therefore changes the expected layout at both levels.
void readCastraTexts(ByteArray& b, CastraTexts& t) {
    t.text1 = b.read_wstring();
    t.text2 = b.read_wstring();
    t.text3 = b.read_wstring();
    t.text4 = b.read_wstring();
    t.text5 = b.read_wstring();
    t.text6 = b.read_wstring();
}

// Named reader so that both preForces lists of a force are parsed by the same code.
struct ReadPreForce {
    void operator()(ByteArray& b, RmsPreForceInfo& p) const { p.forceId = b.read_short(); }
};

}  // namespace

// Builds the campaign as a tree: forces, each with rewards, two lists of force ids and its stages.
// The inner readers advance the same buffer as the outer one, so the fields after the stages can
// be read only when the last stage is complete.
void CCRmsActionHelper::doAction7012(ByteArray* body) {
    RmsForceData* data = RmsForceData::forceInstance();
    if (!body) return;
    readList(*body, data->forces, [](ByteArray& b, RmsForceInfo& f) {
        f.forceId = b.read_short();
        f.linkIds = b.read_wstring();
        f.name = b.read_wstring();
        f.text3 = b.read_wstring();
        f.text4 = b.read_wstring();
        f.short1 = b.read_short();
        f.text5 = b.read_wstring();
        readList(b, f.rewards, [](ByteArray& r, RmsRewardInfo& reward) {
            reward.rewardType = r.read_short();
            reward.int1 = r.read_int();
            // Dropped value between int1 and short2; skipping this call would put it into short2.
            ignoreShort(r);
            reward.short2 = r.read_short();
        });
        // Both lists have the same shape and follow each other directly, so nothing but the order
        // of these two calls tells preForces1 from preForces2.
        readList(b, f.preForces1, ReadPreForce{});
        readList(b, f.preForces2, ReadPreForce{});
        readList(b, f.stages, [](ByteArray& s, RmsBuduiInfo& stage) { readStage(s, stage); });
        f.short2 = b.read_short();
        ignoreShort(b);
        f.text6 = b.read_wstring();
    });
}

void CCRmsActionHelper::doAction7023(ByteArray* body) {
    RmsEmbattleData* data = RmsEmbattleData::forceInstance();
    if (!body) return;
    readList(*body, data->entries, [](ByteArray& b, RmsEmbattleInfo& e) {
        e.id = b.read_short();
        e.text1 = b.read_wstring();
        e.text2 = b.read_wstring();
        e.text3 = b.read_wstring();
    });
    // Mirrors the vector's size; code that changes entries afterwards has to update count as well.
    data->count = static_cast<int16_t>(data->entries.size());
}

// Reads two lists in sequence: castra types with their texts per level, then a separate list of
// numbers per level. The second begins where the first ends, so it cannot be parsed without
// reading the types first.
void CCRmsActionHelper::doAction7067(ByteArray* body) {
    CastraData* data = CastraData::forceInstance();
    if (!body) return;
    readList(*body, data->types, [](ByteArray& b, CastraTypeInfo& t) {
        t.castraType = b.read_short();
        readCastraTexts(b, t);
        readList(b, t.levels, [](ByteArray& l, CastraTypeToLvInfo& lv) {
            // Each text set names its own level, so its index in the list need not equal that
            // level.
            lv.level = l.read_short();
            readCastraTexts(l, lv);
        });
    });
    readList(*body, data->levels, [](ByteArray& b, CastratoLvInfo& l) {
        l.level = b.read_short();
        l.short2 = b.read_short();
        l.int1 = b.read_int();
    });
}

// Fills floors, each with an army list followed by an addition list. Both inner records are four
// shorts and an int, 12 bytes, so exchanging the two lists would still parse cleanly and silently
// store army numbers as additions.
void CCRmsActionHelper::doAction7072(ByteArray* body) {
    RmsBloodyBattleData* data = RmsBloodyBattleData::forceInstance();
    if (!body) return;
    readList(*body, data->floors, [](ByteArray& b, RmsBloodyBattleInfo& f) {
        f.floorId = b.read_short();
        readList(b, f.armies, [](ByteArray& a, RmsBloodyArmyInfo& army) {
            army.bloodyId = a.read_short();
            army.short2 = a.read_short();
            army.short3 = a.read_short();
            army.short4 = a.read_short();
            army.int1 = a.read_int();
        });
        readList(b, f.additions, [](ByteArray& a, RmsBloodyAdditionInfo& bonus) {
            bonus.bonusId = a.read_short();
            bonus.short2 = a.read_short();
            bonus.short3 = a.read_short();
            bonus.short4 = a.read_short();
            bonus.int1 = a.read_int();
        });
    });
}

// Fills maps, each with its grids. Map and grid ids are int32 here, unlike the int16 ids of forces
// and stages in table 7012; reading one as a short would leave two bytes behind for the next
// field.
void CCRmsActionHelper::doAction7215(ByteArray* body) {
    RmsGoOrdealData* data = RmsGoOrdealData::forceInstance();
    if (!body) return;
    readList(*body, data->maps, [](ByteArray& b, RmsGoOrdealMapInfo& m) {
        m.mapTypeId = b.read_int();
        m.text1 = b.read_wstring();
        m.text2 = b.read_wstring();
        m.int1 = b.read_int();
        m.text3 = b.read_wstring();
        m.text4 = b.read_wstring();
        readList(b, m.grids, [](ByteArray& g, RmsGoOrdealInfo& grid) {
            grid.gridId = g.read_int();
            grid.int2 = g.read_int();
            grid.int3 = g.read_int();
            grid.text5 = g.read_wstring();
            grid.byte1 = g.read_byte();
        });
    });
}

void CCRmsActionHelper::doAction7211(ByteArray* body) {
    RmsGoOrdealQuestionData* data = RmsGoOrdealQuestionData::forceInstance();
    if (!body) return;
    readList(*body, data->questions, [](ByteArray& b, RmsGoOrdealQuestionInfo& q) {
        q.questionId = b.read_int();
        q.text1 = b.read_wstring();
        readList(b, q.answers, [](ByteArray& a, RmsGoOrdealAnswerInfo& answer) {
            answer.answerId = a.read_short();
            answer.text1 = a.read_wstring();
            answer.byte1 = a.read_byte();
        });
    });
    // One text for the whole table, placed after the last question, so it has to be read after the
    // list and outside its reader.
    data->text = body->read_wstring();
}

void CCRmsActionHelper::doAction7205(ByteArray* body) {
    RmsBossData* data = RmsBossData::forceInstance();
    if (!body) return;
    readList(*body, data->bosses, [](ByteArray& b, RmsBossInfo& boss) {
        boss.bossId = b.read_short();
        boss.text1 = b.read_wstring();
        boss.text2 = b.read_wstring();
        boss.short1 = b.read_short();
        // A boss with no entries here still gets its own record, only with an empty restrictions
        // list.
        readList(b, boss.restrictions, [](ByteArray& r, BossRestrictionInfo& restriction) {
            restriction.int1 = r.read_int();
            restriction.text1 = r.read_wstring();
        });
    });
}

void CCRmsActionHelper::doAction7069(ByteArray* body) {
    RmsSwordData* data = RmsSwordData::forceInstance();
    if (!body) return;
    readList(*body, data->grades, [](ByteArray& b, RmsSwordInfo& g) {
        // One byte on the wire, so a scoreType ranges from 0 to 255.
        g.scoreType = b.read_uchar();
        g.text1 = b.read_wstring();
        g.text2 = b.read_wstring();
        g.byte1 = b.read_byte();
    });
}

// Reads three levels: types, their maps, and in each map a list of plain numbers and a list of
// effects. A map's text3 stands behind both inner lists, so it is read last and not beside text1
// and text2.
void CCRmsActionHelper::doAction7068(ByteArray* body) {
    RmsHeroesMapData* data = RmsHeroesMapData::forceInstance();
    if (!body) return;
    readList(*body, data->types, [](ByteArray& b, RmsHeroesTypeMapInfo& t) {
        t.typeId = b.read_short();
        readList(b, t.maps, [](ByteArray& m, RmsHeroesMapInfo& map) {
            map.mapId = m.read_int();
            map.text1 = m.read_wstring();
            map.text2 = m.read_wstring();
            // The elements are bare int32_t values without a record around them; the reader
            // receives the element by reference and assigns it.
            readList(m, map.values, [](ByteArray& v, int32_t& value) { value = v.read_int(); });
            readList(m, map.effects, [](ByteArray& e, RmsMapEffectInfo& effect) {
                effect.effectId = e.read_short();
                effect.short2 = e.read_short();
                effect.text1 = e.read_wstring();
                effect.text2 = e.read_wstring();
                effect.short3 = e.read_short();
            });
            map.text3 = m.read_wstring();
        });
    });
}
