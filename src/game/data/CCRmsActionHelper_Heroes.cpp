// Hero, soldier, method and skill tables.
#include "game/data/CCRmsActionHelper.h"
#include "game/data/CardData.h"
#include "game/data/RMSAction7013.h"
#include "game/data/RMSAction7028.h"
#include "game/data/RMSAction7029.h"
#include "game/data/RecordReader.h"
#include "game/data/RecruitData.h"
#include "game/data/RmsAdvancedData.h"
#include "game/data/RmsFosterModelData.h"
#include "game/data/RmsHeroMatchData.h"
#include "game/data/RmsNTAttackData.h"
#include "game/data/RmsNTGeneralData.h"
#include "game/data/RmsNTInfoData.h"
#include "game/data/RmsSkillData.h"
#include "game/data/RmsTrainModelData.h"
#include "game/data/ScienceData.h"

using records::ignoreShort;
using records::readList;

// Fills GenarlInfo, the record type BattleStruct also uses for generals in a battle. This table
// sets only part of it: ownerId, for one, is not read here and keeps the value a new record starts
// with.
void CCRmsActionHelper::doAction7013(ByteArray* body) {
    RMSAction7013* data = RMSAction7013::forceInstance();
    if (!body) return;
    readList(*body, data->generals, [](ByteArray& b, GenarlInfo& g) {
        g.generalId = b.read_int();
        g.name = b.read_wstring();
        g.headImage = b.read_wstring();
        g.soldierId = b.read_short();
        g.methodId = b.read_short();
        g.kind = b.read_byte();
        g.text2 = b.read_wstring();
        g.quality = b.read_byte();
        // The stats do not arrive in numeric order: stat2 to stat4 come here and stat1 only after
        // bodyImage. Sorting these lines by name would mix up the values without any error.
        g.stat2 = b.read_short();
        g.stat3 = b.read_short();
        g.stat4 = b.read_short();
        g.byte1 = b.read_byte();
        g.byte2 = b.read_byte();
        g.byte3 = b.read_byte();
        g.bodyImage = b.read_wstring();
        g.stat1 = b.read_short();
        // Unused short in front of power. If it were not consumed, power would be built from these
        // two bytes and only half of its own.
        ignoreShort(b);
        g.power = b.read_int();
        // A second unused short, this time between the two ints; it keeps spiritValue aligned in
        // the same way.
        ignoreShort(b);
        g.spiritValue = b.read_int();
    });
}

// Reads the soldier table, one record per soldierId, an id that the generals of table 7013 carry
// too. The record mixes texts, shorts and single bytes, so new fields can be added only where the
// body really holds them.
void CCRmsActionHelper::doAction7028(ByteArray* body) {
    RMSAction7028* data = RMSAction7028::forceInstance();
    if (!body) return;
    readList(*body, data->soldiers, [](ByteArray& b, SoldierInfo& s) {
        s.soldierId = b.read_short();
        s.text1 = b.read_wstring();
        s.text2 = b.read_wstring();
        s.roleType = b.read_short();
        s.short2 = b.read_short();
        // Third text of the record, which is why the numbered texts go from text2 to text4.
        s.picture = b.read_wstring();
        s.text4 = b.read_wstring();
        s.text5 = b.read_wstring();
        s.short3 = b.read_short();
        s.text6 = b.read_wstring();
        s.short4 = b.read_short();
        s.text7 = b.read_wstring();
        s.short5 = b.read_short();
        s.byte1 = b.read_byte();
        s.text8 = b.read_wstring();
        s.text9 = b.read_wstring();
        s.byte2 = b.read_byte();
        // Dropped short between byte2 and text10; left unread, its bytes would be taken as the
        // start of the text.
        ignoreShort(b);
        s.text10 = b.read_wstring();
    });
}

// Reads the method table, one record per methodId, an id that the generals of table 7013 carry
// too. The field numbers count per type, so byte4 may well stand in front of text10; follow the
// sequence of calls, not the numbers, when changing this.
void CCRmsActionHelper::doAction7029(ByteArray* body) {
    RMSAction7029* data = RMSAction7029::forceInstance();
    if (!body) return;
    readList(*body, data->methods, [](ByteArray& b, MethodInfo& m) {
        m.methodId = b.read_short();
        m.name = b.read_wstring();
        m.text2 = b.read_wstring();
        m.text3 = b.read_wstring();
        m.text4 = b.read_wstring();
        m.byte1 = b.read_byte();
        m.byte2 = b.read_byte();
        m.short1 = b.read_short();
        m.short2 = b.read_short();
        m.text5 = b.read_wstring();
        m.short3 = b.read_short();
        m.text6 = b.read_wstring();
        m.short4 = b.read_short();
        m.text7 = b.read_wstring();
        m.iconId = b.read_short();
        m.byte3 = b.read_byte();
        m.text8 = b.read_wstring();
        m.text9 = b.read_wstring();
        m.byte4 = b.read_byte();
        m.text10 = b.read_wstring();
        m.text11 = b.read_wstring();
        m.text12 = b.read_wstring();
        // First of two shorts in this record that are consumed and not kept; int1 starts right
        // behind it.
        ignoreShort(b);
        m.int1 = b.read_int();
        m.kind = b.read_byte();
        m.text13 = b.read_wstring();
        // Two bytes here, while a general's quality in table 7013 is a single byte, so the two
        // reads are not interchangeable.
        m.quality = b.read_short();
        // Second unkept short, directly after quality. Taking it for quality, or leaving it out,
        // would also spoil text14.
        ignoreShort(b);
        m.text14 = b.read_wstring();
    });
}

void CCRmsActionHelper::doAction7207(ByteArray* body) {
    RmsSkillData* data = RmsSkillData::forceInstance();
    if (!body) return;
    readList(*body, data->skills, [](ByteArray& b, RmsSkillInfo& s) {
        s.skillId = b.read_int();
        // Stored beside skillId, and nothing here rejects rows that share a skillId, so a lookup
        // that needs one exact row should compare both.
        s.level = b.read_short();
        s.text1 = b.read_wstring();
        s.text2 = b.read_wstring();
        s.int1 = b.read_int();
        s.int2 = b.read_int();
        s.int3 = b.read_int();
        s.int4 = b.read_int();
    });
}

// Reads rows of fixed size: two bytes, five ints and a closing byte, 1 + 1 + 20 + 1 = 23 bytes of
// fields. With no text in the row, a wrong width here yields plausible but false numbers instead
// of garbled words.
void CCRmsActionHelper::doAction7213(ByteArray* body) {
    RmsAdvancedData* data = RmsAdvancedData::forceInstance();
    if (!body) return;
    readList(*body, data->rows, [](ByteArray& b, RmsAdvancedInfo& r) {
        r.kind = b.read_uchar();
        r.quality = b.read_uchar();
        r.weight = b.read_int();
        r.int2 = b.read_int();
        r.int3 = b.read_int();
        r.int4 = b.read_int();
        r.int5 = b.read_int();
        r.fixFlag = b.read_byte();
    });
}

// Fills heroes, each with its list of matches. The hero is identified by an int32 generalId, the
// same width as in table 7013, so the ids can be compared without conversion.
void CCRmsActionHelper::doAction7070(ByteArray* body) {
    RmsHeroMatchData* data = RmsHeroMatchData::forceInstance();
    if (!body) return;
    readList(*body, data->heroes, [](ByteArray& b, RmsHeroMatchInfo& h) {
        h.generalId = b.read_int();
        readList(b, h.matches, [](ByteArray& m, RmsMatchHeroInfo& match) {
            match.perfectId = m.read_int();
            match.text1 = m.read_wstring();
            match.text2 = m.read_wstring();
            // Unkept short between two texts; it has to go before text3 can be read from its true
            // start.
            ignoreShort(m);
            match.text3 = m.read_wstring();
        });
    });
}

// Fills the card list from flat records. Three shorts follow text1 and then an int, so short3 to
// int1 take 2 + 2 + 2 + 4 = 10 bytes between the two texts.
void CCRmsActionHelper::doAction7201(ByteArray* body) {
    CardData* data = CardData::forceInstance();
    if (!body) return;
    readList(*body, data->cards, [](ByteArray& b, CardInfo& c) {
        c.cardId = b.read_short();
        c.short2 = b.read_short();
        c.text1 = b.read_wstring();
        c.short3 = b.read_short();
        c.short4 = b.read_short();
        c.short5 = b.read_short();
        c.int1 = b.read_int();
        c.text2 = b.read_wstring();
    });
}

void CCRmsActionHelper::doAction7202(ByteArray* body) {
    RecruitData* data = RecruitData::forceInstance();
    if (!body) return;
    readList(*body, data->modes, [](ByteArray& b, RecruitInfo& r) {
        r.modeId = b.read_short();
        r.text1 = b.read_wstring();
        r.short2 = b.read_short();
        r.text2 = b.read_wstring();
        r.text3 = b.read_wstring();
        r.byte1 = b.read_byte();
        // The items close the mode's record, so a field added to the end of a mode belongs after
        // this call, not inside the item reader.
        readList(b, r.items, [](ByteArray& i, RecruitItemInfo& item) {
            item.itemType = i.read_uchar();
            item.text1 = i.read_wstring();
            item.int1 = i.read_int();
            item.int2 = i.read_int();
            item.text2 = i.read_wstring();
        });
    });
}

// Reads the training modes. Bytes and shorts are interleaved, so the width of each call matters as
// much as its place: reading byte1 as a short would also swallow half of short2.
void CCRmsActionHelper::doAction7027(ByteArray* body) {
    RmsTrainModelData* data = RmsTrainModelData::forceInstance();
    if (!body) return;
    readList(*body, data->modes, [](ByteArray& b, RmsTrainModelInfo& m) {
        m.modeId = b.read_short();
        m.text1 = b.read_wstring();
        m.text2 = b.read_wstring();
        m.byte1 = b.read_uchar();
        m.short2 = b.read_short();
        m.short3 = b.read_short();
        m.byte2 = b.read_uchar();
        m.int1 = b.read_int();
        m.byte3 = b.read_uchar();
        m.byte4 = b.read_uchar();
    });
    // Derived after the list is complete and narrowed to int16_t; it is a snapshot and does not
    // follow later changes to modes.
    data->count = static_cast<int16_t>(data->modes.size());
}

void CCRmsActionHelper::doAction7034(ByteArray* body) {
    RmsFosterModelData* data = RmsFosterModelData::forceInstance();
    if (!body) return;
    // A row of this table has no field of its own named as an id; the parser keeps the rows in a
    // vector and leaves telling them apart to the users.
    readList(*body, data->modes, [](ByteArray& b, RmsFosterModelInfo& m) {
        m.byte1 = b.read_uchar();
        m.byte2 = b.read_uchar();
        m.text1 = b.read_wstring();
        m.short1 = b.read_short();
        m.byte3 = b.read_uchar();
    });
    data->count = static_cast<int16_t>(data->modes.size());
}

void CCRmsActionHelper::doAction7011(ByteArray* body) {
    ScienceData* data = ScienceData::forceInstance();
    if (!body) return;
    readList(*body, data->sciences, [](ByteArray& b, ScienceInfo& s) {
        s.kjId = b.read_short();
        s.text1 = b.read_wstring();
        s.text2 = b.read_wstring();
    });
    // Set from the stored records, so a body that yields no sciences gives count 0.
    data->count = static_cast<int16_t>(data->sciences.size());
}

// Splits one body over three holders: generals, then attack values, then info texts. The lists
// follow each other without markers, so each must be read to its end before the next, and all
// three holders are renewed first so that none keeps rows from an earlier load.
void CCRmsActionHelper::doAction7026(ByteArray* body) {
    RmsNTGeneralData* generals = RmsNTGeneralData::forceInstance();
    RmsNTAttackData* attacks = RmsNTAttackData::forceInstance();
    RmsNTInfoData* infos = RmsNTInfoData::forceInstance();
    if (!body) return;
    readList(*body, generals->generals, [](ByteArray& b, RmsNTGeneralInfo& g) {
        g.generalId = b.read_int();
        g.short1 = b.read_short();
        g.short2 = b.read_short();
        g.short3 = b.read_short();
    });
    generals->count = static_cast<int16_t>(generals->generals.size());
    // An entry is a single int wrapped in a record, so the vector is named values although its
    // elements are structs; the number is in the value member.
    readList(*body, attacks->values, [](ByteArray& b, RmsNTAttackInfo& a) { a.value = b.read_int(); });
    attacks->count = static_cast<int16_t>(attacks->values.size());
    readList(*body, infos->texts, [](ByteArray& b, RmsNTInfoInfo& i) { i.text = b.read_wstring(); });
    // Each of the three holders has its own count, set right after its own list; the lists may
    // differ in length, so one count must not be used to walk another list.
    infos->count = static_cast<int16_t>(infos->texts.size());
}
