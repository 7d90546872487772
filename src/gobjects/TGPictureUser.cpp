#include "gobjects/TGPictureUser.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cstddef>

namespace {

struct TUserChain
{
    TGPictureUser *First = nullptr;
    TGPictureUser *Last = nullptr;
    std::size_t Count = 0;
    unsigned long long NextSerial = 0;
    // The walk that looks the older users up a slice per turn: the user it comes to
    // next (a user freed meanwhile hands its place on), the first serial it leaves
    // alone, and whether a turn is asked for it.
    TGPictureUser *Walk = nullptr;
    unsigned long long WalkEnd = 0;
    bool WalkQueued = false;
};

// Users a slice of the walk looks up: scattered in memory, a few milliseconds' worth.
constexpr int kWalkSlice = 4096;

TUserChain &Chain()
{
    static TUserChain chain;
    return chain;
}

} // namespace

TGPictureUser::TGPictureUser(TAbstractGObject *object, TKind kind)
    : FObject(object), FKind(kind), FSerial(Chain().NextSerial++)
{
    TUserChain &chain = Chain();
    FPrevUser = chain.Last;
    if (chain.Last)
        chain.Last->FNextUser = this;
    else
        chain.First = this;
    chain.Last = this;
    ++chain.Count;
}

TGPictureUser::~TGPictureUser()
{
    TUserChain &chain = Chain();
    if (chain.Walk == this)
        chain.Walk = FNextUser;
    (FPrevUser ? FPrevUser->FNextUser : chain.First) = FNextUser;
    (FNextUser ? FNextUser->FPrevUser : chain.Last) = FPrevUser;
    --chain.Count;
}

std::vector<TGPictureUser *> TGPictureUser::Users(TKind kind)
{
    std::vector<TGPictureUser *> result;
    for (TGPictureUser *u = Chain().First; u; u = u->FNextUser)
        if (u->FKind == kind)
            result.push_back(u);
    return result;
}

unsigned long long TGPictureUser::NextSerial() { return Chain().NextSerial; }

namespace {

void Invalidate(const std::vector<TGPictureUser *> &users)
{
    for (TGPictureUser *u : users)
        u->InvalidatePictureIDX();
}

} // namespace

void TGPictureUser::InvalidateFrom(unsigned long long Serial)
{
    // A copy: a user may come or go while it re-resolves. The chain is in order of
    // construction, so the users wanted are its tail.
    std::vector<TGPictureUser *> users;
    for (TGPictureUser *u = Chain().Last; u && u->FSerial >= Serial; u = u->FPrevUser)
        users.push_back(u);
    std::reverse(users.begin(), users.end());
    Invalidate(users);
}

void TGPictureUser::InvalidateAll()
{
    std::vector<TGPictureUser *> users;
    users.reserve(Chain().Count);
    for (TGPictureUser *u = Chain().First; u; u = u->FNextUser)
        users.push_back(u);
    Invalidate(users);
}

void TGPictureUser::InvalidateBefore(unsigned long long Serial)
{
    // The older users of a project just replaced are mostly that project's objects,
    // freed over the next turns: walking tens of thousands of them, scattered in
    // memory, at once would hold the loop longer than a turn may last.
    struct TWalk
    {
        // True when the walk is over.
        static bool Slice()
        {
            TUserChain &chain = Chain();
            for (int n = 1; chain.Walk && chain.Walk->FSerial < chain.WalkEnd; ++n) {
                TGPictureUser *u = chain.Walk;
                chain.Walk = u->FNextUser;
                u->InvalidatePictureIDX();
                if (n == kWalkSlice)
                    return false;
            }
            chain.Walk = nullptr;
            return true;
        }
        static void Queue()
        {
            Chain().WalkQueued = true;
            QTimer::singleShot(0, QCoreApplication::instance(), [] {
                Chain().WalkQueued = false;
                if (!Slice())
                    Queue();
            });
        }
    };
    TUserChain &chain = Chain();
    // A walk under way starts again from the first user, on to the further end.
    chain.WalkEnd = chain.Walk ? std::max(chain.WalkEnd, Serial) : Serial;
    chain.Walk = chain.First;
    if (!QCoreApplication::instance()) {
        while (!TWalk::Slice()) {
        }
        return;
    }
    if (!TWalk::Slice() && !chain.WalkQueued)
        TWalk::Queue();
}
