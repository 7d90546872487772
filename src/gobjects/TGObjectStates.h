/*
 * Map object state flags are bit numbers into one 32-bit word, and TGObjectStates is a value set
 * over them with union, difference and intersection operators. FromBits and Bits move the raw word
 * in and out unchanged, so a word read from a record keeps bits that no enumerator names.
 */
#pragma once
#include <QtGlobal>

#include <initializer_list>

// The state flags of a map object, by bit number as they are stored in records.
enum TGObjectState : int {
    goSelected = 0,
    goFocused = 1,
    goEditing = 2,
    goHot = 3,
    goNeedRepaint = 4,
    goVisible = 5,
    goHilighted = 6,
    goMouseOwer = 7,
    goInStreamRead = 8,
    goChanged = 9,
    goEditorMode = 10,
    goReserved2 = 11,
    // The reserved entries count on from 11 without gaps, so the enumerator before goReserved16 is
    // 24 and its explicit 25 continues the run.
    goReserved3,
    goReserved4,
    goReserved5,
    goReserved6,
    goReserved7,
    goReserved8,
    goReserved9,
    goReserved10,
    goReserved11,
    goReserved12,
    goReserved13,
    goReserved14,
    goReserved15,
    goReserved16 = 25,
};

// A 32-bit set of TGObjectState.
class TGObjectStates
{
public:
    constexpr TGObjectStates() = default;
    constexpr TGObjectStates(std::initializer_list<TGObjectState> states)
    {
        for (TGObjectState s : states)
            FBits |= Bit(s);
    }
    // Takes a stored word as it is; for example 0x21 holds goSelected and goVisible, bits 0 and 5.
    static constexpr TGObjectStates FromBits(quint32 bits)
    {
        TGObjectStates s;
        s.FBits = bits;
        return s;
    }

    constexpr quint32 Bits() const { return FBits; }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr bool Contains(TGObjectState s) const { return (FBits & Bit(s)) != 0; }

    constexpr TGObjectStates operator+(TGObjectState s) const { return FromBits(FBits | Bit(s)); }
    constexpr TGObjectStates operator-(TGObjectState s) const { return FromBits(FBits & ~Bit(s)); }
    constexpr TGObjectStates operator+(TGObjectStates o) const { return FromBits(FBits | o.FBits); }
    constexpr TGObjectStates operator-(TGObjectStates o) const { return FromBits(FBits & ~o.FBits); }
    // Intersection: only bits present in both sets survive.
    constexpr TGObjectStates operator*(TGObjectStates o) const { return FromBits(FBits & o.FBits); }
    TGObjectStates &operator+=(TGObjectState s) { FBits |= Bit(s); return *this; }
    TGObjectStates &operator-=(TGObjectState s) { FBits &= ~Bit(s); return *this; }

    friend constexpr bool operator==(TGObjectStates a, TGObjectStates b) { return a.FBits == b.FBits; }
    friend constexpr bool operator!=(TGObjectStates a, TGObjectStates b) { return a.FBits != b.FBits; }

private:
    // Bit numbers must stay below 32, since the shift is done on a 32-bit value.
    static constexpr quint32 Bit(TGObjectState s) { return quint32(1) << int(s); }
    quint32 FBits = 0;
};
