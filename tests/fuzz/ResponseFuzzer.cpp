// libFuzzer target: a response body as a server sends it. It is framed into
// its message; an error reply's text is read and split into message and
// code; a data reply's body is inflated as the body of a zipped table.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "framework/CCZipHelper.h"
#include "game/data/RmsUpdateData.h"
#include "game/protocol/AppDatarecive.h"
#include "net/ByteArray.h"
#include "net/ReplyFraming.h"

// Most inputs are refused with a warning; printing them is all the time.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setLevel(engine::LogLevel::None);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<ByteArray> msg = frameReply(std::string(reinterpret_cast<const char*>(data), size));
    if (!msg) return 0;
    if (msg->kind == 0) {
        (void)AppDatarecive::splitErrorText(msg->read_wstring());
        return 0;
    }
    RmsUpdateData* versions = RmsUpdateData::forceInstance();
    RmsUpdateInfo zipped;
    zipped.tableId = static_cast<int16_t>(msg->cmd);
    zipped.zipFlag = 1;
    versions->entries.push_back(zipped);
    if (CCZipHelper::instance()->checkFormatType(msg->cmd, msg.get())) (void)msg->read_wstring();
    return 0;
}
