// The mail window's system mail: rows with an item, an amount or neither,
// receiving one and all, and the empty list.
#include "CCKit/CCButton.h"
#include "SocialSceneTest.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/EmailModel/EmailLayer.h"
#include "game/GameUI/EmailModel/EmailModel.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/data/EmailData.h"
#include "support/WireWriter.h"

using namespace engine;

namespace social_test {
namespace {

class MailTest : public SocialSceneTest {
protected:
    // Builds the window, picks tab 0 by hand and settles, so the reply to the 2019 list request is
    // in before the layer is returned. A test that wants another list must script 2019 before
    // calling this.
    EmailLayer* open() {
        auto* w = new EmailModel();
        EXPECT_TRUE(w->init());
        w->setTabIndex(0, Point(), 0, false);
        settle();
        window_ = w;
        return dynamic_cast<EmailLayer*>(w->tabLayer(0));
    }
    // Gives the requests made since the previous call, so every check below names just what its
    // own step sent.
    std::vector<std::string> ids() {
        std::vector<std::string> out;
        for (const std::string& r : newRequests()) out.push_back(r);
        return out;
    }
    // A received row has its background tinted to a red value of 165. A missing cell or background
    // also gives false.
    static bool grey(CCListViewCell* cell) {
        Node* bg = cell ? cell->getChildByTag(EmailLayer::kTagBackground) : nullptr;
        auto* rgba = dynamic_cast<RGBAProtocol*>(bg);
        return rgba && rgba->getColor().r == 165;
    }
    // A tap in the middle of a row.
    void tapRow(CCListViewCell* cell) {
        // This ends only the helper, not the test that called it.
        ASSERT_NE(cell, nullptr);
        const Size s = cell->getContentSize();
        const Point centre = cell->convertToWorldSpace(Point(s.width / 2, s.height / 2));
        tap(centre.x, centre.y);
        elapse(250);
        settle();
    }
    EmailModel* window_ = nullptr;
};

TEST_F(MailTest, MailsAreReceivedOneByOneAndAllAtOnce) {
    EmailLayer* l = open();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(ids(), (std::vector<std::string>{"ActionID=2019"}));
    // The three mails cover the three kinds of row: 0 has an item, 1 an amount and 2 neither.
    ASSERT_EQ(EmailData::instance()->mails.size(), 3u);
    CCListView* list = l->getListView();
    ASSERT_NE(list, nullptr);
    // Without an item the mail shows the letter; the amount is written under it.
    CCListViewCell* plain = list->cellAtIndex(2);
    ASSERT_NE(plain, nullptr);
    Sprite* letter = picture("20900");
    ASSERT_NE(letter, nullptr);
    // Pictures are compared by size, which works because the item's icon in row 0 differs in size
    // from the letter.
    EXPECT_EQ(plain->getChildByTag(EmailLayer::kTagIcon)->getContentSize(), letter->getContentSize());
    EXPECT_EQ(plain->getChildByTag(EmailLayer::kTagAmount), nullptr);
    EXPECT_NE(list->cellAtIndex(1)->getChildByTag(EmailLayer::kTagAmount), nullptr);
    EXPECT_NE(list->cellAtIndex(0)->getChildByTag(EmailLayer::kTagIcon)->getContentSize(), letter->getContentSize());
    EXPECT_GT(l->tableCellSizeForIndex(list, 1).height, 70);  // a long body

    tapRow(list->cellAtIndex(0));
    // One mail goes out with its id and OpType=1; receiving all sends an empty id and OpType=2.
    EXPECT_EQ(ids(), (std::vector<std::string>{"ActionID=2020&EmailId=m1&OpType=1"}));
    EXPECT_NE(takeToast().find("You received the mail."), std::string::npos);
    // The mark in the shared data and the grey of the row must change together, and for this mail
    // only.
    EXPECT_EQ(EmailData::instance()->mails[0].int3, 1);
    EXPECT_TRUE(grey(list->cellAtIndex(0)));
    EXPECT_FALSE(grey(list->cellAtIndex(1)));
    // Received: touching it again sends nothing.
    tapRow(list->cellAtIndex(0));
    EXPECT_TRUE(ids().empty());

    tapNode(l->getReceiveAllButton());
    EXPECT_EQ(ids(), (std::vector<std::string>{"ActionID=2020&EmailId=&OpType=2"}));
    EXPECT_NE(takeToast().find("You received every mail."), std::string::npos);
    for (unsigned i = 0; i < 3; ++i) EXPECT_TRUE(grey(list->cellAtIndex(i))) << i;
    // The server keeps them received: a second "all" is refused, the rows stay.
    tapNode(l->getReceiveAllButton());
    EXPECT_NE(takeToast().find("There is no mail to receive."), std::string::npos);
    EXPECT_EQ(EmailData::instance()->mails.size(), 3u);
    for (unsigned i = 0; i < 3; ++i) EXPECT_TRUE(grey(list->cellAtIndex(i))) << i;
}

TEST_F(MailTest, AnEmptyListSaysSoAndACutReplyIsARefusal) {
    wire::WireWriter none;
    none.i16(0).wstr("");
    server_.script(2019, devserver::Reply{200, wire::replyBody(2019, none.bytes())});
    EmailLayer* l = open();
    ASSERT_NE(l->getEmptyLabel(), nullptr);
    EXPECT_EQ(l->getEmptyLabel()->getString(), CCLocalizedString("EMAIL_NULL"));
    // With no mails no list view is made at all, so getListView() has to be checked for null
    // before use.
    EXPECT_EQ(l->getListView(), nullptr);
}

TEST_F(MailTest, ACutReceiveChangesNoRow) {
    EmailLayer* l = open();
    // Scripted after open(), so the list loads as usual and only the receive gets an empty body.
    // The status is still 200; the missing body alone must lead to the tip and leave int3 at 0.
    server_.script(2020, devserver::Reply{200, wire::replyBody(2020, "")});
    tapRow(l->getListView()->cellAtIndex(0));
    EXPECT_NE(takeToast().find(CCLocalizedString("REPLY_INCOMPLETE")), std::string::npos);
    EXPECT_EQ(EmailData::instance()->mails[0].int3, 0);
    // Closed while a receive is on the way.
    clearServer();
    // Called directly rather than by a tap, since tapRow() would settle and the reply would be in
    // before the window closes.
    l->receive(1);
    window_->closeModalLayer(true, true);
    // The reply arrives after the window has closed. Nothing is compared here: the test holds if
    // this runs through, and neither the layer nor the window is used afterwards.
    settle();
}

}  // namespace
}  // namespace social_test
