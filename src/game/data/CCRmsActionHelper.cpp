/*
 * Maps configuration table ids to the functions that parse them and runs the one asked for. The
 * array kTables serves both lookups: doAction searches it by id, and tableChain copies its ids out
 * in the same order, so the loading order and the set of accepted ids cannot drift apart. The
 * version list, 7003, is parsed here as well but has no row in the array, so doAction refuses that
 * id and it has to be called directly.
 */
#include "game/data/CCRmsActionHelper.h"

#include "game/data/CLocalMsgData.h"
#include "game/data/LoginData.h"
#include "game/data/RecordReader.h"
#include "game/data/RmsUpdateData.h"
#include "game/data/StaticData.h"
#include "net/ByteArray.h"

namespace {

// Pairs a table id with the static parser for its body; plain function pointers let the whole
// array be constexpr.
struct TableParser {
    int16_t id;
    void (*parse)(ByteArray*);
};

// The loading chain's order.
constexpr TableParser kTables[] = {
    {7006, &CCRmsActionHelper::doAction7006}, {7007, &CCRmsActionHelper::doAction7007},
    {7008, &CCRmsActionHelper::doAction7008}, {7009, &CCRmsActionHelper::doAction7009},
    {7010, &CCRmsActionHelper::doAction7010}, {7011, &CCRmsActionHelper::doAction7011},
    {7012, &CCRmsActionHelper::doAction7012}, {7013, &CCRmsActionHelper::doAction7013},
    {7014, &CCRmsActionHelper::doAction7014}, {7015, &CCRmsActionHelper::doAction7015},
    {7017, &CCRmsActionHelper::doAction7017}, {7023, &CCRmsActionHelper::doAction7023},
    {7026, &CCRmsActionHelper::doAction7026}, {7027, &CCRmsActionHelper::doAction7027},
    {7028, &CCRmsActionHelper::doAction7028}, {7029, &CCRmsActionHelper::doAction7029},
    {7034, &CCRmsActionHelper::doAction7034}, {7048, &CCRmsActionHelper::doAction7048},
    {7062, &CCRmsActionHelper::doAction7062}, {7065, &CCRmsActionHelper::doAction7065},
    {7066, &CCRmsActionHelper::doAction7066}, {7067, &CCRmsActionHelper::doAction7067},
    {7068, &CCRmsActionHelper::doAction7068}, {7069, &CCRmsActionHelper::doAction7069},
    {7070, &CCRmsActionHelper::doAction7070}, {7071, &CCRmsActionHelper::doAction7071},
    {7072, &CCRmsActionHelper::doAction7072}, {7201, &CCRmsActionHelper::doAction7201},
    {7202, &CCRmsActionHelper::doAction7202}, {7203, &CCRmsActionHelper::doAction7203},
    {7204, &CCRmsActionHelper::doAction7204}, {7205, &CCRmsActionHelper::doAction7205},
    {7206, &CCRmsActionHelper::doAction7206}, {7207, &CCRmsActionHelper::doAction7207},
    {7208, &CCRmsActionHelper::doAction7208}, {7215, &CCRmsActionHelper::doAction7215},
    {7211, &CCRmsActionHelper::doAction7211}, {7300, &CCRmsActionHelper::doAction7300},
    {7213, &CCRmsActionHelper::doAction7213}, {7214, &CCRmsActionHelper::doAction7214},
    {7073, &CCRmsActionHelper::doAction7073},
};
// Ties the row count to the array size in tableChain's return type. Without it, a 42nd row would
// be missing from the chain, and a removed row would make the copy loop read past the end of
// kTables.
static_assert(std::size(kTables) == 41);

}  // namespace

const std::array<int16_t, 41>& CCRmsActionHelper::tableChain() {
    // Filled by the lambda on the first call and kept until the program ends, so the returned
    // reference stays valid for callers.
    static const std::array<int16_t, 41> chain = [] {
        std::array<int16_t, 41> ids{};
        for (size_t i = 0; i < ids.size(); ++i) ids[i] = kTables[i].id;
        return ids;
    }();
    return chain;
}

// The ids in kTables are distinct, so the first match is the only one. True means that a parser
// ran, not that data arrived: a known id with a null body also returns true and leaves that
// table's holders empty.
bool CCRmsActionHelper::doAction(int tableId, ByteArray* body) {
    for (const TableParser& table : kTables) {
        if (table.id == tableId) {
            table.parse(body);
            return true;
        }
    }
    return false;
}

void CCRmsActionHelper::readVersionEntries(ByteArray& body, std::vector<RmsUpdateInfo>& entries) {
    records::readList(body, entries, [](ByteArray& b, RmsUpdateInfo& e) {
        e.tableId = b.read_short();
        e.version = b.read_short();
        e.versionText = b.read_wstring();
        e.zipFlag = b.read_short();
    });
}

void CCRmsActionHelper::doAction7003(ByteArray* body) {
    RmsUpdateData* list = RmsUpdateData::forceInstance();
    CLocalMsgData* messages = CLocalMsgData::forceInstance();
    // The list and message holders are already renewed at this point, so a null body clears them,
    // while the passport id and gmUserId further down keep their earlier values.
    if (!body) return;
    list->forceFlag = body->read_uchar();
    list->headText = body->read_wstring();
    readVersionEntries(*body, list->entries);
    // Taken from the records held, not from a number in the body, so entryCount and entries agree
    // after a parse.
    list->entryCount = static_cast<int16_t>(list->entries.size());
    list->noticeText = body->read_wstring();
    list->picturesFlag = body->read_uchar();
    messages->beginTime = body->read_int();
    messages->endTime = body->read_int();
    records::readList(*body, messages->messages, [](ByteArray& b, LocalMsgInfo& m) {
        m.seconds = b.read_int();
        m.text = b.read_wstring();
    });
    // Kept values are replaced only by fields the body holds.
    records::readWholeText(*body, LoginData::instance()->passportId);
    // Four bytes is the size of the int32 read next: at length 3 the read is skipped and the
    // earlier id stays, where an unguarded read could overwrite it with zero.
    if (body->length() >= 4) StaticData::instance()->gmUserId = body->read_int();
}
