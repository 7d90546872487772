#pragma once

// How a text is placed in its layout rectangle.
struct TStringFormat
{
    enum TAlignment { saNear = 0, saCenter = 1, saFar = 2 };
    enum TTrimming {
        stNone = 0,
        stCharacter = 1,
        stWord = 2,
        stEllipsisCharacter = 3,
        stEllipsisWord = 4,
    };

    int Alignment = saNear;     // horizontal (along the lines)
    int LineAlignment = saNear; // vertical (across the lines)
    bool NoWrap = false;
    // Lines run top to bottom (glyphs turned a quarter clockwise) and follow each
    // other from the right edge to the left.
    bool Vertical = false;
    // Kept with the format for the drawing code that sets it; vertical text always
    // stacks its lines from the right.
    bool RightToLeft = false;
    int Trimming = stCharacter;
};
