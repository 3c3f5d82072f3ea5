// VIP, activity and achievement tables.
#include "game/data/ActiveWeekData.h"
#include "game/data/CCRmsActionHelper.h"
#include "game/data/RecordReader.h"
#include "game/data/RmsAchieveData.h"
#include "game/data/RmsSigninActivityData.h"
#include "game/data/RmsVipDescData.h"
#include "game/data/RmsVipReturnData.h"

using records::ignoreShort;
using records::readList;

namespace {

// The item entries of the VIP levels and of the props list.
struct ReadPropEntry {
    // Shared by two lists of doAction7062, so a change here alters how both are read. Note the
    // order: int2 is read before int1.
    void operator()(ByteArray& b, RmsPropInfo& p) const {
        p.propId = b.read_short();
        p.int2 = b.read_int();
        p.int1 = b.read_int();
        p.byte1 = b.read_uchar();
    }
};

}  // namespace

// Reads a fixed sequence of three parts: the level descriptions and the props, then a lone text,
// then the month cards, the mall and a closing int. The lone values have no marker of their own;
// they are found just by where the previous list ended, so these statements must keep their order.
void CCRmsActionHelper::doAction7062(ByteArray* body) {
    RmsVipDescData* data = RmsVipDescData::forceInstance();
    if (!body) return;
    readList(*body, data->descs, [](ByteArray& b, RmsVipDescInfo& d) {
        d.vipLevel = b.read_short();
        d.text1 = b.read_wstring();
        d.int1 = b.read_int();
        d.int2 = b.read_int();
        d.int3 = b.read_int();
        // Gifts are nested in the level record and use the same entry layout as the props list
        // below.
        readList(b, d.gifts, ReadPropEntry{});
    });
    readList(*body, data->props, ReadPropEntry{});
    data->text1 = body->read_wstring();
    readList(*body, data->monthCards, [](ByteArray& b, RmsMonthCardInfo& c) {
        c.cardId = b.read_int();
        c.text1 = b.read_wstring();
        c.price = b.read_int();
        c.int2 = b.read_int();
        c.text2 = b.read_wstring();
    });
    readList(*body, data->mall, [](ByteArray& b, RmsVipMallInfo& m) {
        m.shopId = b.read_int();
        m.text1 = b.read_wstring();
        m.byte1 = b.read_uchar();
        m.int1 = b.read_int();
        m.int2 = b.read_int();
        m.text2 = b.read_wstring();
        m.price = b.read_int();
        m.text3 = b.read_wstring();
        m.rechargeType = b.read_uchar();
        // Passes over an unkept short so that byte3 is read from its own place.
        ignoreShort(b);
        m.byte3 = b.read_byte();
    });
    data->int1 = body->read_int();
}

// Each return record ends with its own item list. The inner reader takes the same leading fields,
// a short and three texts, but into a different type.
void CCRmsActionHelper::doAction7206(ByteArray* body) {
    RmsVipReturnData* data = RmsVipReturnData::forceInstance();
    if (!body) return;
    readList(*body, data->returns, [](ByteArray& b, RmsVipReturnInfo& r) {
        r.short1 = b.read_short();
        r.text1 = b.read_wstring();
        r.text2 = b.read_wstring();
        r.text3 = b.read_wstring();
        readList(b, r.items, [](ByteArray& i, RmsVRItemInfo& item) {
            item.short1 = i.read_short();
            item.text1 = i.read_wstring();
            item.text2 = i.read_wstring();
            item.text3 = i.read_wstring();
        });
    });
}

// Reads the sign-in days. The rewards close the day's record, so the inner list has to be consumed
// before the next day's int1; a reward is an item id followed by its count.
void CCRmsActionHelper::doAction7300(ByteArray* body) {
    RmsSigninActivityData* data = RmsSigninActivityData::forceInstance();
    if (!body) return;
    readList(*body, data->days, [](ByteArray& b, RmsSigninActivityInfo& d) {
        d.int1 = b.read_int();
        d.curDay = b.read_short();
        d.activeType = b.read_uchar();
        readList(b, d.rewards, [](ByteArray& r, GotItemInfo& item) {
            item.itemId = r.read_int();
            item.count = r.read_int();
        });
    });
}

// Works in two steps: the whole grade list is read first, then the type 1 grades are picked out of
// it.
void CCRmsActionHelper::doAction7214(ByteArray* body) {
    ActiveWeekData* data = ActiveWeekData::forceInstance();
    if (!body) return;
    readList(*body, data->grades, [](ByteArray& b, RmsActiveWeekModelInfo& g) {
        g.text1 = b.read_wstring();
        g.type = b.read_int();
        g.minRank = b.read_int();
        g.maxRank = b.read_int();
        g.int4 = b.read_int();
        g.text2 = b.read_wstring();
    });
    // Appends copies in list order, so grades of types 1, 2, 1 add the first and the third. A
    // later edit of grades doesn't reach the copies.
    for (const RmsActiveWeekModelInfo& grade : data->grades)
        if (grade.type == 1) data->type1Grades.push_back(grade);
}

// Reads achievements two levels deep: a type, then its details. The details stay inside their
// type, so finding one by achieveId means going through the types.
void CCRmsActionHelper::doAction7073(ByteArray* body) {
    RmsAchieveData* data = RmsAchieveData::forceInstance();
    if (!body) return;
    readList(*body, data->types, [](ByteArray& b, RmsAchieveTypeInfo& t) {
        t.achieveType = b.read_short();
        readList(b, t.details, [](ByteArray& d, RmsAchieveDetailInfo& detail) {
            detail.achieveId = d.read_int();
            detail.text1 = d.read_wstring();
            detail.text2 = d.read_wstring();
            detail.text3 = d.read_wstring();
            detail.int1 = d.read_int();
            detail.int2 = d.read_int();
            detail.int3 = d.read_int();
        });
    });
}
