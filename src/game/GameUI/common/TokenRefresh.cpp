/*
 * Reads the three texts of a token reply, stores the middle one in the role data and hands the
 * other two back; a separate call resets three pending flags in the login data.
 */
#include "game/GameUI/common/TokenRefresh.h"

#include "engine/base/Log.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/data/LoginData.h"
#include "game/data/RoleData.h"

TokenTexts readTokenReply(ByteArray* reply) {
    TokenTexts texts;
    // A null reply gives empty texts with cut still false.
    if (!reply) return texts;
    ReplyReader r(reply);
    texts.first = r.text();
    const std::string token = r.text();
    texts.third = r.text();
    // Checked after all three reads, so a reply that ends within the third text also leaves the
    // held token alone.
    texts.cut = r.cut();
    if (!texts.cut && !token.empty()) {
        engine::Log::addSecret(token);
        RoleData::instance()->refreshToken = token;
    }
    return texts;
}

void clearPendingFlags() {
    LoginData* login = LoginData::instance();
    login->purchasePending = false;
    login->realNamePending = false;
    login->addictionQueryPending = false;
}
