// Cards, equipment and formation replies.
#include <gtest/gtest.h>

#include "ReplyFixtures.h"
#include "game/data/Card1012Data.h"
#include "game/data/ForceEmbattleData.h"
#include "game/protocol/AppDatarecive.h"

using replyfix::kFiller;
using wire::WireWriter;

namespace {

// Writes the stat block that the 1012 and 1710 bodies share, in the field order that expectStatsA
// checks, so a value changed here has to change there too. No record end is written, because the
// caller closes the card record with its own skip count.
void statsA(WireWriter& w, int32_t generalId) {
    w.i32(generalId).i32(4).i32(5).i32(6).i32(1500).i16(20).i8(3).i8(-2);
    w.i16(7).i16(8).i16(9).i16(12).i16(31).i16(1001).wstr("Aren").wstr("h1");
}

std::string cards1012() {
    WireWriter w;
    w.i16(2);
    // First card: cardId 1, then a count of one worn item. The equipment stands before the stats,
    // so an item read at the wrong length would shift generalId and everything after it.
    w.i16(1).i16(1);
    // The wire order is not the order of the field numbers: 33, 44 and 55 land in int3, int4 and
    // int5, while the last int32, 11, lands in int1.
    w.wstr("st-1")
        .i32(2)
        .i16(3)
        .wstr("+12")
        .wstr("+0")
        .i32(33)
        .wstr("t6")
        .wstr("t7")
        .i32(44)
        .i8(-5)
        .i32(55)
        .i32(11)
        .recordEnd(2, kFiller);
    statsA(w, 100001);
    // If this filler were not skipped, the cardId of the second card would be read out of it
    // instead of being 2.
    w.recordEnd(1, kFiller);
    w.i16(2).i16(0);
    statsA(w, 100002);
    w.recordEnd();
    w.i32(909);
    return w.bytes();
}

std::string cards1710() {
    WireWriter w;
    // One card with cardId 4 and two skills. As with the equipment in 1012, the list comes before
    // the stats and must be consumed in full to reach generalId.
    w.i16(1).i16(4).i16(2);
    w.i16(1).wstr("Blade").i32(10).i32(1001).i16(3).i8(1).i8(2).i8(3).i8(4).recordEnd();
    // 70000 does not fit in 16 bits. The method id of a skill is kept as a full int32, so the test
    // expects it back unchanged.
    w.i16(2).wstr("Charge").i32(20).i32(70000).i16(5).i8(5).i8(6).i8(7).i8(8).recordEnd(1, kFiller);
    statsA(w, 100003);
    w.recordEnd();
    w.i16(-8);
    return w.bytes();
}

// A 1045 skill sends three bytes where a 1710 skill sends four. The 6 lands in byte2 and the 8 in
// byte4, and byte1 keeps its default of 0.
void skills1045(WireWriter& w) {
    w.i16(1).i16(3).wstr("Arrow").i32(30).i32(1003).i16(2).i8(6).i8(7).i8(8).recordEnd();
}

// A shorter item than in 1012: storageId, int2, short3, two texts, then int1 as the last value.
// Reading it with the 1012 layout would run into the fields after it.
void worn1045(WireWriter& w) {
    w.i16(1).wstr("st-9").i32(90).i16(91).wstr("a").wstr("b").i32(92).recordEnd(3, kFiller);
}

std::string cards1045() {
    WireWriter w;
    w.i16(77).i16(2);
    // Owned.
    w.i16(1).u8(1).i32(100001).i32(4).i32(5).i32(6).i32(1800).i16(22).u8(200).i32(300).i32(250);
    w.i16(12).i16(31).i16(1001).wstr("Aren").wstr("h1");
    // Two lit skills, sent as int32 but kept as int16, so 70000 becomes 70000 - 65536 = 4464. Each
    // has a record end of its own, the second with filler, so skipping has to work inside this
    // nested list as well.
    w.i16(2).i32(70000).recordEnd().i32(12).recordEnd(1, kFiller);
    // text4 is the last field of the owned block. That block has its own record end, separate from
    // the one that closes the card after int8.
    w.wstr("t4").recordEnd(2, kFiller);
    worn1045(w);
    // This value is read past and stored nowhere. A reader that left it out would take -1 as the
    // number of skills.
    w.i16(-1);
    skills1045(w);
    w.i32(71).i32(81).recordEnd();
    // Not owned: no owned block, the rest as for an owned card.
    w.i16(2).u8(0);
    worn1045(w);
    w.i16(-1);
    skills1045(w);
    w.i32(72).i32(82).recordEnd(1, kFiller);
    return w.bytes();
}

// Writes a skill without a slot, so slot stays 0 after reading. The same layout serves the cards
// of 1047 and 3516, our hero in the line-ups and the invited friend; name and methodId tell them
// apart.
void skill1047(WireWriter& w, const std::string& name, int32_t methodId) {
    w.wstr(name).i32(5).i32(methodId).i16(4).i8(1).i8(2).recordEnd();
}

// The card list that opens both 1047 and 3516. Unlike in 1045, a card that is not owned ends right
// after its flag, with no equipment and no skills.
void ownedCards(WireWriter& w) {
    w.i16(2);
    w.i16(1).u8(1).i32(100001).i16(10).i32(2).i32(3).i16(11).i16(7).i16(8).i16(9).i16(12).i16(31).i16(1001);
    w.wstr("Aren").wstr("t3").i16(0).i16(1);
    skill1047(w, "Blade", 1001);
    w.recordEnd(2, kFiller).recordEnd();  // owned block, card
    w.i16(2).u8(0).recordEnd(1, kFiller);
}

// Announces four pots, of which two are kept: 4 and 0, in the order sent. Pot 9 stands between
// them, so a dropped record must still be consumed to its end, or pot 0 would be misread.
void pots(WireWriter& w) {
    w.i16(4);
    w.u8(4).i32(100001).recordEnd();
    w.u8(9).i32(100009).recordEnd();  // off the grid
    w.u8(0).i32(100002).recordEnd(1, kFiller);
    w.u8(255).i32(100003).recordEnd();  // off the grid
}

std::string cards1047() {
    WireWriter w;
    ownedCards(w);
    // One formation, with id 1. The mask 0x0211 has bits 0, 4 and 9 set. Bit 9 lies past the last
    // place of the grid, 8, and shows that a set bit alone does not open a pot.
    w.i16(1).i16(1).i16(0x0211).u8(3).i16(4);
    pots(w);
    w.wstr("Wide").i16(5).i16(6).i32(7).recordEnd();
    return w.bytes();
}

std::string cards3516() {
    WireWriter w;
    ownedCards(w);
    // The id 2 comes straight after the cards, with no count and no mask before the pots. Treating
    // it as a count would make the reader look for two formations.
    w.i16(2).i16(-3);
    pots(w);
    w.i32(4444);
    return w.bytes();
}

// Carries no card id. The record is left open so that the second list of 1202 can add two more
// int32 values before the end.
void devourer(WireWriter& w, int32_t generalId) {
    w.i32(generalId).i16(30).i16(40).wstr("Dara").i8(4).wstr("h4");
}

std::string cards1202() {
    WireWriter w;
    w.i16(1);
    devourer(w, 100004);
    w.recordEnd();
    w.i16(1);
    devourer(w, 100005);
    w.i32(9).i32(120).recordEnd(1, kFiller);
    return w.bytes();
}

// The pot is a signed byte, which lets enemies() send -1. The head image is built from the id,
// "h100001" for 100001, so mixed-up heroes show in the text. What follows is up to the caller:
// skills for our own hero, a bare record end for an enemy.
void embattleHero(WireWriter& w, int8_t pot, int32_t generalId) {
    w.i8(pot).i32(generalId).i16(1).i32(2).i32(3).i16(4).i16(5).i16(6).i16(7).i16(8).i16(9).i16(10);
    w.wstr("t2").wstr("h" + std::to_string(generalId));
}

// Three enemies are announced and those in pots 2 and 8 are kept. The dropped one is in the
// middle, so the last enemy comes out right if its whole record was consumed.
void enemies(WireWriter& w) {
    w.i16(13).i16(14).i16(3);
    embattleHero(w, 2, 200001);
    w.recordEnd();
    embattleHero(w, -1, 200002);  // off the grid
    w.recordEnd();
    embattleHero(w, 8, 200003);
    w.recordEnd(2, kFiller);
}

// Comes after the invites in 3007 but directly after the enemies in 3404. Reading invites for the
// wrong id would therefore take this list for an invite.
void strategies(WireWriter& w) {
    w.i16(1).i32(1).i32(2).wstr("s1").i32(3).i16(4).wstr("s2").i32(5).i16(6).wstr("s3").recordEnd();
}

// Builds 3007 with invites and 3404 without. Nothing in the body says which of the two it is, so
// the reader has to choose by the reply id.
std::string lineup(bool invites) {
    WireWriter w;
    w.i16(11).i16(12).i16(1);
    embattleHero(w, 4, 100001);
    w.i16(1);
    skill1047(w, "Blade", 1001);
    w.recordEnd(1, kFiller);
    enemies(w);
    if (invites) {
        w.i16(1).i32(1).i32(2).wstr("f1").i32(3).i16(4).wstr("f2").i16(5).wstr("f3").i32(6).i32(7).i32(8);
        w.i16(9).i16(10).i16(11).i16(12).i16(13).i16(14).wstr("f4").wstr("f5").i16(1);
        skill1047(w, "Charge", 1002);
        w.recordEnd();
    }
    strategies(w);
    // Lands in short5. As the last value of the body, it shows that all the lists before it were
    // read at their right length.
    w.i16(15);
    return w.bytes();
}

// Reuses the 3516 bytes unchanged, so an edit to cards3516 also reaches 3517 and 1769.
std::string eliteLineup() {
    WireWriter w;
    w.raw(cards3516());
    enemies(w);
    return w.bytes();
}

// Sums both card lists and the pots that the last read left behind. For 1047 that is 2 cards and 2
// pots, so 4; for 1202 it is 1 + 1 = 2.
size_t cardRecords() {
    const Card1012Data* d = Card1012Data::instance();
    size_t n = d->cards.size() + d->cards2.size();
    for (const FightInfo& f : d->fights) n += f.pots.size();  // 3516 always has its one formation
    return n;
}

// For 3007 this gives 1 of ours, 2 enemies, 1 invite and 1 strategy, so 5; for 3404 it gives 4.
size_t lineupRecords() {
    const ForceEmbattleData* d = ForceEmbattleData::instance();
    return d->ours.size() + d->enemies.size() + d->invites.size() + d->strategies.size();
}

// The lambda runs during static initialisation, so the bodies are registered before the tests
// start; the bool exists to trigger that call. Each entry joins a reply id, a function that builds
// its body and one that counts the records read. The counter has to look at the containers which
// that reply fills.
const bool registered = [] {
    replyfix::add(1012, cards1012, cardRecords);
    replyfix::add(1710, cards1710, cardRecords);
    replyfix::add(1045, cards1045, cardRecords);
    replyfix::add(1047, cards1047, cardRecords);
    replyfix::add(3516, cards3516, cardRecords);
    replyfix::add(1202, cards1202, cardRecords);
    replyfix::add(
        3007, [] { return lineup(true); }, lineupRecords);
    replyfix::add(
        3404, [] { return lineup(false); }, lineupRecords);
    // These replies fill both singletons, so the two counts are added: 4 from cards and pots plus
    // 2 enemies.
    replyfix::add(3517, eliteLineup, [] { return cardRecords() + lineupRecords(); });
    replyfix::add(1769, eliteLineup, [] { return cardRecords() + lineupRecords(); });
    return true;
}();

// Uses EXPECT rather than ASSERT, so one wrong field does not hide the others. A read that slipped
// by some bytes shows up as a run of failures from the first bad field onward.
void expectStatsA(const CardInfo& c, int32_t generalId) {
    EXPECT_EQ(c.generalId, generalId);
    EXPECT_EQ(c.int4, 4);
    EXPECT_EQ(c.int5, 5);
    EXPECT_EQ(c.int6, 6);
    EXPECT_EQ(c.hp, 1500);
    EXPECT_EQ(c.level, 20);
    EXPECT_EQ(c.quality, 3);
    EXPECT_EQ(c.byte2, -2);
    EXPECT_EQ(c.short7, 7);
    EXPECT_EQ(c.short8, 8);
    EXPECT_EQ(c.short9, 9);
    EXPECT_EQ(c.short12, 12);
    EXPECT_EQ(c.descId, 31);
    EXPECT_EQ(c.methodId, 1001);
    EXPECT_EQ(c.name, "Aren");
    EXPECT_EQ(c.headImage, "h1");
}

}  // namespace

TEST(CardReplies, HeroListWithWornEquipment) {
    ASSERT_EQ(replyfix::read(1012, cards1012()), 0);
    const Card1012Data* d = Card1012Data::instance();
    ASSERT_EQ(d->cards.size(), 2u);
    const CardInfo& c = d->cards[0];
    EXPECT_EQ(c.cardId, 1);
    expectStatsA(c, 100001);
    ASSERT_EQ(c.equips.size(), 1u);
    const EquipInfo& e = c.equips[0];
    EXPECT_EQ(e.storageId, "st-1");
    EXPECT_EQ(e.int2, 2);
    EXPECT_EQ(e.short3, 3);
    EXPECT_EQ(e.text3, "+12");
    EXPECT_EQ(e.text4, "+0");
    EXPECT_EQ(e.int3, 33);
    EXPECT_EQ(e.text6, "t6");
    EXPECT_EQ(e.text7, "t7");
    EXPECT_EQ(e.int4, 44);
    EXPECT_EQ(e.byte5, -5);
    EXPECT_EQ(e.int5, 55);
    EXPECT_EQ(e.int1, 11);
    // The lookup returns the element inside the card, not a copy, and it compares the whole id:
    // the prefix "st-" finds nothing.
    EXPECT_EQ(cardinfo::getEquipInfoByStorageId(c, "st-1"), &e);
    EXPECT_EQ(cardinfo::getEquipInfoByStorageId(c, "st-"), nullptr);
    EXPECT_EQ(d->cards[1].cardId, 2);
    EXPECT_TRUE(d->cards[1].equips.empty());
    EXPECT_EQ(d->int1, 909);
    EXPECT_EQ(d->getCardInfoByGenarlId(100002), &d->cards[1]);
    // General 0 is no general: an empty pot shows no card, even beside an
    // unowned card (whose generalId stays 0).
    Card1012Data::instance()->cards.emplace_back();
    // The emplace_back above may move the vector's storage, so c and e must not be used from here
    // on.
    EXPECT_EQ(d->getCardInfoByGenarlId(0), nullptr);
}

TEST(CardReplies, CardsWithSkills) {
    ASSERT_EQ(replyfix::read(1710, cards1710()), 0);
    const Card1012Data* d = Card1012Data::instance();
    ASSERT_EQ(d->cards.size(), 1u);
    const CardInfo& c = d->cards[0];
    EXPECT_EQ(c.cardId, 4);
    expectStatsA(c, 100003);
    ASSERT_EQ(c.skills.size(), 2u);
    const SkillInfo& s = c.skills[1];
    EXPECT_EQ(s.slot, 2);
    EXPECT_EQ(s.name, "Charge");
    EXPECT_EQ(s.int1, 20);
    EXPECT_EQ(s.methodId, 70000);
    EXPECT_EQ(s.level, 5);
    EXPECT_EQ(s.byte1, 5);
    EXPECT_EQ(s.byte4, 8);
    // The index is compared with slot, not with the position in the vector: slot 2 sits at
    // position 1.
    EXPECT_EQ(cardinfo::getSkillInfoByIndex(c, 2), &s);
    EXPECT_EQ(cardinfo::getSkillInfoByMethodId(c, 1001), &c.skills[0]);
    EXPECT_EQ(cardinfo::getSkillInfoByMethodId(c, 1002), nullptr);
    EXPECT_EQ(d->short2, -8);
}

// An unowned card still carries its equipment, the dropped int16, its skills,
// int7, int8 and its skip count; only the owned block is missing.
TEST(CardReplies, FullCardStateOwnedAndNotOwned) {
    ASSERT_EQ(replyfix::read(1045, cards1045()), 0);
    const Card1012Data* d = Card1012Data::instance();
    EXPECT_EQ(d->short1, 77);
    ASSERT_EQ(d->cards.size(), 2u);
    const CardInfo& owned = d->cards[0];
    EXPECT_EQ(owned.owned, 1);
    EXPECT_EQ(owned.generalId, 100001);
    EXPECT_EQ(owned.hp, 1800);
    EXPECT_EQ(owned.level, 22);
    // byte2 is signed, so the 200 sent is held as -56. The cast turns it back into the unsigned
    // value.
    EXPECT_EQ(static_cast<uint8_t>(owned.byte2), 200);
    EXPECT_EQ(owned.attack, 300);
    EXPECT_EQ(owned.defence, 250);
    EXPECT_EQ(owned.short12, 12);
    EXPECT_EQ(owned.descId, 31);
    EXPECT_EQ(owned.methodId, 1001);
    EXPECT_EQ(owned.name, "Aren");
    EXPECT_EQ(owned.headImage, "h1");
    EXPECT_EQ(owned.litSkills, (std::vector<int16_t>{4464, 12}));  // 70000 keeps its low 16 bits
    EXPECT_TRUE(cardinfo::isPerfectSkillLit(owned, 4464));
    EXPECT_FALSE(cardinfo::isPerfectSkillLit(owned, 13));
    EXPECT_EQ(owned.text4, "t4");
    EXPECT_EQ(owned.int7, 71);
    const CardInfo& missing = d->cards[1];
    EXPECT_EQ(missing.cardId, 2);
    EXPECT_EQ(missing.owned, 0);
    EXPECT_EQ(missing.generalId, 0);
    EXPECT_TRUE(missing.name.empty());
    // Both cards were sent the same item and skill, so one set of checks serves both. A failure
    // for the second card alone points at the path for cards that are not owned.
    for (const CardInfo* c : {&owned, &missing}) {
        ASSERT_EQ(c->equips.size(), 1u);
        EXPECT_EQ(c->equips[0].storageId, "st-9");
        EXPECT_EQ(c->equips[0].int2, 90);
        EXPECT_EQ(c->equips[0].short3, 91);
        EXPECT_EQ(c->equips[0].text3, "a");
        EXPECT_EQ(c->equips[0].int1, 92);
        ASSERT_EQ(c->skills.size(), 1u);
        EXPECT_EQ(c->skills[0].slot, 3);
        EXPECT_EQ(c->skills[0].methodId, 1003);
        EXPECT_EQ(c->skills[0].byte1, 0);
        EXPECT_EQ(c->skills[0].byte2, 6);
        EXPECT_EQ(c->skills[0].byte4, 8);
    }
    EXPECT_EQ(missing.int7, 72);
    EXPECT_EQ(missing.int8, 82);
}

// Pots off the 3x3 grid are dropped; the mask is kept as sent and opens
// only places on the grid.
TEST(CardReplies, FormationsKeepOnlyPotsOnTheGrid) {
    ASSERT_EQ(replyfix::read(1047, cards1047()), 0);
    const Card1012Data* d = Card1012Data::instance();
    ASSERT_EQ(d->cards.size(), 2u);
    const CardInfo& c = d->cards[0];
    EXPECT_EQ(c.owned, 1);
    EXPECT_EQ(c.generalId, 100001);
    EXPECT_EQ(c.short10, 10);
    EXPECT_EQ(c.int2, 2);
    EXPECT_EQ(c.int3, 3);
    EXPECT_EQ(c.short11, 11);
    EXPECT_EQ(c.methodId, 1001);
    EXPECT_EQ(c.text3, "t3");
    ASSERT_EQ(c.skills.size(), 1u);
    EXPECT_EQ(c.skills[0].slot, 0);
    EXPECT_EQ(c.skills[0].name, "Blade");
    EXPECT_EQ(c.skills[0].level, 4);
    EXPECT_EQ(c.skills[0].byte2, 2);
    EXPECT_EQ(d->cards[1].owned, 0);
    ASSERT_EQ(d->fights.size(), 1u);
    const FightInfo& f = d->fights[0];
    EXPECT_EQ(f.fightId, 1);
    EXPECT_EQ(f.potMask, 0x0211);
    EXPECT_EQ(f.byte1, 3);
    EXPECT_EQ(f.short1, 4);
    EXPECT_EQ(f.text1, "Wide");
    EXPECT_EQ(f.short2, 5);
    EXPECT_EQ(f.short3, 6);
    EXPECT_EQ(f.int1, 7);
    ASSERT_EQ(f.pots.size(), 2u);
    EXPECT_EQ(f.pots[0].pot, 4);
    EXPECT_EQ(f.pots[1].pot, 0);
    // Lookups go by value, not position: pot 0 is second in the list. One that finds nothing
    // yields a pot with generalId 0, so callers compare with 0 instead of testing for null.
    EXPECT_EQ(f.getFightPotInfoByPotId(0).generalId, 100002);
    EXPECT_EQ(f.getFightPotInfoById(100001).pot, 4);
    EXPECT_EQ(f.getFightPotInfoByPotId(9).generalId, 0);
    EXPECT_EQ(f.getFightPotInfoById(100009).generalId, 0);
    struct Case {
        int pot;
        bool open;
    };
    // Bits 0 and 4 are set. Places 1 and 8 are on the grid but their bits are clear, 9 has its bit
    // set but is off the grid, and -1 and 16 lie outside the 16 bits of the mask.
    for (Case c : {Case{0, true}, Case{4, true}, Case{1, false}, Case{8, false}, Case{9, false},
                   Case{-1, false}, Case{16, false}})
        EXPECT_EQ(f.isPotOpen(c.pot), c.open) << c.pot;
}

TEST(CardReplies, FormationEditorHasOneFormationWithoutCount) {
    ASSERT_EQ(replyfix::read(3516, cards3516()), 0);
    const Card1012Data* d = Card1012Data::instance();
    EXPECT_EQ(d->cards.size(), 2u);
    ASSERT_EQ(d->fights.size(), 1u);
    EXPECT_EQ(d->fights[0].fightId, 2);
    EXPECT_EQ(d->fights[0].short1, -3);
    EXPECT_EQ(d->fights[0].pots.size(), 2u);
    EXPECT_EQ(d->int2, 4444);
    // No pot 4 in an empty formation: an empty pot, and no card for general 0.
    FightInfo empty;
    EXPECT_EQ(empty.getFightPotInfoByPotId(4).generalId, 0);
    EXPECT_EQ(d->getCardInfoByGenarlId(empty.getFightPotInfoByPotId(4).generalId), nullptr);
}

TEST(CardReplies, DevouringListsLeaveCardIdZero) {
    ASSERT_EQ(replyfix::read(1202, cards1202()), 0);
    const Card1012Data* d = Card1012Data::instance();
    ASSERT_EQ(d->cards.size(), 1u);
    ASSERT_EQ(d->cards2.size(), 1u);
    // The reply sends no card id, so generalId is what identifies an entry in either list.
    EXPECT_EQ(d->cards[0].cardId, 0);
    EXPECT_EQ(d->cards2[0].cardId, 0);
    EXPECT_EQ(d->cards[0].generalId, 100004);
    EXPECT_EQ(d->cards[0].level, 30);
    EXPECT_EQ(d->cards[0].descId, 40);
    EXPECT_EQ(d->cards[0].name, "Dara");
    EXPECT_EQ(d->cards[0].quality, 4);
    EXPECT_EQ(d->cards[0].headImage, "h4");
    EXPECT_EQ(d->cards2[0].generalId, 100005);
    EXPECT_EQ(d->cards2[0].int9, 9);
    EXPECT_EQ(d->cards2[0].eatExp, 120);
}

TEST(CardReplies, PreBattleLineUpWithAndWithoutInvites) {
    for (int id : {3007, 3404}) {
        ASSERT_EQ(replyfix::read(id, lineup(id == 3007)), 0) << id;
        const ForceEmbattleData* d = ForceEmbattleData::instance();
        EXPECT_EQ(d->short1, 11);
        EXPECT_EQ(d->short2, 12);
        EXPECT_EQ(d->short3, 13);
        EXPECT_EQ(d->short4, 14);
        EXPECT_EQ(d->short5, 15);
        ASSERT_EQ(d->ours.size(), 1u);
        const ForceEmbattleInfo& h = d->ours[0];
        EXPECT_EQ(h.pot, 4);
        EXPECT_EQ(h.generalId, 100001);
        EXPECT_EQ(h.short1, 1);
        EXPECT_EQ(h.int2, 2);
        EXPECT_EQ(h.int3, 3);
        EXPECT_EQ(h.short2, 4);
        EXPECT_EQ(h.short6, 8);
        EXPECT_EQ(h.headMark, 9);
        EXPECT_EQ(h.short8, 10);
        EXPECT_EQ(h.text2, "t2");
        EXPECT_EQ(h.headImage, "h100001");
        ASSERT_EQ(h.skills.size(), 1u);
        EXPECT_EQ(h.skills[0].methodId, 1001);
        ASSERT_EQ(d->enemies.size(), 2u);  // the one at pot -1 is dropped
        EXPECT_EQ(d->enemies[0].generalId, 200001);
        EXPECT_EQ(d->enemies[1].generalId, 200003);
        EXPECT_TRUE(d->enemies[1].skills.empty());
        // The flag picks the side: true searches ours, false searches enemies. Pot 2 is held by an
        // enemy, so asking for it on our side gives nullptr.
        EXPECT_EQ(d->getForceEmbattleInfoByPotId(false, 8), &d->enemies[1]);
        EXPECT_EQ(d->getForceEmbattleInfoByPotId(true, 4), &d->ours[0]);
        EXPECT_EQ(d->getForceEmbattleInfoByPotId(true, 2), nullptr);
        ASSERT_EQ(d->strategies.size(), 1u);
        const ForceStrategyInfo& s = d->strategies[0];
        EXPECT_EQ(s.text1, "s1");
        EXPECT_EQ(s.int3, 3);
        EXPECT_EQ(s.short1, 4);
        EXPECT_EQ(s.text2, "s2");
        EXPECT_EQ(s.int4, 5);
        EXPECT_EQ(s.short2, 6);
        EXPECT_EQ(s.text3, "s3");
    }
    // The loop ended on 3404, which carries no invites, so 3007 has to be read again before they
    // can be checked.
    replyfix::read(3007, lineup(true));
    const auto& invites = ForceEmbattleData::instance()->invites;
    ASSERT_EQ(invites.size(), 1u);
    const InviteFriendInfo& f = invites[0];
    EXPECT_EQ(f.int2, 2);
    EXPECT_EQ(f.text1, "f1");
    EXPECT_EQ(f.short2, 5);
    EXPECT_EQ(f.text3, "f3");
    EXPECT_EQ(f.int6, 8);
    EXPECT_EQ(f.short3, 9);
    EXPECT_EQ(f.short8, 14);
    EXPECT_EQ(f.text4, "f4");
    EXPECT_EQ(f.text5, "f5");
    ASSERT_EQ(f.skills.size(), 1u);
    EXPECT_EQ(f.skills[0].name, "Charge");
    // Read straight after 3007, so the invite from that reply must be gone rather than carried
    // over. The reference f is not valid after this call.
    replyfix::read(3404, lineup(false));
    EXPECT_TRUE(ForceEmbattleData::instance()->invites.empty());
}

// 3517 and 1769: the whole formation-editor body, then the enemy line-up.
TEST(CardReplies, EliteLineUpReadsTheFormationThenTheEnemies) {
    for (int id : {3517, 1769}) {
        ASSERT_EQ(replyfix::read(id, eliteLineup()), 0) << id;
        EXPECT_EQ(Card1012Data::instance()->int2, 4444);
        EXPECT_EQ(Card1012Data::instance()->fights.size(), 1u);
        const ForceEmbattleData* d = ForceEmbattleData::instance();
        EXPECT_TRUE(d->ours.empty());
        EXPECT_TRUE(d->invites.empty());
        EXPECT_TRUE(d->strategies.empty());
        // short1, short2 and short5 are not part of this body. Values kept from an earlier line-up
        // would show here as 11, 12 and 15.
        EXPECT_EQ(d->short1, 0);
        EXPECT_EQ(d->short2, 0);
        EXPECT_EQ(d->short5, 0);
        EXPECT_EQ(d->short3, 13);
        EXPECT_EQ(d->short4, 14);
        EXPECT_EQ(d->enemies.size(), 2u);
    }
}
