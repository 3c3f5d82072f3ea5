// City, text, help and level tables.
#include "game/data/CCRmsActionHelper.h"
#include "game/data/RankTypeData.h"
#include "game/data/RecordReader.h"
#include "game/data/RmsActivationData.h"
#include "game/data/RmsBuildListData.h"
#include "game/data/RmsBuildTypeData.h"
#include "game/data/RmsDesData.h"
#include "game/data/RmsGameHelpData.h"
#include "game/data/RmsHelpData.h"
#include "game/data/RmsMartialData.h"
#include "game/data/RmsNovGuideData.h"
#include "game/data/RmsScreenModelData.h"
#include "game/data/RmsScreenTipsData.h"
#include "game/data/RmsServiceMessageData.h"

using records::ignoreShort;
using records::readList;

// One body fills two holders: the building types, then the buildings, which carry a typeId like
// the one that identifies a type. Both holders are renewed before the null test, so new buildings
// never sit beside types from an earlier load.
void CCRmsActionHelper::doAction7006(ByteArray* body) {
    RmsBuildTypeData* types = RmsBuildTypeData::forceInstance();
    RmsBuildListData* buildings = RmsBuildListData::forceInstance();
    if (!body) return;
    readList(*body, types->types, [](ByteArray& b, RmsBuildTypeInfo& t) {
        t.typeId = b.read_short();
        t.name = b.read_wstring();
        t.picture = b.read_wstring();
        t.lockedTip = b.read_wstring();
        readList(b, t.links, [](ByteArray& l, RmsBuildLinkInfo& link) {
            link.screenModelId = l.read_uchar();
        });
        // Set once the inner list is complete. It is a copy of the size, so code that edits links
        // later must update it too.
        t.linkCount = static_cast<int16_t>(t.links.size());
        // Stands after the links in the body, so it cannot be moved up to the other single fields.
        t.plateFlag = b.read_uchar();
    });
    types->count = static_cast<int16_t>(types->types.size());
    readList(*body, buildings->buildings, [](ByteArray& b, RmsBuildListInfo& l) {
        l.buildId = b.read_short();
        l.name = b.read_wstring();
        l.typeId = b.read_short();
        l.slot = b.read_short();
    });
    buildings->count = static_cast<int16_t>(buildings->buildings.size());
}

void CCRmsActionHelper::doAction7007(ByteArray* body) {
    RmsScreenModelData* data = RmsScreenModelData::forceInstance();
    if (!body) return;
    readList(*body, data->models, [](ByteArray& b, RmsScreenModelInfo& m) {
        // A model id is one byte, the same width as screenModelId in the links of table 7006, so a
        // link can name any model from 0 to 255.
        m.id = b.read_uchar();
        m.text1 = b.read_wstring();
        m.text2 = b.read_wstring();
        m.moduleId = b.read_uchar();
        m.hidden = b.read_uchar();
        m.unlockText = b.read_wstring();
    });
    data->count = static_cast<int16_t>(data->models.size());
}

void CCRmsActionHelper::doAction7008(ByteArray* body) {
    RmsDesData* data = RmsDesData::forceInstance();
    if (!body) return;
    readList(*body, data->titles, [](ByteArray& b, RmsDesInfo& d) {
        d.desId = b.read_short();
        d.text1 = b.read_wstring();
        d.byte1 = b.read_uchar();
    });
    // Counts the titles really stored, so a loop up to count stays inside the vector.
    data->count = static_cast<int16_t>(data->titles.size());
}

// Spreads one body over four holders: help entries, screen tips, an activation text and a service
// text, in that order. All four are renewed before anything is read, so a null body empties the
// whole group together.
void CCRmsActionHelper::doAction7014(ByteArray* body) {
    RmsHelpData* help = RmsHelpData::forceInstance();
    RmsScreenTipsData* tips = RmsScreenTipsData::forceInstance();
    RmsActivationData* activation = RmsActivationData::forceInstance();
    RmsServiceMessageData* service = RmsServiceMessageData::forceInstance();
    if (!body) return;
    readList(*body, help->entries, [](ByteArray& b, RmsHelpInfo& h) {
        h.text1 = b.read_wstring();
        h.text2 = b.read_wstring();
    });
    // A tip is a single text with no other fields, so the shared ReadText reader is enough.
    readList(*body, tips->tips, records::ReadText{});
    // The last two texts carry no marker; only their order decides which holder receives which.
    activation->text = body->read_wstring();
    service->text = body->read_wstring();
}

void CCRmsActionHelper::doAction7048(ByteArray* body) {
    RmsNovGuideData* data = RmsNovGuideData::forceInstance();
    if (!body) return;
    readList(*body, data->guides, [](ByteArray& b, RmsNovGuideInfo& g) {
        g.guideId = b.read_short();
        readList(b, g.texts, [](ByteArray& t, RmsNovExpandInfo& e) { e.text = t.read_wstring(); });
    });
    // Belongs to the table as a whole and follows the last guide, so it is read outside the list
    // reader.
    data->text = body->read_wstring();
}

void CCRmsActionHelper::doAction7208(ByteArray* body) {
    RmsGameHelpData* data = RmsGameHelpData::forceInstance();
    if (!body) return;
    readList(*body, data->pages, [](ByteArray& b, RmsGameHelpInfo& p) {
        // The ids are stored as one text, just as tipIds is below; nothing is split or checked
        // here, so that is left to the code that uses them.
        p.moduleIds = b.read_wstring();
        p.title = b.read_wstring();
        p.text3 = b.read_wstring();
        readList(b, p.tips, [](ByteArray& t, RmsGameHelpInfoTips& tip) {
            tip.tipIds = t.read_wstring();
            tip.text2 = t.read_wstring();
            tip.text3 = t.read_wstring();
        });
    });
}

void CCRmsActionHelper::doAction7065(ByteArray* body) {
    RankTypeData* data = RankTypeData::forceInstance();
    if (!body) return;
    readList(*body, data->kinds, [](ByteArray& b, RankTypeInfo& k) {
        k.rankingType = b.read_uchar();
        k.text1 = b.read_wstring();
        k.text2 = b.read_wstring();
        k.text3 = b.read_wstring();
    });
    // Without this line count would not follow the list, since readList is given only the vector.
    data->count = static_cast<int16_t>(data->kinds.size());
}

// Reads the martial levels as one long flat record in which shorts, ints and texts alternate. A
// read of the wrong width therefore shows up as odd values in later fields, not at the line that
// caused it.
void CCRmsActionHelper::doAction7071(ByteArray* body) {
    RmsMartialData* data = RmsMartialData::forceInstance();
    if (!body) return;
    readList(*body, data->levels, [](ByteArray& b, RmsMartialInfo& m) {
        m.level = b.read_short();
        m.short2 = b.read_short();
        m.int1 = b.read_int();
        m.mainLevelLimit = b.read_short();
        m.heroLevelLimit = b.read_short();
        m.int2 = b.read_int();
        m.fightHeroCount = b.read_short();
        m.int3 = b.read_int();
        m.text1 = b.read_wstring();
        // Three shorts stand in a row here and only the middle one is kept: 4, 7, 9 gives short6 =
        // 7. Both ignored reads are needed, the second so that unlockText starts at its own first
        // byte.
        ignoreShort(b);
        m.short6 = b.read_short();
        ignoreShort(b);
        m.unlockText = b.read_wstring();
    });
}
