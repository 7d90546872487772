#pragma once

class TGPictureList;

// Where objects look their pictures up while they are read. A project read aside,
// while the open one stays on screen, reads its objects against its own store: when
// it takes over and its store's content becomes the process-wide store's, its objects
// already hold the right indices and none of tens of thousands needs a second lookup.
namespace PictureResolving {

// The store an object being read looks its picture up in: that of the read in
// progress on this thread, else the process-wide store.
TGPictureList &Store();

// While alive, objects read on this thread resolve their pictures in Store.
class TScope
{
public:
    explicit TScope(TGPictureList &Store);
    ~TScope();
    TScope(const TScope &) = delete;
    TScope &operator=(const TScope &) = delete;

private:
    TGPictureList *FOuter;
};

// True when every picture user made since Serial was made inside scopes of Store,
// with none made elsewhere in between: then none needs its picture looked up again
// when Store's content moves into the process-wide store.
bool AllMadeIn(const TGPictureList &Store, unsigned long long Serial);

// Forgets what was recorded for Store (its content was taken, or it goes away).
void Forget(const TGPictureList &Store);

} // namespace PictureResolving
