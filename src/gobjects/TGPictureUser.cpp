#include "gobjects/TGPictureUser.h"

#include <algorithm>
#include <cstddef>

namespace {

struct TUserChain
{
    TGPictureUser *First = nullptr;
    TGPictureUser *Last = nullptr;
    std::size_t Count = 0;
    unsigned long long NextSerial = 0;
};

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

void TGPictureUser::InvalidateAll()
{
    InvalidateBefore(NextSerial());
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

void TGPictureUser::InvalidateBefore(unsigned long long Serial)
{
    std::vector<TGPictureUser *> users;
    users.reserve(Chain().Count);
    for (TGPictureUser *u = Chain().First; u && u->FSerial < Serial; u = u->FNextUser)
        users.push_back(u);
    Invalidate(users);
}
