#pragma once
#include <cstdint>
#include <vector>

#include "game/GameUI/common/LazyTabWindow.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

class ForceListLayer;

// The campaign chapter window: one tab per chapter of the link group of the
// chapter asked for, and the campaign formation as the last tab. Chapter
// tabs share one ForceListLayer.
class ForceListModel : public LazyTabWindow, public CmdHandleDelegate {
public:
    static constexpr int kChapterReply = 3001;
    static constexpr int kTagBackButton = 2100;
    static constexpr int kTagChapterName = 2101;

    ForceListModel() : LazyTabWindow("ForceListModel") {}
    ~ForceListModel() override;
    bool init() override;
    // Requests the chapter (0: the player's current one); its reply lays the
    // window out the first time and shows the chapter.
    void setCurForceId(int16_t forceId);
    int16_t getCurForceId() const { return forceId_; }
    // Module 17: laid out at once from the chapter loaded last, or from the
    // reply to a request for the current one when none is loaded.
    void openCurrent();

    void cmdHandle(ByteArray* msg) override;
    // An error reply to its own chapter request: the tab strip goes back.
    void notifyResponseState(ByteArray* msg) override;
    void tabMenuClick() override;
    void setVisible(bool visible) override;
    void closeCallBack(engine::Object* sender) override;
    void backToDirectory(engine::Object* sender);

    // The chapter layer once made.
    ForceListLayer* chapterLayer(bool make = false);
    const std::vector<int16_t>& linkedChapters() const { return linked_; }
    int formationTab() const { return static_cast<int>(tabTitles_.size()) - 1; }
    bool waiting() const { return gate_.waiting(); }

protected:
    int makerIndex(int tab) const override;

private:
    void sendAction3001();
    void loadForceShow();
    void loadForceListModel(int16_t forceId);
    void startForceList();

    int16_t forceId_ = 0;
    std::vector<int16_t> linked_;
    bool firstShow_ = true;
    bool showOnReply_ = false;
    bool plotShown_ = false;
    bool rollingBack_ = false;
    int fallbackTab_ = 0;
    int shownTab_ = -1;
    ForceListLayer* layer_ = nullptr;  // held
    ReplyGate gate_{this};
};
