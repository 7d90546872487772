#pragma once
#include "LedgerServer.h"
#include "ServerTestSupport.h"

#include "navigator/filter/TQueryReply.h"

#include <memory>

class TNLServerCoonnectionManager;

// A nodeledger-lite with a small inventory and one logged-in session to it, for the
// filter, tester and import tests.
class FilterLedgerSession
{
public:
    FilterLedgerSession();
    ~FilterLedgerSession();

    // Empty when the server runs and the session is open, else why not.
    QString Problem() const { return FProblem; }
    TNLServerCoonnectionManager &Manager() { return *FManager; }
    // The names of the records the filter selects, sorted; "ERROR" when the reply failed.
    QStringList Names(const QString &Filter);

    // The inventory: nHost, cOtd, plSity; "-x" is no name a node can have.
    static QList<QStringList> Records();

private:
    std::unique_ptr<testsupport::TLedgerServer> FServer;
    std::unique_ptr<TNLServerCoonnectionManager> FManager;
    QString FProblem;
};

class QWidget;
// With KORVANE_SHOT_DIR set, a picture of the widget as Name.png there, for a look at it.
void SaveShot(QWidget &Widget, const char *Name);
