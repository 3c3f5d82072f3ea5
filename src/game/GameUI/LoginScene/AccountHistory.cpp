/*
 * Keeps the list of accounts used on this device in one file and brings it up to date after a
 * login or registration. Reading turns each record back into an AccountInfo with its password
 * opened; writing seals the passwords again and replaces the whole file. The three update
 * functions change only the list they are given, with values taken from LoginData, so LoginData
 * has to be filled before them and write has to be called after them. Sealing and opening share
 * one key from the deployment settings and bind each password to its account name.
 */
#include "game/GameUI/LoginScene/AccountHistory.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "engine/base/Log.h"
#include "engine/support/FileUtils.h"
#include "framework/CCFileManager.h"
#include "game/data/AccountData.h"
#include "game/data/LoginData.h"
#include "net/Base64.h"
#include "net/ByteArray.h"
#include "net/DeploymentSettings.h"

namespace {

constexpr unsigned kWriteBuffer = 16 * 1024;
// Twelve bytes is the default nonce length of GCM in OpenSSL, so no call sets it; another size
// would need one before the nonce is given.
constexpr size_t kNonce = 12, kTag = 16, kKey = 32;
// The largest int16, because the file stores the record count in that type.
constexpr int kMostRecords = 32767;

using Key = std::array<unsigned char, kKey>;

// Turns 64 hex digits of either case into 32 bytes, the first digit of a pair being the high half:
// "a7" gives 10 * 16 + 7 = 167. A wrong length or any other character yields no key at all, not a
// partial one.
std::optional<Key> sealKey() {
    const std::string hex = DeploymentSettings::shared().value(DeploymentSettings::kAccountFileKey);
    if (hex.size() != 2 * kKey) return std::nullopt;
    Key key{};
    for (size_t i = 0; i < kKey; ++i) {
        unsigned v = 0;
        for (char c : {hex[2 * i], hex[2 * i + 1]}) {
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0) return std::nullopt;
            v = v * 16 + static_cast<unsigned>(d);
        }
        key[i] = static_cast<unsigned char>(v);
    }
    return key;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The pointer frees the context on every way out, but it is null when the allocation failed, so
// callers test it before use.
CipherContext newContext() { return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free); }

const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Reads the fields in exactly the order writeRecord puts them. The name has to come first because
// opening the password needs it.
AccountInfo readRecord(ByteArray& in) {
    AccountInfo a;
    a.accountName = in.read_string();
    a.password = AccountHistory::open(a.accountName, in.read_string());
    a.netType = static_cast<int8_t>(in.read_uchar());
    a.zoneId = in.read_int();
    a.serverState = in.read_short();
    a.serverName = in.read_string();
    a.serverUrl = in.read_string();
    a.savePassword = in.read_uchar() != 0;
    a.quickLogin = in.read_uchar() != 0;
    return a;
}

// A change of field, type or order here needs the same change in readRecord; the file carries no
// version or field names that would reveal a mismatch.
void writeRecord(ByteArray& out, const AccountInfo& a) {
    out.write_string(a.accountName);
    out.write_string(AccountHistory::seal(a.accountName, a.password));
    out.write_uchar(static_cast<uint8_t>(a.netType));
    out.write_int(a.zoneId);
    out.write_short(a.serverState);
    out.write_string(a.serverName);
    out.write_string(a.serverUrl);
    out.write_uchar(a.savePassword ? 1 : 0);
    out.write_uchar(a.quickLogin ? 1 : 0);
}

}  // namespace

std::string AccountHistory::path() { return engine::FileUtils::shared().getWritablePath() + kFileName; }

// A file that holds zero records gives an empty list, which is not the same result as nothing.
std::optional<std::vector<AccountInfo>> AccountHistory::read() {
    CCFileManager* files = CCFileManager::Instance();
    const std::string file = path();
    if (!files->checkFileIsExist(file)) return std::nullopt;
    std::unique_ptr<ByteArray> in(files->readFileFromPath(file));
    if (!in) return std::nullopt;
    std::vector<AccountInfo> records;
    // A negative count is raised to 0, since the cast for reserve would otherwise turn it into an
    // enormous size.
    const int n = std::max<int>(0, in->read_short());
    records.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) records.push_back(readRecord(*in));
    return records;
}

bool AccountHistory::write(const std::deque<AccountInfo>& accounts) {
    ByteArray out(kWriteBuffer);
    int16_t n = 0;
    // The count stands before the records, so it is worked out in a pass of its own. Names "a", ""
    // and "b" give n = 2. The cap also keeps ++n from overflowing.
    for (const AccountInfo& a : accounts)
        if (!a.accountName.empty() && n < kMostRecords) ++n;
    out.write_short(n);
    int written = 0;
    for (const AccountInfo& a : accounts) {
        // Must skip the same records as the counting pass, or the count would not match what
        // follows it. Past the cap, the records at the back of the list are dropped.
        if (a.accountName.empty() || written == n) continue;
        writeRecord(out, a);
        ++written;
    }
    const bool saved = CCFileManager::Instance()->saveFileToPath(path(), &out);
    if (!saved) engine::logWarn("account history: %s was not written", kFileName);
    return saved;
}

std::string AccountHistory::seal(const std::string& accountName, const std::string& password) {
    if (password.empty()) return std::string();
    const std::optional<Key> key = sealKey();
    if (!key) {
        engine::logWarn("account history: no usable %s; the password is not kept", DeploymentSettings::kAccountFileKey);
        return std::string();
    }
    // nonce | cipher text | tag
    std::string sealed(kNonce + password.size() + kTag, '\0');
    // These pointers lead into the string's own buffer, so it must not be resized before the
    // encoding. An 8-byte password takes 12 + 8 + 16 = 36 bytes, with the text at 12 and the tag
    // at 20.
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    unsigned char* text = nonce + kNonce;
    unsigned char* tag = text + password.size();
    CipherContext ctx = newContext();
    int len = 0;
    // Each call draws a new random nonce, because GCM must not use one twice with the same key;
    // the same password therefore seals differently each time. The update without an output buffer
    // adds the account name as associated data and has to precede the text.
    bool ok = ctx && RAND_bytes(nonce, kNonce) == 1 &&
              EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce) == 1 &&
              EVP_EncryptUpdate(ctx.get(), nullptr, &len, bytes(accountName), static_cast<int>(accountName.size())) == 1;
    ok = ok && EVP_EncryptUpdate(ctx.get(), text, &len, bytes(password), static_cast<int>(password.size())) == 1;
    // The tag exists only after the final step, so it is fetched last.
    ok = ok && EVP_EncryptFinal_ex(ctx.get(), text + len, &len) == 1 &&
         EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, tag) == 1;
    if (!ok) {
        engine::logWarn("account history: the password could not be sealed and is not kept");
        return std::string();
    }
    return kSealMark + base64_encode(sealed.data(), static_cast<int>(sealed.size()));
}

// Each step that fails gives the field back unchanged, which is how a plain password gets through.
// The name must equal the one used for sealing, or the tag will not match.
std::string AccountHistory::open(const std::string& accountName, const std::string& field) {
    const std::string mark = kSealMark;
    if (field.compare(0, mark.size(), mark) != 0) return field;
    const std::string encoded = field.substr(mark.size());
    const std::string sealed = base64_decode(encoded, static_cast<int>(encoded.size()));
    const std::optional<Key> key = sealKey();
    // The size test has to come before the subtraction below, which would wrap around on a shorter
    // text. With 36 bytes, 36 - 12 - 16 leaves 8 for the password.
    if (!key || sealed.size() < kNonce + kTag) return field;
    const size_t textSize = sealed.size() - kNonce - kTag;
    const unsigned char* nonce = bytes(sealed);
    const unsigned char* text = nonce + kNonce;
    // Copied because the call that sets the tag takes a pointer to non-const data.
    std::array<unsigned char, kTag> tag{};
    std::copy_n(text + textSize, kTag, tag.begin());
    std::string plain(textSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    CipherContext ctx = newContext();
    int len = 0;
    bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce) == 1 &&
              EVP_DecryptUpdate(ctx.get(), nullptr, &len, bytes(accountName), static_cast<int>(accountName.size())) == 1;
    // The update already writes plain text before anything is verified; only the final step checks
    // the tag. Hence plain is returned only when the whole chain succeeded.
    ok = ok && EVP_DecryptUpdate(ctx.get(), out, &len, text, static_cast<int>(textSize)) == 1 &&
         EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTag, tag.data()) == 1 &&
         EVP_DecryptFinal_ex(ctx.get(), out + len, &len) == 1;
    return ok ? plain : field;
}

AccountInfo AccountHistory::fromLogin(bool savePassword, bool quickLogin) {
    const LoginData* login = LoginData::instance();
    AccountInfo a;
    a.accountName = login->passportId;
    a.password = login->password;
    a.netType = login->netType;
    a.zoneId = login->zoneId;
    a.serverState = login->serverState;
    a.serverName = login->serverName;
    a.serverUrl = login->serverUrl;
    a.savePassword = savePassword;
    a.quickLogin = quickLogin;
    return a;
}

namespace {

// Removes one record at most; later ones with the same name stay.
void removeFirstNamed(std::deque<AccountInfo>& accounts, const std::string& name) {
    auto it = std::find_if(accounts.begin(), accounts.end(), [&](const AccountInfo& a) { return a.accountName == name; });
    if (it != accounts.end()) accounts.erase(it);
}

}  // namespace

// With accounts from the file, or with an empty list, the login becomes the front record.
// Otherwise every record is rewritten behind the old ones, which are then cut off.
void AccountHistory::updateForLoginPanel(std::deque<AccountInfo>& accounts, bool hasSavedAccounts,
                                         int selectedAccount, bool savePassword) {
    const LoginData* login = LoginData::instance();
    if (hasSavedAccounts) {
        removeFirstNamed(accounts, login->passportId);
        accounts.push_front(fromLogin(savePassword, login->quickLogin));
        return;
    }
    if (accounts.empty()) {
        accounts.push_front(fromLogin(savePassword, login->quickLogin));
        return;
    }
    // Only device accounts (reply 20006): each is rewritten with the chosen
    // server, the one logged in with first.
    const size_t m = accounts.size();
    // With A, B, C and index 1 selected, m is 3. A' is appended, B' is inserted at position 3 and
    // C' is appended, giving A B C B' A' C'; erasing the first 3 leaves B' A' C'. The bound m is
    // fixed beforehand, so the loop never reaches the new records.
    for (size_t i = 0; i < m; ++i) {
        AccountInfo copy = accounts[i];
        copy.netType = login->netType;
        copy.zoneId = login->zoneId;
        copy.serverState = login->serverState;
        copy.serverName = login->serverName;
        copy.serverUrl = login->serverUrl;
        // The selected index counts only when this is no quick login; in a quick login the record
        // flagged for it is matched instead.
        const bool selected = !login->quickLogin && static_cast<int>(i) == selectedAccount;
        if (selected || (login->quickLogin && copy.quickLogin)) {
            copy.accountName = login->passportId;
            copy.password = login->password;
            copy.savePassword = savePassword;
            if (selected) copy.quickLogin = login->quickLogin;
            accounts.insert(accounts.begin() + static_cast<std::ptrdiff_t>(m), copy);
        } else {
            // The records not logged in with take the new server too, but lose their password.
            copy.password.clear();
            copy.savePassword = true;
            accounts.push_back(copy);
        }
    }
    accounts.erase(accounts.begin(), accounts.begin() + static_cast<std::ptrdiff_t>(m));
}

void AccountHistory::updateForServerChoice(std::deque<AccountInfo>& accounts) {
    const LoginData* login = LoginData::instance();
    removeFirstNamed(accounts, login->passportId);
    accounts.push_front(fromLogin(true, login->quickLogin));
}

// Remember-password is on and quick-login off, whatever LoginData says about the latter.
void AccountHistory::updateForRegistration(std::deque<AccountInfo>& accounts) {
    accounts.push_front(fromLogin(true, false));
}
