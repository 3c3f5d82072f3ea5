// Cards, equipment and formation replies.
#include "engine/base/Log.h"
#include "game/data/Card1012Data.h"
#include "game/data/ForceEmbattleData.h"
#include "game/protocol/AppDatarecive.h"
#include "game/protocol/ReplyReading.h"

using records::endRecord;
using records::ignoreShort;
using records::readList;

namespace {

// The fields every worn piece starts with.
void readWornHead(ByteArray& r, EquipInfo& e) {
    // Both worn lists share this start and differ in what follows, so a change here alters
    // doAction1012 and doAction1045 together.
    e.storageId = r.read_wstring();
    e.int2 = r.read_int();
    e.short3 = r.read_short();
    e.text3 = r.read_wstring();
    e.text4 = r.read_wstring();
}

void readWorn1012(ByteArray& b, CardInfo& card) {
    readList(b, card.equips, [](ByteArray& r, EquipInfo& e) {
        readWornHead(r, e);
        e.int3 = r.read_int();
        e.text6 = r.read_wstring();
        e.text7 = r.read_wstring();
        e.int4 = r.read_int();
        e.byte5 = r.read_byte();
        e.int5 = r.read_int();
        // int1 comes last here, after six fields that the 1045 form does not have. In that form it
        // follows the shared head directly, and the other six keep their initial values.
        e.int1 = r.read_int();
    });
}

void readWorn1045(ByteArray& b, CardInfo& card) {
    readList(b, card.equips, [](ByteArray& r, EquipInfo& e) {
        readWornHead(r, e);
        e.int1 = r.read_int();
    });
}

// The fields every skill form has.
void readSkillCore(ByteArray& r, SkillInfo& s) {
    // The slot is left out because only some forms have it. readSkillHead reads the slot and then
    // calls this, while readSkills1047 calls it directly.
    s.name = r.read_wstring();
    s.int1 = r.read_int();
    s.methodId = r.read_int();
    s.level = r.read_short();
}

void readSkillHead(ByteArray& r, SkillInfo& s) {
    s.slot = r.read_short();
    readSkillCore(r, s);
}

void readSkills1710(ByteArray& b, std::vector<SkillInfo>& out) {
    readList(b, out, [](ByteArray& r, SkillInfo& s) {
        readSkillHead(r, s);
        s.byte1 = r.read_byte();
        s.byte2 = r.read_byte();
        s.byte3 = r.read_byte();
        s.byte4 = r.read_byte();
    });
}

void readSkills1045(ByteArray& b, std::vector<SkillInfo>& out) {
    readList(b, out, [](ByteArray& r, SkillInfo& s) {
        readSkillHead(r, s);
        // This form has no byte1, so its three bytes go to byte2, byte3 and byte4. Reading them
        // from byte1 onwards would keep the body aligned but put each value in the wrong field.
        s.byte2 = r.read_byte();
        s.byte3 = r.read_byte();
        s.byte4 = r.read_byte();
    });
}

// The skill form of the formation and pre-battle replies (no slot).
void readSkills1047(ByteArray& b, std::vector<SkillInfo>& out) {
    readList(b, out, [](ByteArray& r, SkillInfo& s) {
        readSkillCore(r, s);
        // Only two bytes follow the core, so slot, byte3 and byte4 keep their initial values in
        // skills read from this form.
        s.byte1 = r.read_byte();
        s.byte2 = r.read_byte();
    });
}

// short7 to short9, short12, descId, methodId and the name: the run that
// block A and the owned block B share.
void readCardRun(ByteArray& r, CardInfo& c) {
    c.short7 = r.read_short();
    c.short8 = r.read_short();
    c.short9 = r.read_short();
    c.short12 = r.read_short();
    c.descId = r.read_short();
    c.methodId = r.read_short();
    c.name = r.read_wstring();
}

// Follows the worn pieces in doAction1012 and the skills in doAction1710. The shared run sits
// between byte2 and the head image, which is why it is a separate function and not a common start.
void readStatsA(ByteArray& r, CardInfo& c) {
    c.generalId = r.read_int();
    c.int4 = r.read_int();
    c.int5 = r.read_int();
    c.int6 = r.read_int();
    c.hp = r.read_int();
    c.level = r.read_short();
    c.quality = r.read_byte();
    c.byte2 = r.read_byte();
    readCardRun(r, c);
    c.headImage = r.read_wstring();
}

void readOwnedB(ByteArray& r, CardInfo& c) {
    c.generalId = r.read_int();
    c.short10 = r.read_short();
    c.int2 = r.read_int();
    c.int3 = r.read_int();
    c.short11 = r.read_short();
    readCardRun(r, c);
    c.text3 = r.read_wstring();
    ignoreShort(r);
    readSkills1047(r, c.skills);
    // Closes the owned block, not the card. The card's own end belongs to the enclosing list, so
    // both ends are present for an owned hero.
    endRecord(r);
}

// Cards of 1047 and 3516: the owned block only for owned heroes.
void readOwnedCards(ByteArray& b, Card1012Data& d) {
    readList(b, d.cards, [](ByteArray& r, CardInfo& c) {
        c.cardId = r.read_short();
        c.owned = r.read_uchar();
        // The block and its end are there only when the flag is exactly 1. For any other value the
        // card keeps just its cardId and flag, and reading the block anyway would consume the
        // bytes of the next card.
        if (c.owned == 1) readOwnedB(r, c);
    });
}

void readPots(ByteArray& b, FightInfo& f) {
    readList(b, f.pots, [](ByteArray& r, FightPotInfo& p) {
        p.pot = r.read_uchar();
        p.generalId = r.read_int();
    });
    // The pots are checked after the list is complete, so every entry's bytes are consumed
    // whatever its pot value.
    replies::keepOnGrid(
        f.pots, [](const FightPotInfo& p) { return p.pot; }, "formation pot");
}

void readFormations1047(ByteArray& b, Card1012Data& d) {
    readList(b, d.fights, [](ByteArray& r, FightInfo& f) {
        f.fightId = r.read_short();
        f.potMask = r.read_short();
        f.byte1 = r.read_uchar();
        f.short1 = r.read_short();
        readPots(r, f);
        f.text1 = r.read_wstring();
        f.short2 = r.read_short();
        f.short3 = r.read_short();
        f.int1 = r.read_int();
    });
    for (const FightInfo& f : d.fights)
        if (static_cast<uint16_t>(f.potMask) >> 9)
            engine::logWarn("formation %d: pot mask bits beyond the grid ignored (0x%x)", f.fightId,
                            static_cast<uint16_t>(f.potMask));
}

void read3516(ByteArray& b, Card1012Data& d) {
    readOwnedCards(b, d);
    // This reply has a single formation with no count before it and no pot mask, so one entry is
    // added by hand. The reference holds because readPots does not touch d.fights.
    FightInfo& f = d.fights.emplace_back();
    f.fightId = b.read_short();
    f.short1 = b.read_short();
    readPots(b, f);
    d.int2 = b.read_int();
}

// A pre-battle hero up to its head image (the enemy form).
void readEmbattleHero(ByteArray& r, ForceEmbattleInfo& h) {
    // The pot is read as a signed byte here, unlike the unsigned pot in readPots, so values above
    // 127 turn negative before the grid check.
    h.pot = r.read_byte();
    h.generalId = r.read_int();
    h.short1 = r.read_short();
    h.int2 = r.read_int();
    h.int3 = r.read_int();
    h.short2 = r.read_short();
    h.short3 = r.read_short();
    h.short4 = r.read_short();
    h.short5 = r.read_short();
    h.short6 = r.read_short();
    h.headMark = r.read_short();
    h.short8 = r.read_short();
    h.text2 = r.read_wstring();
    h.headImage = r.read_wstring();
}

void readEnemies(ByteArray& b, ForceEmbattleData& d) {
    d.short3 = b.read_short();
    d.short4 = b.read_short();
    // An enemy ends at its head image. Own heroes in doAction3007 continue with a skill list, so
    // the two lists cannot share one record reader.
    readList(b, d.enemies, [](ByteArray& r, ForceEmbattleInfo& h) { readEmbattleHero(r, h); });
    replies::keepOnGrid(
        d.enemies, [](const ForceEmbattleInfo& h) { return h.pot; }, "enemy hero");
}

}  // namespace

void AppDatarecive::doAction1012(ByteArray* body) {
    Card1012Data* d = Card1012Data::forceInstance();
    if (!body) return;
    // The worn pieces come between the card id and the stats, so the stats can be found only after
    // the whole equipment list has been read.
    readList(*body, d->cards, [](ByteArray& r, CardInfo& c) {
        c.cardId = r.read_short();
        readWorn1012(r, c);
        readStatsA(r, c);
    });
    d->int1 = body->read_int();
}

void AppDatarecive::doAction1710(ByteArray* body) {
    Card1012Data* d = Card1012Data::forceInstance();
    if (!body) return;
    readList(*body, d->cards, [](ByteArray& r, CardInfo& c) {
        c.cardId = r.read_short();
        readSkills1710(r, c.skills);
        readStatsA(r, c);
    });
    d->short2 = body->read_short();
}

void AppDatarecive::doAction1045(ByteArray* body) {
    Card1012Data* d = Card1012Data::forceInstance();
    if (!body) return;
    d->short1 = body->read_short();
    readList(*body, d->cards, [](ByteArray& r, CardInfo& c) {
        c.cardId = r.read_short();
        c.owned = r.read_uchar();
        // The stats exist only for a card whose flag is exactly 1. Worn pieces, skills, int7 and
        // int8 follow for every card, owned or not, so they must stay outside this branch.
        if (c.owned == 1) {
            c.generalId = r.read_int();
            c.int4 = r.read_int();
            c.int5 = r.read_int();
            c.int6 = r.read_int();
            c.hp = r.read_int();
            c.level = r.read_short();
            // Read unsigned but stored in a signed field: 200 becomes -56, with the same bits.
            c.byte2 = static_cast<int8_t>(r.read_uchar());
            c.attack = r.read_int();
            c.defence = r.read_int();
            c.short12 = r.read_short();
            c.descId = r.read_short();
            c.methodId = r.read_short();
            c.name = r.read_wstring();
            c.headImage = r.read_wstring();
            // The ids take four bytes each in the body but are stored as int16_t, so an id
            // survives unchanged only if it fits in 16 bits.
            readList(r, c.litSkills, [](ByteArray& s, int16_t& id) { id = replies::low16(s.read_int()); });
            c.text4 = r.read_wstring();
            // Ends the owned block before the worn list begins. An unowned card has no such end.
            endRecord(r);
        }
        readWorn1045(r, c);
        ignoreShort(r);
        readSkills1045(r, c.skills);
        c.int7 = r.read_int();
        c.int8 = r.read_int();
    });
}

void AppDatarecive::doAction1047(ByteArray* body) {
    Card1012Data* d = Card1012Data::forceInstance();
    if (!body) return;
    // The cards must be read first, as the formation list starts where the card list stops.
    readOwnedCards(*body, *d);
    readFormations1047(*body, *d);
}

void AppDatarecive::doAction3516(ByteArray* body) {
    Card1012Data* d = Card1012Data::forceInstance();
    if (!body) return;
    read3516(*body, *d);
}

void AppDatarecive::doAction1202(ByteArray* body) {
    Card1012Data* d = Card1012Data::forceInstance();
    if (!body) return;
    // Both lists start with the same fields. The second adds int9 and eatExp to each card, so its
    // reader calls this one first and then reads the rest.
    auto head = [](ByteArray& r, CardInfo& c) {
        c.generalId = r.read_int();
        c.level = r.read_short();
        c.descId = r.read_short();
        c.name = r.read_wstring();
        c.quality = r.read_byte();
        c.headImage = r.read_wstring();
    };
    readList(*body, d->cards, head);
    readList(*body, d->cards2, [&head](ByteArray& r, CardInfo& c) {
        head(r, c);
        c.int9 = r.read_int();
        c.eatExp = r.read_int();
    });
}

// Reads own heroes, enemies, optional invites and strategies in that order. The last parameter is
// unnamed and has no effect on the reading.
void AppDatarecive::doAction3007(ByteArray* body, bool withInvites, bool) {
    ForceEmbattleData* d = ForceEmbattleData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    d->short1 = b.read_short();
    d->short2 = b.read_short();
    readList(b, d->ours, [](ByteArray& r, ForceEmbattleInfo& h) {
        readEmbattleHero(r, h);
        readSkills1047(r, h.skills);
    });
    replies::keepOnGrid(
        d->ours, [](const ForceEmbattleInfo& h) { return h.pot; }, "own hero");
    readEnemies(b, *d);
    // The body has no mark for whether invites are present, so the flag must match the reply. With
    // the wrong value the strategies would be read as invites, or the invites as strategies.
    if (withInvites) {
        readList(b, d->invites, [](ByteArray& r, InviteFriendInfo& f) {
            f.int1 = r.read_int();
            f.int2 = r.read_int();
            f.text1 = r.read_wstring();
            f.int3 = r.read_int();
            f.short1 = r.read_short();
            f.text2 = r.read_wstring();
            f.short2 = r.read_short();
            f.text3 = r.read_wstring();
            f.int4 = r.read_int();
            f.int5 = r.read_int();
            f.int6 = r.read_int();
            f.short3 = r.read_short();
            f.short4 = r.read_short();
            f.short5 = r.read_short();
            f.short6 = r.read_short();
            f.short7 = r.read_short();
            f.short8 = r.read_short();
            f.text4 = r.read_wstring();
            f.text5 = r.read_wstring();
            readSkills1047(r, f.skills);
        });
    }
    readList(b, d->strategies, [](ByteArray& r, ForceStrategyInfo& s) {
        s.int1 = r.read_int();
        s.int2 = r.read_int();
        s.text1 = r.read_wstring();
        s.int3 = r.read_int();
        s.short1 = r.read_short();
        s.text2 = r.read_wstring();
        s.int4 = r.read_int();
        s.short2 = r.read_short();
        s.text3 = r.read_wstring();
    });
    d->short5 = b.read_short();
}

void AppDatarecive::doAction3007(ByteArray* body) {
    doAction3007(body, true, true);
}
// The same layout as doAction3007 without the invites, stored in the same ForceEmbattleData.
void AppDatarecive::doAction3404(ByteArray* body) {
    doAction3007(body, false, false);
}

// One body fills two stores: cards and the formation go to Card1012Data, the enemies to
// ForceEmbattleData. Both instances are fetched before the null check, and read3516 must run first
// because the enemies follow int2. The own heroes, invites and strategies of ForceEmbattleData are
// not read here.
void AppDatarecive::doAction3517(ByteArray* body) {
    Card1012Data* cards = Card1012Data::forceInstance();
    ForceEmbattleData* line = ForceEmbattleData::forceInstance();
    if (!body) return;
    read3516(*body, *cards);
    readEnemies(*body, *line);
}

void AppDatarecive::doAction1769(ByteArray* body) {
    doAction3517(body);
}
