#pragma once
#include <string>

// One character (or one inline picture) of a rich-text markup with its
// attributes. 255,255,255, an empty font and size 0 mean "the label's".
struct CStringHTML {
    std::string text;
    unsigned char red = 255;
    unsigned char green = 255;
    unsigned char blue = 255;
    std::string fontName;
    bool underline = false;
    int fontSize = 0;
    int intAttribute = 0;
    std::string textAttribute;
    bool picture = false;
    bool shadow = false;
};
