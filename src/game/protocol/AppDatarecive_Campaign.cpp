// Campaign, elite tower and co-op dungeon replies.
#include "game/data/EliteForceData.h"
#include "game/data/ForceData.h"
#include "game/data/ForceReleaseData.h"
#include "game/data/TeamCreateData.h"
#include "game/data/TeamMemberData.h"
#include "game/protocol/AppDatarecive.h"
#include "game/protocol/ReplyReading.h"

using records::ignoreShort;
using records::readCounted;
using records::readList;

// Each chapter holds its own list of stars, read in full before the next chapter begins. The
// closing short1 belongs to the reply, not to the last chapter.
void AppDatarecive::doAction3000(ByteArray* body) {
    ForceReleaseData* d = ForceReleaseData::forceInstance();
    if (!body) return;
    readList(*body, d->chapters, [](ByteArray& r, ForceReleaseInfo& c) {
        c.forceId = r.read_short();
        ignoreShort(r);
        readList(r, c.stars, [](ByteArray& s, ForceStarInfo& star) { star.value = s.read_short(); });
    });
    d->short1 = body->read_short();
}

// The stage list sits between two groups of single fields, so the fields after it are found only
// if each stage takes exactly its 14 bytes of fields plus its record end. The flags are read
// unsigned, giving 0 to 255.
void AppDatarecive::doAction3001(ByteArray* body) {
    ForceData* d = ForceData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    d->short1 = b.read_short();
    d->short2 = b.read_short();
    readList(b, d->stages, [](ByteArray& r, ForceInfo& s) {
        s.buduiId = r.read_short();
        s.byte1 = r.read_uchar();
        s.stageFlag = r.read_uchar();
        s.attempts = r.read_short();
        s.int1 = r.read_int();
        s.int2 = r.read_int();
    });
    d->byte1 = b.read_uchar();
    d->byte2 = b.read_uchar();
    d->text1 = b.read_wstring();
    d->stormPrice = b.read_short();
    d->stormVip = b.read_short();
    d->short3 = b.read_short();
    d->byte3 = b.read_uchar();
}

void AppDatarecive::doAction3400(ByteArray* body) {
    EliteForceData* d = EliteForceData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    d->short1 = b.read_short();
    d->int1 = b.read_int();
    d->int2 = b.read_int();
    d->text1 = b.read_wstring();
    d->text2 = b.read_wstring();
    // readCounted gets the count already read from the body and fills the count field along with
    // the list. The same pattern is used for the stages and gifts inside each floor.
    readCounted(b, b.read_short(), d->count, d->floors, [](ByteArray& r, EliteForceInfo& f) {
        f.floorId = r.read_short();
        f.byte1 = r.read_byte();
        f.byte2 = r.read_byte();
        readCounted(r, r.read_short(), f.stageCount, f.stages, [](ByteArray& s, EliteBuduiInfo& stage) {
            stage.buduiId = s.read_short();
            stage.byte1 = s.read_byte();
            stage.byte2 = s.read_byte();
        });
        readCounted(r, r.read_short(), f.giftCount, f.gifts, [](ByteArray& s, EliteGiftInfo& g) {
            g.short1 = s.read_short();
            g.int1 = s.read_int();
            g.int2 = s.read_int();
        });
        // currentStage is not sent but worked out from the stages, and it is an index into
        // f.stages, not a buduiId. It stays -1 when no stage matches or the list is empty.
        f.currentStage = -1;
        // The loop does not stop at a match, so the last one wins. With (byte1, byte2) pairs
        // (1,1), (1,0), (0,0) the result is 1; with (1,0), (1,0) it is also 1. The index fits in
        // int16_t because the stage count was read as a short.
        for (size_t i = 0; i < f.stages.size(); ++i)
            if (f.stages[i].byte1 != 0 && f.stages[i].byte2 == 0) f.currentStage = static_cast<int16_t>(i);
    });
    d->byte1 = b.read_byte();
    d->short2 = b.read_short();
    d->int3 = b.read_int();
    d->byte2 = b.read_byte();
    d->text3 = b.read_wstring();
}

// Rooms contain stages, and both levels are lists with their own count. The texts and numbers
// after them apply to the whole reply.
void AppDatarecive::doAction3520(ByteArray* body) {
    TeamCreateData* d = TeamCreateData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    readList(b, d->rooms, [](ByteArray& r, TeamCreateInfo& room) {
        room.forceId = r.read_short();
        readList(r, room.stages, [](ByteArray& s, TeamBuduiInfo& stage) {
            stage.buduiId = s.read_short();
            stage.short2 = s.read_short();
            stage.short3 = s.read_short();
            stage.short4 = s.read_short();
            stage.byte1 = s.read_uchar();
            stage.open = s.read_uchar();
            stage.short5 = s.read_short();
        });
    });
    d->text1 = b.read_wstring();
    d->text2 = b.read_wstring();
    d->byte1 = b.read_uchar();
    d->int1 = b.read_int();
}

// Fills the member list first, because the single int1 follows it in the body. A null body leaves
// the members and int1 unread, though forceInstance has already run.
void AppDatarecive::doAction3521(ByteArray* body) {
    TeamMemberData* d = TeamMemberData::forceInstance();
    if (!body) return;
    readList(*body, d->members, [](ByteArray& r, TeamMemberInfo& m) {
        m.userId = r.read_int();
        m.name = r.read_wstring();
        m.text1 = r.read_wstring();
        m.short1 = r.read_short();
        m.short2 = r.read_short();
    });
    d->int1 = body->read_int();
}
