// Login and session replies, read by the login holders' readers.
#include "engine/base/Log.h"
#include "game/data/RoleData.h"
#include "game/protocol/AppDatarecive.h"
#include "game/protocol/LoginReplies.h"
#include "net/NetService.h"

void AppDatarecive::doAction1001(ByteArray* body) {
    LoginReplies::doAction1001(body);
}
// The refresh token never reaches a log line.
void AppDatarecive::doAction20004(ByteArray* body) {
    LoginReplies::doAction20004(body);
    engine::Log::addSecret(RoleData::instance()->refreshToken);
}

// The session id and the game-server address go to the network service; a
// field the body does not hold leaves the service's present value. The
// session id never reaches a log line.
void AppDatarecive::doAction20005(ByteArray* body) {
    const RoleLoginSession session = LoginReplies::doAction20005(body);
    if (!session.sessionId && !session.gameUrl) return;
    NetService* net = NetService::Instance();
    if (session.sessionId) {
        engine::Log::addSecret(*session.sessionId);
        net->setSessionString(LoginReplies::kSessionKey);
        net->setSessionID(*session.sessionId);
    }
    if (session.gameUrl) net->setServerURL(*session.gameUrl);
}

void AppDatarecive::doAction20006(ByteArray* body) {
    LoginReplies::doAction20006(body);
}
void AppDatarecive::doAction20007(ByteArray* body) {
    LoginReplies::doAction20007(body);
}
void AppDatarecive::doAction21001(ByteArray* body) {
    LoginReplies::doAction21001(body);
}
void AppDatarecive::doAction21005(ByteArray* body) {
    LoginReplies::doAction21005(body);
}
