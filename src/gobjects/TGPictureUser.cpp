#include "gobjects/TGPictureUser.h"

#include <cstddef>

namespace {

struct TUserChain
{
    TGPictureUser *First = nullptr;
    TGPictureUser *Last = nullptr;
    std::size_t Count = 0;
};

TUserChain &Chain()
{
    static TUserChain chain;
    return chain;
}

} // namespace

TGPictureUser::TGPictureUser(TAbstractGObject *object, TKind kind) : FObject(object), FKind(kind)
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
    // A copy: a user may come or go while it re-resolves.
    std::vector<TGPictureUser *> users;
    users.reserve(Chain().Count);
    for (TGPictureUser *u = Chain().First; u; u = u->FNextUser)
        users.push_back(u);
    for (TGPictureUser *u : users)
        u->InvalidatePictureIDX();
}
