/*
 * Runs the user command of the command line tool: it opens the storage named by --db, then lists
 * users with their rights, adds a user, or sets a user's password. Add and passwd share
 * AddOrPasswd, which checks the login, reads the new password, hashes it with TSecrets and writes
 * it. Exit code 0 means done, 1 a failure at run time, and 2 a usage error.
 */
#include "Args.h"
#include "Commands.h"
#include "LedgerStorage.h"
#include "PasswordInput.h"
#include "Secrets.h"

#include <iostream>
#include <sstream>

namespace ledger {

namespace {

// Logins travel as INI names and rights-list lines: no "=", no line ends, no "~".
bool IsLogin(const std::string &login)
{
    if (login.empty() || login.size() > 64)
        return false;
    // Control bytes and the blank fall under c <= ' '; bytes from 0x80 up are allowed, and ',' and
    // '"' are refused as well.
    for (unsigned char c : login)
        if (c <= ' ' || c == '=' || c == '~' || c == ',' || c == '"' || c == 0x7F)
            return false;
    return true;
}

bool ParseRights(const std::string &text, unsigned &rights)
{
    rights = 0;
    std::stringstream items(text);
    std::string item;
    // Items must match exactly, with no trimming or case folding: "read, publish" fails, an empty
    // item as in "read,,publish" fails, and an empty text gives rights 0.
    while (std::getline(items, item, ',')) {
        if (item == "read")
            rights |= rRead;
        else if (item == "publish")
            rights |= rPublish;
        else if (item == "inventory")
            rights |= rInventory;
        else if (item == "admin")
            rights |= kAllRights;
        else if (item != "none")
            return false;
    }
    return true;
}

std::string RightsText(unsigned rights)
{
    // Any value holding every bit of kAllRights prints as admin, however those rights were
    // granted.
    if ((rights & kAllRights) == kAllRights)
        return "admin";
    std::string text;
    // Names follow a fixed order, so rRead|rInventory prints "read,inventory" unless those bits
    // make up kAllRights.
    for (auto [bit, name] : {std::pair{rRead, "read"}, {rPublish, "publish"}, {rInventory, "inventory"}})
        if (rights & bit)
            text += (text.empty() ? "" : ",") + std::string(name);
    return text.empty() ? "none" : text;
}

int Usage(const std::string &error)
{
    std::cerr << "nodeledger-lite: " << error
              << "\nusage: nodeledger-lite user add NAME --db DB [--password-file F] [--rights "
                 "read,publish,inventory|admin|none] [--display-name TEXT]\n"
                 "       nodeledger-lite user passwd NAME --db DB [--password-file F]\n"
                 "       nodeledger-lite user list --db DB\n";
    return 2;
}

int AddOrPasswd(TLedgerStorage &storage, const TArgs &args, bool add)
{
    const std::string &login = args.Words()[1];
    if (!IsLogin(login))
        return Usage("a login is 1..64 characters without blanks, \"=\", \"~\", \",\" or quotes");
    // passwd never reads --rights, so kDefaultRights stays here but is not written.
    unsigned rights = kDefaultRights;
    if (add && args.Value("rights") && !ParseRights(*args.Value("rights"), rights))
        return Usage("rights are a comma list of read, publish, inventory, admin or none");
    std::string error;
    std::optional<std::string> password = ReadNewPassword(args.Value("password-file"), error);
    if (!password) {
        std::cerr << "nodeledger-lite: " << error << "\n";
        return 1;
    }
    std::string hash = TSecrets::HashPassword(*password);
    if (hash.empty()) {
        std::cerr << "nodeledger-lite: cannot hash the password\n";
        return 1;
    }
    // The display name falls back to the login; a false result means the login exists for add, or
    // is unknown for passwd.
    bool done = add ? storage.AddUser(TUser{login, args.Value("display-name").value_or(login), hash, rights})
                    : storage.SetUserPassword(login, hash);
    if (!done) {
        std::cerr << "nodeledger-lite: " << (add ? "the user exists: " : "no such user: ") << login << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int RunUser(int argc, char **argv)
{
    TArgs args;
    std::string error;
    if (!args.Parse(argc, argv, 2, {"db", "password-file", "rights", "display-name"}, {}, error))
        return Usage(error);
    // Checked before Words()[0] is read below.
    if (!args.Value("db") || args.Words().empty())
        return Usage("user needs a verb and --db");
    const std::string &verb = args.Words()[0];
    // Opening the storage and its calls may throw; any std::exception ends the command with code
    // 1.
    try {
        std::unique_ptr<TLedgerStorage> storage = OpenStorage(*args.Value("db"));
        // list takes no further word; extra words fall through to the usage message.
        if (verb == "list" && args.Words().size() == 1) {
            for (const TUser &user : storage->Users())
                std::cout << user.login << "\t" << RightsText(user.rights) << "\t" << user.displayName << "\n";
            return 0;
        }
        if ((verb == "add" || verb == "passwd") && args.Words().size() == 2)
            return AddOrPasswd(*storage, args, verb == "add");
        return Usage("unknown user verb");
    } catch (const std::exception &e) {
        std::cerr << "nodeledger-lite: " << e.what() << "\n";
        return 1;
    }
}

} // namespace ledger
