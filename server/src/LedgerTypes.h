#pragma once
#include "UrlIni.h"

#include <cstdint>
#include <string>

namespace ledger {

// What an account may do. A new account reads and publishes maps and edits
// the inventory; full rights add every map's properties and rights.
enum TRight : unsigned {
    rRead = 1,
    rPublish = 2,
    rInventory = 4,
    rAdmin = 8,
};
constexpr unsigned kDefaultRights = rRead | rPublish | rInventory;
constexpr unsigned kAllRights = rRead | rPublish | rInventory | rAdmin;

struct TUser
{
    std::string login;
    std::string displayName;
    std::string passwordHash;
    unsigned rights = kDefaultRights;
};

// One shared map without its stream. The list fields hold their items each
// followed by CR LF, as the map property text carries them.
struct TMapRow
{
    std::string guid;
    std::string title;
    std::string description;
    std::string owner;
    std::string editStamp;
    std::string changeTime;
    std::string res;
    std::string canRead;
    std::string canWrite;
    std::string fullRights;
    bool forceToAll = false;
};

struct TLockRow
{
    std::string guid;
    std::string holder;
    int64_t expires = 0;
};

// One inventory record: its name (the node's DNS name) and its fields.
struct TInvRecord
{
    std::string name;
    TPairs fields;
};

} // namespace ledger
