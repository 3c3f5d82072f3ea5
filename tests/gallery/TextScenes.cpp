// System-font labels and digit atlases.
#include "Gallery.h"
#include "GalleryPictures.h"
#include "GalleryScenes.h"
#include "engine/core/LayerColor.h"
#include "engine/label/LabelAtlas.h"
#include "engine/label/LabelTTF.h"

using namespace engine;

namespace gallery {

namespace {

// A dim panel behind the label's box.
void showBox(LabelTTF* label) {
    // The size is read once, so the label needs its final text before this call; a later change
    // would not resize the panel. As a child at z -1 the panel moves with the label and is drawn
    // before it.
    const Size s = label->getContentSize();
    label->addChild(LayerColor::create({70, 70, 90, 255}, s.width, s.height), -1);
}

// Returns the label it was given, so that a call can be wrapped in showBox or followed by
// setColor. The label must not be null.
LabelTTF* place(Node* content, LabelTTF* label, int tag, Point anchor, Point at) {
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    content->addChild(label, 0, tag);
    return label;
}

}  // namespace

void buildLabels(Node* content) {
    place(content, LabelTTF::create("One line in Arial 16", "Arial", 16), kTagLabelLine, Point(0, 0.5f),
          Point(20, 276));
    // A height of 0 leaves the height to the wrapped text. The anchor at the top edge holds that
    // edge at y 260, so more rows extend the box downwards.
    showBox(place(content,
                  LabelTTF::create("A label with a width wraps its words and grows in height", "Arial", 14,
                                   Size(140, 0), TextHAlign::Left),
                  kTagLabelWrapped, Point(0, 1), Point(20, 260)));
    // A column one character wide: one character per row.
    showBox(place(content, LabelTTF::create("江湖风云", "STLiti", 22, Size(22, 270), TextHAlign::Center),
                  kTagLabelVertical, Point(0.5f, 1), Point(450, 290)));
    // Here both sides of the box are fixed, so the alignment has spare room to show in. The box
    // covers y 190 to 250 and the next one 110 to 170, which leaves 20 points between them.
    showBox(place(content,
                  LabelTTF::create("Centred\nin its box", "Arial", 14, Size(140, 60), TextHAlign::Center,
                                   TextVAlign::Center),
                  kTagLabelCentred, Point(0, 0), Point(200, 190)));
    showBox(place(content,
                  LabelTTF::create("Right, bottom", "Arial", 14, Size(140, 60), TextHAlign::Right,
                                   TextVAlign::Bottom),
                  kTagLabelRight, Point(0, 0), Point(200, 110)));
    place(content, LabelTTF::create("Coloured 245, 229, 169", "Arial", 14), kTagLabelColoured, Point(0, 0),
          Point(20, 60))
        ->setColor({245, 229, 169});
    place(content, LabelTTF::create("（金币100）：中文 and English", "Arial", 14), kTagLabelMixed, Point(0, 0),
          Point(20, 30));
}

void buildAtlas(Node* content) {
    const struct {
        int tag;
        const char* text;
        Point at;
    } labels[] = {{kTagAtlasAll, "0123456789:", {40, 220}}, {kTagAtlasCount, ":250", {40, 150}},
                  {kTagAtlasScaled, "1234", {200, 60}}};
    for (const auto& l : labels) {
        // Cells are counted from '0', the first character of the picture. The colon follows '9' in
        // ASCII, so it falls in cell 10, and ":250" takes cells 10, 2, 5 and 0.
        LabelAtlas* a = LabelAtlas::create(l.text, kDigitsPicture, 18, 31, '0');
        if (!a) return;
        a->setPosition(l.at);
        content->addChild(a, 0, l.tag);
    }
    // Present for certain here, as the loop returns when a label cannot be made. At scale 2 its
    // four digits take 144 x 62 points.
    auto* scaled = static_cast<LabelAtlas*>(content->getChildByTag(kTagAtlasScaled));
    scaled->setScale(2);
    scaled->setColor({120, 255, 120});
}

}  // namespace gallery
