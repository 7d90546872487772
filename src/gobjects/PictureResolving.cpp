#include "gobjects/PictureResolving.h"

#include "gobjects/TGPictureList.h"
#include "gobjects/TGPictureUser.h"

namespace {

thread_local TGPictureList *ReadingStore = nullptr;

// The run of picture users made inside scopes of one store. Users live on the main
// thread only, as their chain does.
struct TRun
{
    const TGPictureList *Store = nullptr;
    unsigned long long From = 0;
    unsigned long long UpTo = 0; // the serial the next user had when the last scope ended
    bool Unbroken = false;
};

TRun &Run()
{
    static TRun run;
    return run;
}

} // namespace

namespace PictureResolving {

TGPictureList &Store()
{
    return ReadingStore ? *ReadingStore : TGPictureList::Global();
}

TScope::TScope(TGPictureList &Store) : FOuter(ReadingStore)
{
    ReadingStore = &Store;
    if (FOuter)
        return;
    TRun &run = Run();
    const unsigned long long next = TGPictureUser::NextSerial();
    if (run.Store != &Store)
        run = TRun{&Store, next, next, true};
    else if (next != run.UpTo)
        run.Unbroken = false; // users were made between two scopes of this store
}

TScope::~TScope()
{
    ReadingStore = FOuter;
    if (!FOuter && Run().Store)
        Run().UpTo = TGPictureUser::NextSerial();
}

bool AllMadeIn(const TGPictureList &Store, unsigned long long Serial)
{
    const TRun &run = Run();
    return run.Store == &Store && run.Unbroken && run.From == Serial && run.UpTo == TGPictureUser::NextSerial();
}

void Forget(const TGPictureList &Store)
{
    if (Run().Store == &Store)
        Run() = TRun{};
}

} // namespace PictureResolving
