#pragma once
#include <vector>

class TAbstractGObject;

// A map object that shows a picture of the picture store by GUID (icons and picture
// objects). Every such object is listed from construction to destruction, so that the
// store can tell icons of a deletion and every user can look its index up again.
//
//   class TGIconObject : public TAbstractGObject, public TGPictureUser
//   { TGIconObject(TGObjectList *p) : TAbstractGObject(p), TGPictureUser(this, puIcon) {} ... };
class TGPictureUser
{
public:
    enum TKind { puIcon, puPicture };

    // Sets the picture index from the object's GUID (-1 when the store lacks it).
    virtual void InvalidatePictureIDX() = 0;

    TAbstractGObject *Object() const { return FObject; }
    TKind Kind() const { return FKind; }

    // Every icon / picture object in existence, in order of construction.
    static std::vector<TGPictureUser *> Users(TKind kind);
    // Every user looks its index up again (after a deletion or a read of the store).
    static void InvalidateAll();
    // Users are numbered in order of construction: the number the next one gets; those from
    // a number on look up now, those before it a slice per event-loop turn, as in their chain.
    static unsigned long long NextSerial();
    static void InvalidateFrom(unsigned long long Serial);
    static void InvalidateBefore(unsigned long long Serial);

protected:
    TGPictureUser(TAbstractGObject *object, TKind kind);
    virtual ~TGPictureUser();
    TGPictureUser(const TGPictureUser &) = delete;
    TGPictureUser &operator=(const TGPictureUser &) = delete;

private:
    TAbstractGObject *FObject;
    TKind FKind;
    // Users are chained in order of construction: a map of tens of thousands of icons
    // leaves the chain one by one in constant time, whatever the order of freeing.
    TGPictureUser *FPrevUser = nullptr;
    TGPictureUser *FNextUser = nullptr;
    unsigned long long FSerial;
};
