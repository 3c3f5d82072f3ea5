#pragma once
#include <cstdint>
#include <string>

#include "game/GameUI/common/EquipTypeType.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "net/CmdHandleDelegate.h"

class ByteArray;
class PotModelDelegate;

// Why a hero picker was opened; 0 is the full storage window. The values
// past 2 name the formation editor's mode that opens them.
enum HeroOpType : int {
    kHeroOpNone = 0,
    kHeroOpEmptySlot = 1,   // hero list, empty card slot
    kHeroOpReplace = 2,     // hero list, the hero of a card slot
    kHeroOpFormation1 = 3,
    kHeroOpBreakThrough = 4,  // only reports the chosen hero
    kHeroOpFormation4 = 5,
    kHeroOpFormation7 = 6,
    kHeroOpFormation6 = 7,
    kHeroOpFormation5 = 8,
    kHeroOpFormation8 = 9,
    kHeroOpFormation9 = 10,
    kHeroOpFormation10 = 11,
    kHeroOpFormation2 = 12,
    kHeroOpFormation3 = 13,
};

// Which equipment or manual slot opened a picker; 0 is no such picker.
enum PotEntrance : int {
    kPotEntranceNone = 0,
    kPotEntranceHeroEquipEmpty = 1,
    kPotEntranceHeroEquipWorn = 2,
    kPotEntranceStrengthenEmpty = 3,
    kPotEntranceStrengthenWorn = 4,
    kPotEntranceHeroManualEmpty = 5,
    kPotEntranceHeroManualWorn = 6,
    kPotEntranceManualEmpty = 7,
    kPotEntranceManualWorn = 8,
};

// The storage window: items, heroes with their souls, equipment, gems and
// manuals, one tab layer each (items and equipment share one). Opened whole
// from the city, or as a picker that offers one tab to choose a hero, a
// piece of equipment or a manual for a card slot. A picker is made
// invisible, asks for its list and shows itself only when the list holds an
// entry; else it says so in a tip and goes. Created with one reference,
// which the window stack takes over once the window shows.
class PotModel : public TabModelLayer, public CmdHandleDelegate {
public:
    // Table indices of the tabs; the layer of a tab is the child with the
    // tag of its index, except the equipment tab's, which is the items
    // tab's layer.
    enum Tab { kTabItems = 0, kTabHeroes = 1, kTabEquips = 2, kTabGems = 3, kTabManuals = 4, kTabCount = 5 };
    static constexpr int kReplyItems = 1010;
    static constexpr int kReplyHeroes = 1026;
    static constexpr int kReplyManuals = 1700;

    // Registers for replies at once: a picker hears its own list.
    PotModel();
    bool init() override;
    void closeCallBack(engine::Object* sender) override;
    void tabMenuClick() override;

    virtual short getCardBitId() const { return cardBitId_; }
    virtual void setCardBitId(short v) { cardBitId_ = v; }
    virtual PotEntrance getPotEntrance() const { return potEntrance_; }
    virtual void setPotEntrance(PotEntrance v) { potEntrance_ = v; }
    virtual EquipTypeType getEquipType() const { return equipType_; }
    virtual void setEquipType(EquipTypeType v) { equipType_ = v; }
    virtual std::string getOldStorageId() const { return oldStorageId_; }
    virtual void setOldStorageId(const std::string& v) { oldStorageId_ = v; }
    virtual HeroOpType getheroOpType() const { return heroOpType_; }
    virtual void setheroOpType(HeroOpType v) { heroOpType_ = v; }
    virtual short getOldGeneralId() const { return oldGeneralId_; }
    virtual void setOldGeneralId(short v) { oldGeneralId_ = v; }
    virtual PotModelDelegate* getPMDelegate() const { return pmDelegate_; }
    virtual void setPMDelegate(PotModelDelegate* d) { pmDelegate_ = d; }
    // The list a waiting picker asked for (its own answer); a shown window
    // leaves replies to its tabs.
    void cmdHandle(ByteArray* msg) override;
    // An error or a failed transfer of the list a picker waits for: it goes.
    void notifyResponseState(ByteArray* msg) override;

    short getMethodIndex() const { return methodIndex_; }
    bool isShown() const { return shown_; }

    // The tab titles, only the picker's tab for a picker.
    void loadPotModel();
    // Reports the chosen hero to the delegate, when there is one.
    void setHeroIndex(int index);
    // The position of table index tab in the tab strip; -1 when dropped.
    int visibleTab(int tab) const;
    // Selects table index tab at its position (the first tab when it was
    // dropped).
    void selectTab(int tab);
    // The layer shown now, or null.
    engine::Node* getShownLayer() const { return shownLayer_; }

    // The full window, built and shown on table index tab.
    static PotModel* openStorage(int tab);
    // Pickers; each asks for its list and is shown when it arrives.
    static PotModel* enterPotModelHero(HeroOpType op, int oldGeneralId, int cardBitId);
    static PotModel* enterPotModelEquip(PotEntrance entrance, EquipTypeType equipType, const std::string& oldStorageId,
                                        int cardBitId);
    static void enterPotModelMethod(uint8_t cardBit, int16_t methodIndex, PotEntrance entrance);

private:
    bool isEquipPicker() const;
    bool isHeroPicker() const;
    bool isManualPicker() const;
    void showPicker();
    // The tip, then the picker goes.
    void dropPicker(const char* tipKey);
    // Drops every title but tab's, which becomes the window's only tab.
    void keepOnlyTab(int tab);

    short cardBitId_ = 0;
    PotEntrance potEntrance_ = kPotEntranceNone;
    EquipTypeType equipType_ = 0;
    std::string oldStorageId_;
    HeroOpType heroOpType_ = kHeroOpNone;
    short oldGeneralId_ = 0;
    PotModelDelegate* pmDelegate_ = nullptr;
    short methodIndex_ = 0;
    bool shown_ = false;
    bool dropped_ = false;
    ReplyGate gate_{this};
    engine::Node* shownLayer_ = nullptr;  // a child
};
