#pragma once
#include "platform/Directory.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace platform {
struct DirectoryLogin;
}
struct TDirectoryWritePlan;

// The writing of a plan into the directory and what came of it: every attribute
// written, every one the directory refused (and why); a refused attribute does not
// stop the others. Blocking: runs on a worker thread.
struct TDirectoryWriteReport
{
    struct TAttribute
    {
        QString Dn;
        QString Attribute;
        QString Reason; // empty for one written
    };
    using TLoginSource = std::function<std::optional<platform::DirectoryLogin>()>;
    // Attributes done so far (written or refused) of the plan's total.
    using TProgress = std::function<void(int Done, int Total)>;

    QString Error; // nothing was written: no way to sign in, or the directory refused the connection
    bool Cancelled = false;
    std::vector<TAttribute> Written;
    std::vector<TAttribute> Failed;

    static TDirectoryWriteReport Write(const TDirectoryWritePlan &Plan, const TLoginSource &Login,
                                       const TProgress &Progress, const platform::Directory::CancelCheck &Cancelled);
    // The summary the user is shown afterwards, with what the plan left out.
    QString Text(const TDirectoryWritePlan &Plan) const;
};
