/*
 * Decodes login replies field by field into the shared data holders. The read order is the wire
 * format: each read moves the body's position, so a field added, dropped or moved shifts all that
 * follow. Most readers fetch their holder before testing for a null body, so that step happens
 * even without a reply. Only the role login also returns something, namely the values the network
 * service needs next.
 */
#include "game/protocol/LoginReplies.h"

#include <vector>

#include "game/data/AccountData.h"
#include "game/data/LoginData.h"
#include "game/data/RecordReader.h"
#include "game/data/ResourcesData.h"
#include "game/data/RoleData.h"
#include "game/data/ServiceData.h"
#include "net/ByteArray.h"

using records::ignoreShort;
using records::readList;

namespace {

void readRoles(ByteArray& body, RoleData& data) {
    readList(body, data.roles, [](ByteArray& b, RoleInfo& r) {
        r.roleId = b.read_int();
        r.name = b.read_wstring();
        r.int1 = b.read_int();
        r.int2 = b.read_int();
        // The skip count lies between int2 and zoneId, so it must be consumed here or zoneId would
        // be read from the wrong bytes.
        ignoreShort(b);
        r.zoneId = b.read_int();
    });
    ignoreShort(body);
}

}  // namespace

void LoginReplies::doAction1001(ByteArray* body) {
    // LoginData lives across logins: a reply cut short keeps what it does not hold.
    if (body) records::readWholeText(*body, LoginData::instance()->newAccountName);
}

void LoginReplies::doAction20004(ByteArray* body) {
    RoleData* data = RoleData::forceInstance();
    if (!body) return;
    // The byte is taken as signed: 255 on the wire becomes -1.
    data->result = static_cast<int8_t>(body->read_uchar());
    data->roleSession = body->read_wstring();
    data->text2 = body->read_wstring();
    data->refreshToken = body->read_wstring();
    readRoles(*body, *data);
}

void LoginReplies::doAction20007(ByteArray* body) {
    RoleData* data = RoleData::forceInstance();
    if (!body) return;
    data->result = static_cast<int8_t>(body->read_uchar());
    data->roleSession = body->read_wstring();
    readRoles(*body, *data);
}

RoleLoginSession LoginReplies::doAction20005(ByteArray* body) {
    RoleLoginSession session;
    LoginData* login = LoginData::instance();
    if (!body) {
        login->loginResult = 0;
        return session;
    }
    // A short reply reads as result 0, so the login panel does nothing.
    login->loginResult = static_cast<int8_t>(body->read_uchar());
    std::string text;
    if (records::readWholeText(*body, text)) session.sessionId = text;
    // The length checks keep the earlier hasRole and zoneId when the body ends early; an unchecked
    // read would overwrite them.
    if (body->length() >= 1) login->hasRole = static_cast<int8_t>(body->read_uchar());
    if (body->length() >= 4) login->zoneId = body->read_int();
    // Cleared first so that a message from an earlier login cannot survive a short reply.
    login->loginMessage.clear();
    records::readWholeText(*body, login->loginMessage);
    if (records::readWholeText(*body, login->gameUrl)) session.gameUrl = login->gameUrl;
    ignoreShort(*body);
    return session;
}

void LoginReplies::doAction20006(ByteArray* body) {
    AccountData* data = AccountData::instance();
    if (!body) return;
    const bool wasEmpty = data->accounts.empty();
    struct Entry {
        std::string name;
        uint8_t flag = 0;
    };
    // Each entry is a text and a flag, with no skip count after it.
    std::vector<Entry> entries;
    // An entry takes at least 3 bytes, so a count of 50 with 10 bytes left is cut to 3.
    const int count = records::boundedCount(body->read_short(), *body, 3);
    for (int i = 0; i < count; ++i) {
        Entry& e = entries.emplace_back();
        e.name = body->read_wstring();
        e.flag = body->read_uchar();
    }
    ignoreShort(*body);
    // Tested only after the entries are read, so the body's position moves on either way.
    if (!wasEmpty) return;
    for (const Entry& e : entries) {
        // Only entries with flag 0 become accounts.
        if (e.flag != 0) continue;
        AccountInfo account;
        account.accountName = e.name;
        data->accounts.push_back(account);
    }
}

void LoginReplies::doAction21001(ByteArray* body) {
    ResourcesData* data = ResourcesData::forceInstance();
    if (!body) return;
    readList(*body, data->packages, [](ByteArray& b, ResourcesInfo& p) {
        p.int1 = b.read_int();
        p.version = b.read_int();
        p.packageUrl = b.read_wstring();
        p.text2 = b.read_wstring();
    });
}

void LoginReplies::doAction21005(ByteArray* body) {
    ServiceData* data = ServiceData::forceInstance();
    if (!body) return;
    // Keeps the count as sent; servers can hold fewer when the body is short.
    data->count = body->read_short();
    records::readRecords(*body, data->count, data->servers, [](ByteArray& b, ServiceInfo& s) {
        s.name = b.read_wstring();
        s.url = b.read_wstring();
        s.state = b.read_byte();
    });
}
