#include "gobjects/TGPictureUser.h"

#include <algorithm>

namespace {

std::vector<TGPictureUser *> &AllUsers()
{
    static std::vector<TGPictureUser *> users;
    return users;
}

} // namespace

TGPictureUser::TGPictureUser(TAbstractGObject *object, TKind kind) : FObject(object), FKind(kind)
{
    AllUsers().push_back(this);
}

TGPictureUser::~TGPictureUser()
{
    auto &users = AllUsers();
    users.erase(std::remove(users.begin(), users.end(), this), users.end());
}

std::vector<TGPictureUser *> TGPictureUser::Users(TKind kind)
{
    std::vector<TGPictureUser *> result;
    for (TGPictureUser *u : AllUsers())
        if (u->FKind == kind)
            result.push_back(u);
    return result;
}

void TGPictureUser::InvalidateAll()
{
    // A copy: a user may come or go while it re-resolves.
    const std::vector<TGPictureUser *> users = AllUsers();
    for (TGPictureUser *u : users)
        u->InvalidatePictureIDX();
}
