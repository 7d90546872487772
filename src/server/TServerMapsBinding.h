#pragma once
class TNLServerCoonnectionManager;
class TServerMapHost;

// Wires the session's events to a map host: which listed maps are fetched, what an
// upload is given, where downloads go. The transfer window and dialogs are the
// caller's; it may add its own handlers for progress, finish and login errors.
class TServerMapsBinding
{
public:
    TServerMapsBinding(TNLServerCoonnectionManager &Manager, TServerMapHost &Host);

private:
    void MapListLoaded(const class TValueList &List);
    TNLServerCoonnectionManager &FManager;
    TServerMapHost &FHost;
};
