#pragma once
#include <QString>

#include <optional>

// The inventory server session as the status bar sees it.
struct TConnectionState
{
    bool Bound = false;        // the project is bound to a server
    bool Transferring = false; // a transfer's animation owns the item meanwhile
    bool OnLine = false;
    bool OffLineMode = false;
    QString Server;   // the server's address
    QString UserName; // the current user's "dname"
    QString LastSocketError;
    QString TransferAction; // what the transfer reported last
};

// What the status bar's connection item shows for a state.
struct TConnectionStatus
{
    QString Caption;
    int Image = 0;
    QString Hint;
    // Whether the database navigator and the host import may be used; unset when the
    // state says nothing about it and they keep what they had.
    std::optional<bool> ServerCommands;

    static TConnectionStatus Of(const TConnectionState &State);
};
